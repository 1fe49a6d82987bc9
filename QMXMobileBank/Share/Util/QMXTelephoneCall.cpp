/*
 * Checks a number, turns it into a dialling address and opens that address once the user has
 * picked the call button in an alert.
 */
#include "QMXMobileBank/Share/Util/QMXTelephoneCall.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "kit/core/UrlOpener.h"

#include <QRegularExpression>

std::optional<QString> QMXTelephoneCall::telephoneURL(const std::optional<QString>& number)
{
    // At least one digit is required among the permitted signs: "+86-10" matches, "*#" does not.
    static const QRegularExpression dialable(QStringLiteral("^[0-9+*#-]*[0-9][0-9+*#-]*$"));
    if (!number || !dialable.match(*number).hasMatch())
        return std::nullopt;
    return QStringLiteral("tel://") + *number;
}

bool QMXTelephoneCall::callAfterConfirmation(const std::optional<QString>& number)
{
    const std::optional<QString> url = telephoneURL(number);
    if (!url)
        return false;
    // A call costs money: the user confirms the number first.
    UIAlertViewBlock::alertWithTitle(
        QStringLiteral("拨打电话"), *number,
        [target = *url](int index) {
            if (index == 1)
                kit::core::UrlOpener::shared().open(target);
        },
        QStringLiteral("取消"), QStringLiteral("呼叫"))
        ->show();
    // True means that the question was shown, not that a call was made.
    return true;
}
