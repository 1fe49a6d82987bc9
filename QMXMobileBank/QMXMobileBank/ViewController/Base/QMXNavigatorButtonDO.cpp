/*
 * Reads one bar button from page data and writes it back as a dictionary, keeping an absent script
 * apart from an empty one.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXNavigatorButtonDO.h"

#include <QVariantMap>

void QMXNavigatorButtonDO::initWithDic(const QVariant& dic)
{
    const QVariantMap d = dic.typeId() == QMetaType::QVariantMap ? dic.toMap() : QVariantMap();
    const QVariant exist = d.value(QStringLiteral("exist"));
    // A JSON boolean is not text, so an "exist" of plain true gives no button.
    exist_ = exist.typeId() == QMetaType::QString && exist.toString() == QLatin1String("true");
    if (!exist_) {
        name_ = QString();
        func_ = QString();
        return;
    }
    name_ = getValue(d.value(QStringLiteral("name")));
    const QVariant func = d.value(QStringLiteral("func"));
    // Without the key, func_ holds no value and toDict omits "_func"; a number there, say 5, gives
    // an empty text.
    if (!d.contains(QStringLiteral("func")))
        func_ = std::nullopt;
    else
        func_ = func.typeId() == QMetaType::QString ? func.toString() : QString();
}

QVariantMap QMXNavigatorButtonDO::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_exist"), exist_);
    putField(dict, QStringLiteral("_name"), name_);
    if (func_)
        putField(dict, QStringLiteral("_func"), *func_);
    return dict;
}
