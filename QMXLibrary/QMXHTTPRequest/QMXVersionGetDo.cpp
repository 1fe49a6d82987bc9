/*
 * Turns the reply map of the version request into a record and lists a record's fields as a
 * dictionary.
 */
#include "QMXLibrary/QMXHTTPRequest/QMXVersionGetDo.h"

QMXVersionGetDo QMXVersionGetDo::initVersionGetDoWith(const QVariantMap& reply)
{
    QMXVersionGetDo record;
    // The server writes line breaks as a backslash followed by "n".
    record.versionMsg_ = getValue(reply.value(QStringLiteral("BAND_REMARK"))).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    // Stays text, because showVersionAlert compares it with "1" and "2" as strings; a status such
    // as "01" brings up no alert.
    record.versionStauts_ = getValue(reply.value(QStringLiteral("STATUS")));
    record.versionUrl_ = getValue(reply.value(QStringLiteral("DOWN_ADDRESS")));
    return record;
}

QVariantMap QMXVersionGetDo::toDict() const
{
    QVariantMap dict;
    putField(dict, QStringLiteral("_versionMsg"), versionMsg_);
    putField(dict, QStringLiteral("_versionUrl"), versionUrl_);
    putField(dict, QStringLiteral("_versionStauts"), versionStauts_);
    return dict;
}
