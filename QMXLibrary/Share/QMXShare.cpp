#include "QMXLibrary/Share/QMXShare.h"

QVariantMap QMXShare::toDict() const
{
    QVariantMap dict;
    putField(dict, "_themeFileDir", themeFileDir_.isNull() ? QVariant() : QVariant(themeFileDir_));
    return dict;
}
