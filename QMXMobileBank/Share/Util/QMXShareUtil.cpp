/*
 * Gathers small helpers for screens: server URLs, amount-field formatting, masking, the lunar
 * date, messages, session and network state. The session and IP settings live in QMXMBankGlobal's
 * shared data, and message calls go on to QMXSlideInMessage. The text helpers work on their
 * arguments alone; textFieldFormate uses groupDigits to rebuild an amount after an edit.
 */
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXSlideInMessage.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Settings.h"

#include "kit/net/Reachability.h"
#include "kit/ui/View.h"

#include <array>

namespace {

const std::array<const char*, 12> kLunarMonths = {"正月", "二月", "三月", "四月", "五月", "六月",
                                                  "七月", "八月", "九月", "十月", "冬月", "腊月"};
const std::array<const char*, 30> kLunarDays = {
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

QString productionBase()
{
    return kit::core::Settings::shared().string("server.productionBase");
}

}  // namespace

QString QMXShareUtil::getServerURL(const QString& path)
{
    // Null and empty differ: a null path gives the base alone, an empty one the base with "/" at
    // its end.
    if (path.isNull())
        return productionBase();
    return productionBase() + "/" + path;
}

QString QMXShareUtil::getPublicServerURL(const QVariant& path)
{
    // Unlike getServerURL, an empty or non-text path gives "" here, not the base.
    if (path.typeId() != QMetaType::QString || path.toString().isEmpty())
        return QStringLiteral("");
    return getServerURL(path.toString());
}

void QMXShareUtil::setAppIPConfig(const QVariant& config)
{
    QMXMBankGlobal::sharedData().setIpConfig(config);
}

QVariant QMXShareUtil::getIPConfig()
{
    return QMXMBankGlobal::sharedData().ipConfig();
}

void QMXShareUtil::setAppPublicIPConfig(const QVariant& config)
{
    QMXMBankGlobal::sharedData().setIpPublicConfig(config);
}

QVariant QMXShareUtil::getPublicIPConfig()
{
    return QMXMBankGlobal::sharedData().ipPublicConfig();
}

QString QMXShareUtil::groupDigits(const QString& integerDigits, const QString& decimals)
{
    QString out;
    const qsizetype n = integerDigits.size();
    // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one at
    // i = 1 (6 left) and at i = 4 (3 left), giving 1,234,567.
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += integerDigits.at(i);
    }
    return out + decimals;
}

// Decides one keystroke in an amount field: refuse it, let the field apply it, or refuse it and
// hand back the regrouped text instead. The limits count digits without commas and point.
QMXShareUtil::FieldEdit QMXShareUtil::textFieldFormate(const QString& fieldText, Range range,
                                                       const QString& replacement, unsigned maxLen,
                                                       unsigned maxDecLen, const QString& allowCharacters)
{
    const FieldEdit refuse{false, std::nullopt};
    const FieldEdit letThrough{true, std::nullopt};
    // More than one character at once, such as a paste, is refused.
    if (replacement.size() > 1)
        return refuse;

    const bool hasPoint = fieldText.contains('.');
    QString digits = fieldText;
    digits.remove(',');
    const QString integerPart = digits.section('.', 0, 0);
    const QStringList parts = digits.split('.');
    const QString decimals = parts.size() == 2 ? parts.at(1) : QString();

    // A one-character range is handled as a deletion: "1,234" becomes "123", and "1,234." becomes
    // "1,234". With decimals present the field makes the edit itself.
    if (range.length == 1) {
        if (!decimals.isEmpty() || integerPart.isEmpty())
            return letThrough;
        // The last integer digit goes wherever the cursor is; a trailing
        // point goes alone.
        QString integer = hasPoint ? integerPart : integerPart.left(integerPart.size() - 1);
        return FieldEdit{false, groupDigits(integer)};
    }

    if (replacement.isEmpty() || !allowCharacters.contains(replacement))
        return refuse;
    const bool isPoint = replacement == ".";
    // A point is taken once, and not into an empty field.
    if (isPoint && (fieldText.isEmpty() || hasPoint))
        return refuse;
    QString allDigits = digits;
    allDigits.remove('.');
    if (allDigits.size() >= static_cast<qsizetype>(maxLen))
        return refuse;
    if (decimals.size() >= static_cast<qsizetype>(maxDecLen))
        return refuse;
    // Signed, so a decimal limit above the digit limit cannot wrap around.
    const long long integerLimit = static_cast<long long>(maxLen) - static_cast<long long>(maxDecLen);
    // With maxLen 12 and maxDecLen 2 the integer part stops at 10 digits; a point is still taken
    // there, to begin the decimals.
    if (!hasPoint && integerPart.size() >= integerLimit && !isPoint)
        return refuse;
    // The fourth digit brings the first comma: "123" and "4" give "1,234". The new digit goes to
    // the end, wherever the cursor is.
    if (!hasPoint && integerPart.size() >= 3 && !isPoint)
        return FieldEdit{false, groupDigits(integerPart + replacement)};
    return letThrough;
}

QString QMXShareUtil::maskString(const QString& text)
{
    return QString(text.size(), QChar(0x25CF));
}

QString QMXShareUtil::maskStringLast(const QString& text)
{
    // "1234" becomes three dots and "4"; a single character comes back as it is.
    if (text.size() <= 1)
        return text;
    return QString(text.size() - 1, QChar(0x25CF)) + text.right(1);
}

QString QMXShareUtil::getChineseCalendarWithDate(const QDateTime& date)
{
    auto c = kit::core::Calendar::chinese(date);
    // The range is tested before the values become array indexes; month 1, day 15 gives 农历正月十五.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 30)
        return QStringLiteral("");
    return QStringLiteral("农历") + QString::fromUtf8(kLunarMonths[static_cast<std::size_t>(c.month - 1)]) +
           QString::fromUtf8(kLunarDays[static_cast<std::size_t>(c.day - 1)]);
}

std::unique_ptr<kit::ui::View> QMXShareUtil::messageViewWithTitle(const QString& title)
{
    return QMXSlideInMessage::messageViewWithTitle(title);
}

void QMXShareUtil::showMessageWithTitle(const QString& title)
{
    QMXSlideInMessage::showMessageWithTitle(title);
}

void QMXShareUtil::finshShowMessages()
{
    QMXSlideInMessage::finshShowMessages();
}

std::shared_ptr<QMXLoginSession> QMXShareUtil::getAppLoginSession()
{
    return QMXMBankGlobal::sharedData().loginSession();
}

void QMXShareUtil::setSession(std::shared_ptr<QMXLoginSession> session)
{
    QMXMBankGlobal::sharedData().setLoginSession(std::move(session));
}

bool QMXShareUtil::checkLogin()
{
    // Only the presence of a session counts; its content is not looked at.
    return QMXMBankGlobal::sharedData().loginSession() != nullptr;
}

QMXShareUtil::NetworkType QMXShareUtil::currntNetworkType()
{
    // A link without the internet reaches none of the bank's servers.
    switch (kit::net::Reachability::shared().state()) {
    case kit::net::Reachability::State::NotReachable:
    case kit::net::Reachability::State::LocalOnly:
        return NetworkType::NotReachable;
    case kit::net::Reachability::State::ViaCellular:
        return NetworkType::Cellular;
    case kit::net::Reachability::State::ViaWiFi:
        break;
    }
    // WiFi breaks out of the switch to here, so a state that no case names would also return WiFi.
    return NetworkType::WiFi;
}
