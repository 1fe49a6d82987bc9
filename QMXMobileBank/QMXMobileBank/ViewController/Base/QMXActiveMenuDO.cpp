/*
 * Turns the page's menu list into one item per element and back into a dictionary. An element that
 * is no dictionary is not skipped: it becomes an item with empty texts, so positions match the
 * list.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuDO.h"

#include <QVariantList>

std::optional<QMXActiveMenuDO> QMXActiveMenuDO::initWithMenuDic(const QVariant& list)
{
    if (list.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList entries = list.toList();
    if (entries.isEmpty())
        return std::nullopt;
    QMXActiveMenuDO menu;
    for (const QVariant& entry : entries)
        menu.itemList_.emplace_back(entry);
    return menu;
}

QVariantMap QMXActiveMenuDO::toDict() const
{
    QVariantList items;
    for (const QMXActiveMenuItem& item : itemList_)
        items.append(item.toDict());
    QVariantMap dict;
    putField(dict, QStringLiteral("_itemList"), items);
    return dict;
}
