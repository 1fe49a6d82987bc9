/*
 * Copies one message row of the reply into a typed record, reading each field by its key.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDO.h"

namespace {
QString text(const QVariantMap& row, const char* key)
{
    // A missing key gives an invalid variant and so an empty string; a number 12 also becomes
    // empty, not "12".
    const QVariant v = row.value(QString::fromLatin1(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}
}  // namespace

QMXInformationDO QMXInformationDO::fromRow(const QVariantMap& row)
{
    QMXInformationDO d;
    d.messageId = text(row, "MESG_ID");
    d.title = text(row, "MESG_NAME");
    d.date = text(row, "BEGIN_DATE");
    d.imgUrl = text(row, "imgUrl");
    d.beginDate = d.date;
    d.endDate = text(row, "END_DATE");
    d.detail = text(row, "MESG_TEXT");
    return d;
}
