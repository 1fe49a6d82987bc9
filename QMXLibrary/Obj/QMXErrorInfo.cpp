/*
 * Appends messages, marking the object as an error with each, and exports flag and list.
 */
#include "QMXLibrary/Obj/QMXErrorInfo.h"

void QMXErrorInfo::add(const QString& message)
{
    isError_ = true;
    errors_ << message;
}

QVariantMap QMXErrorInfo::toDict() const
{
    QVariantMap dict;
    putField(dict, "_isError", isError_);
    putField(dict, "_errors", errors_);
    return dict;
}
