#include "QMXLibrary/Share/QMXShare.h"

QVariantMap QMXShare::toDict() const
{
    QVariantMap dict;
    // The session as held: its type is the application's.
    putField(dict, "_session", hasSession() ? QVariant::fromValue(session_) : QVariant());
    putField(dict, "_themeFileDir", themeFileDir_.isNull() ? QVariant() : QVariant(themeFileDir_));
    return dict;
}
