/*
 * Puts the text in a map unless null, and the amount unless absent; empty strings still go to
 * putField.
 */
#include "QMXMobileBank/Share/ZBarSDK/QRImageDO.h"

QVariantMap QRImageDO::toDict() const
{
    QVariantMap dict;
    if (!qrServiceId_.isNull())
        putField(dict, "_qrServiceId", qrServiceId_);
    if (qrAmount_)
        putField(dict, "_qrAmount", *qrAmount_);
    return dict;
}
