/*
 * Splits a page's bar description into a title and two buttons, and nests the buttons' own
 * dictionaries when writing it back.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXNavigatorDO.h"

#include <QVariantMap>

void QMXNavigatorDO::initWithDict(const QVariant& dict)
{
    const QVariantMap d = dict.typeId() == QMetaType::QVariantMap ? dict.toMap() : QVariantMap();
    title_ = getValue(d.value(QStringLiteral("title")));
    // A missing key passes an invalid QVariant, which initWithDic reads as a button that does not
    // exist.
    leftButton_.initWithDic(d.value(QStringLiteral("leftButton")));
    rightButton_.initWithDic(d.value(QStringLiteral("rightButton")));
}

QVariantMap QMXNavigatorDO::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_title"), title_);
    putField(dict, QStringLiteral("_leftButton"), leftButton_.toDict());
    putField(dict, QStringLiteral("_rightButton"), rightButton_.toDict());
    return dict;
}
