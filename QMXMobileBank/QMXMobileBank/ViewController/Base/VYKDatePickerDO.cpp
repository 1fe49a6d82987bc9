/*
 * Reads a date picker request into text fields, without checking that the dates are valid or in
 * order.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/VYKDatePickerDO.h"

#include "QMXLibrary/Obj/QMXObject.h"

#include <QVariantMap>

void VYKDatePickerDO::initWithDict(const QVariant& dict)
{
    const QVariantMap d = dict.typeId() == QMetaType::QVariantMap ? dict.toMap() : QVariantMap();
    eid_ = QMXObject::getValue(d.value(QStringLiteral("id")));
    text_ = QMXObject::getValue(d.value(QStringLiteral("text")));
    formate_ = QMXObject::getValue(d.value(QStringLiteral("formate")));
    // Whoever parses the dates needs a pattern, so an empty one becomes yyyy-MM-dd, also when the
    // object is filled again.
    if (formate_.isEmpty())
        formate_ = QString::fromLatin1(kDefaultFormat);
    min_ = QMXObject::getValue(d.value(QStringLiteral("minDay")));
    max_ = QMXObject::getValue(d.value(QStringLiteral("maxDay")));
    callback_ = QMXObject::getValue(d.value(QStringLiteral("callback")));
}
