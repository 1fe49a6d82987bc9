/*
 * Puts a name card's two texts into a dictionary under their field names.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRNameCardDo.h"

QVariantMap QRNameCardDo::toDict() const
{
    QVariantMap dict;
    putField(dict, "_userNameStr", userNameStr_);
    putField(dict, "_accountNameStr", accountNameStr_);
    return dict;
}
