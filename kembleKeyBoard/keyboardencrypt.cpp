/*
 * Collects the typed characters in one buffer, works out which character a key stands for, and
 * turns the buffer into an enciphered record on confirm. The layout functions store the key order
 * of a pad in UserDefaults, and getYouButtonIndex maps a key's tag to a position in that stored
 * order, so a pad's layout has to be stored before its keys are used. On confirm,
 * gFunctionOnClickEvent settles the time stamp and the limits, checks the length, then runs
 * InitCtx and Encrypt on a temporary object. The buffer is shared by the whole process, while each
 * object owns its own encryption context.
 */
#include "kembleKeyBoard/keyboardencrypt.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"

#include "kit/core/DateFormat.h"
#include "kit/core/RunLoop.h"
#include "kit/core/UserDefaults.h"

#include <QDateTime>

#include <array>
#include <cstring>
#include <string_view>

namespace {

// These two limits apply together, 6 to 20 characters, when the caller's pair fails its check.
constexpr int kLeadingLimitDefault = 6;
constexpr int kTrailingLimitDefault = 20;

constexpr std::string_view kLowStart = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kCapStart = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kNumStart = "0123456789";
// The same 28 characters as kPunFixed in another order; a character added here must also pass
// isPermitted, or Encrypt refuses the whole password.
constexpr std::string_view kPunStart = "^$=*()%[]<>+&!~;{}.:|#-_,`@?";
constexpr std::string_view kLowFixed = "qwertyuiopasdfghjklzxcvbnm";
constexpr std::string_view kCapFixed = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::string_view kNumFixed = "1234567890";
constexpr std::string_view kPunFixed = "^+~|=,-#*_?}%.;[]!(:&`@)<>{$";

// The shuffled and the fixed layout of a pad share one key, so whichever was stored last decides
// what its keys type.
const QString kLowKey = QStringLiteral("AES_key1");
const QString kCapKey = QStringLiteral("AES_key2");
const QString kNumKey = QStringLiteral("AES_key3");
const QString kPunKey = QStringLiteral("AES_key4");

// The typed characters: one fixed buffer in memory, cleared byte by byte as
// it shrinks and wiped whole when emptied and at exit.
class TypedCharacters {
public:
    static constexpr int kCapacity = 128;

    ~TypedCharacters() { clear(); }

    bool append(char c)
    {
        if (length_ >= kCapacity)
            return false;
        bytes_[static_cast<size_t>(length_++)] = c;
        return true;
    }
    void removeLast()
    {
        if (length_ > 0)
            bytes_[static_cast<size_t>(--length_)] = 0;
    }
    void clear()
    {
        KRQ_wipe(bytes_.data(), bytes_.size());
        length_ = 0;
    }
    int length() const { return length_; }
    // There is no terminator once all 128 places are used, so read this together with length().
    const char* data() const { return bytes_.data(); }

private:
    std::array<char, kCapacity> bytes_{};
    int length_ = 0;
};

// Created at first use and shared by all keyboardencrypt objects, which is why the temporary
// object in gFunctionOnClickEvent can encrypt what earlier key presses added.
TypedCharacters& typed()
{
    static TypedCharacters buffer;
    return buffer;
}

QVariantList charList(std::string_view chars)
{
    QVariantList list;
    for (char c : chars)
        list.append(QString(QLatin1Char(c)));
    return list;
}

// Fisher-Yates with unbiased draws; false when the random source fails.
bool shuffled(std::string_view start, std::string& out)
{
    out.assign(start);
    // Each round swaps the last open place with one drawn from the places up to it; 26 letters
    // take 25 draws, with i running from 26 down to 2. On failure `out` is left partly shuffled
    // and must be dropped.
    for (size_t i = out.size(); i > 1; --i) {
        uint32_t j = 0;
        if (KRQ_random_below(static_cast<uint32_t>(i), &j) != KRQ_OK)
            return false;
        std::swap(out[i - 1], out[j]);
    }
    return true;
}

// Letter pads are stored as a list within a list and the other pads flat; storedLayout reads both
// forms. The stored list is also returned, so keys titled from it agree with the later lookup.
QVariantList storeLayout(const QString& key, std::string_view chars, bool nested)
{
    QVariantList layout = charList(chars);
    if (nested)
        layout = QVariantList{QVariant(layout)};
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(key, layout);
    defaults.synchronize();
    return layout;
}

QVariantList storeShuffled(const QString& key, std::string_view start, bool nested)
{
    std::string order;
    if (!shuffled(start, order)) {
        // The former order is removed as well, since the caller gets an empty list and must not
        // have keys resolved by an order it was not given. Lookups then end in kNoLayout.
        auto& defaults = kit::core::UserDefaults::standard();
        defaults.remove(key);
        defaults.synchronize();
        return {};
    }
    return storeLayout(key, order, nested);
}

// The stored layout as one flat list of one-character texts; empty when absent or malformed.
QString storedLayout(const QString& key, int expected)
{
    const QVariantList entries = kit::core::UserDefaults::standard().array(key);
    QString flat;
    for (const QVariant& entry : entries) {
        if (entry.typeId() == QMetaType::QVariantList) {
            for (const QVariant& inner : entry.toList()) {
                // One bad entry rejects the whole layout; skipping it would shift the characters
                // of the keys behind it.
                if (inner.typeId() != QMetaType::QString || inner.toString().size() != 1)
                    return {};
                flat += inner.toString();
            }
        } else if (entry.typeId() == QMetaType::QString && entry.toString().size() == 1) {
            flat += entry.toString();
        } else {
            return {};
        }
    }
    // The exact size is what keeps the caller's index in range: 26 entries for tags 100 to 125, 28
    // for 300 to 327, 10 for 400 to 409.
    return flat.size() == expected ? flat : QString();
}

// Every printable ASCII character but the double quote, the apostrophe, the slash and the backslash.
bool isPermitted(unsigned char c)
{
    return c >= 0x20 && c <= 0x7e && c != '"' && c != '\'' && c != '/' && c != '\\';
}

// Decimal value of a text of 1-6 digits; -1 otherwise.
int strictTag(const QString& text)
{
    // Six digits cannot overflow an int. The -1 lies outside the tag ranges, so getYouButtonIndex
    // turns it down like a wrong tag.
    if (text.isEmpty() || text.size() > 6)
        return -1;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The caller must have checked that the characters are digits; "07" gives 7.
int digitsValue(const char* p, int count)
{
    int v = 0;
    for (int i = 0; i < count; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Limit value of an all-digit text, saturating instead of overflowing.
long long limitValue(const QString& text)
{
    long long v = 0;
    for (const QChar c : text) {
        v = v * 10 + (c.unicode() - '0');
        // Stopping here keeps long texts from overflowing: "99999999999" gives 1000000000. The
        // text must already be known to hold digits only.
        if (v > 1000000000LL)
            return 1000000000LL;
    }
    return v;
}

}  // namespace

// One set for the whole process; InitCtx passes its three words to the context only while `active`
// is set.
keyboardencrypt::Pins& keyboardencrypt::testPins()
{
    static Pins pins;
    return pins;
}

// The context lives as long as its object, so gFunctionOnClickEvent needs no release of its own on
// its return paths.
keyboardencrypt::~keyboardencrypt()
{
    destroy_encrypt_ctx(pencrypt_ctx);
}

// Only the typed characters go; the stored layouts stay, so the keys keep their meaning.
void keyboardencrypt::init_keyboardencrypt()
{
    typed().clear();
}

QVariantList keyboardencrypt::creatLowCharArray() { return storeShuffled(kLowKey, kLowStart, true); }
QVariantList keyboardencrypt::creatCapCharArray() { return storeShuffled(kCapKey, kCapStart, true); }
QVariantList keyboardencrypt::creatNumCharArray() { return storeShuffled(kNumKey, kNumStart, false); }
QVariantList keyboardencrypt::creatPunCharArray() { return storeShuffled(kPunKey, kPunStart, false); }
QVariantList keyboardencrypt::creat_LowCharArray() { return storeLayout(kLowKey, kLowFixed, true); }
QVariantList keyboardencrypt::creat_CapCharArray() { return storeLayout(kCapKey, kCapFixed, true); }
QVariantList keyboardencrypt::creat_NumCharArray() { return storeLayout(kNumKey, kNumFixed, false); }
QVariantList keyboardencrypt::creat_PunCharArray() { return storeLayout(kPunKey, kPunFixed, false); }

// `code` selects the pad and the tag's offset selects the character, which goes into the buffer
// and is not returned. With the fixed letters stored, tag "103" and code 13 give index 3, an "r".
// The result is 0 on success; a full buffer gives kBadArguments and leaves the text as it was.
int keyboardencrypt::getYouButtonIndex(const QString& tag, int code)
{
    if (tag.isEmpty())
        return kMissing;
    const int t = strictTag(tag);
    QString layout;
    int index = 0;
    switch (code) {
    case 13:
    case 14:
        if (t < 100 || t > 125)
            return kBadLength;
        layout = storedLayout(code == 13 ? kLowKey : kCapKey, 26);
        index = t - 100;
        break;
    case 15:
        // The space belongs to no stored layout, so it is added directly and works without one.
        if (t == 190)
            return typed().append(' ') ? 0 : kBadArguments;
        if (t < 300 || t > 327)
            return kBadLength;
        layout = storedLayout(kPunKey, 28);
        index = t - 300;
        break;
    case 16:
        if (t < 400 || t > 409)
            return kBadLength;
        layout = storedLayout(kNumKey, 10);
        index = t - 400;
        break;
    default:
        // Other codes add nothing and still count as success.
        return 0;
    }
    if (layout.isEmpty())
        return kNoLayout;
    const char c = layout.at(index).toLatin1();
    return typed().append(c) ? 0 : kBadArguments;
}

// "52" drops the last character whatever the code, while "233" empties the buffer only with code
// 14. Other values change nothing.
void keyboardencrypt::functionClick(const QString& function, int code)
{
    if (function == QLatin1String("52"))
        typed().removeLast();
    else if (function == QLatin1String("233") && code == 14)
        typed().clear();
}

void keyboardencrypt::cancel()
{
    typed().clear();
}

int keyboardencrypt::typedLength()
{
    return typed().length();
}

// Returns the record, or a null text with the reason in `errorCode`, which may be null. The buffer
// is emptied only on success, so after a failure, such as too few characters, the user can go on
// typing.
QString keyboardencrypt::gFunctionOnClickEvent(const QString& /*text*/, const QString& maxLenPwd,
                                               const QString& minLenPwd, QString& timeStr, int* errorCode)
{
    auto fail = [errorCode](int code) {
        if (errorCode)
            *errorCode = code;
        return QString();
    };
    if (errorCode)
        *errorCode = 0;

    // An unusable stamp is replaced in the caller's own string, so the caller ends up with the
    // time the record was made with.
    if (checkTimeStamp(timeStr) != 0)
        timeStr = getCurrentDateAndTimeWithGMT();
    long long maxLen = kTrailingLimitDefault;
    long long minLen = kLeadingLimitDefault;
    // The limits are taken as a pair: if either one is unusable, both defaults stay.
    if (checkSetMaxLenAndMinLenForPassword(maxLenPwd, minLenPwd) == 0) {
        maxLen = limitValue(maxLenPwd);
        minLen = limitValue(minLenPwd);
    }

    const int length = typed().length();
    if (length == 0)
        return fail(kMissing);
    if (length < minLen || length > maxLen)
        return fail(kBadLength);

    keyboardencrypt holder;
    const QByteArray time = timeStr.toLatin1();
    const int initCode = holder.InitCtx(time.constData());
    if (initCode != 0 && !holder.pencrypt_ctx)
        return fail(initCode);

    std::array<char, kRecordBufferSize> record{};
    const int written =
        holder.Encrypt(typed().data(), static_cast<uint32_t>(length), record.data(), static_cast<uint32_t>(record.size()));
    if (written <= 0)
        return fail(written < 0 ? written : kNoContext);
    const QString result = QString::fromLatin1(record.data(), written);
    typed().clear();
    return result;
}

// Uses GMT and a fixed locale, whatever the device is set to; InitCtx accepts only the characters
// 0 to 9.
QString keyboardencrypt::getCurrentDateAndTimeWithGMT()
{
    const double now = kit::core::RunLoop::main().clock().now();
    const auto date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(now * 1000.0), Qt::UTC);
    return kit::core::DateFormat::format(date, QStringLiteral("yyyyMMddHHmmss"), QStringLiteral("en_US_POSIX"),
                                         QStringLiteral("GMT"));
}

// The checks run from coarse to fine, and the code names the first that fails: a null text gives
// kMissing, an empty one kBadLength, and "20230229120000" kInvalid, as 2023 has no 29 February.
int keyboardencrypt::checkTimeStamp(const QString& time)
{
    if (time.isNull())
        return kMissing;
    if (time.size() != 14)
        return kBadLength;
    if (!isConverNum(time))
        return kNotDigits;
    if (!isCorrectTimeStamp(time))
        return kInvalid;
    return 0;
}

bool keyboardencrypt::isTimeStamp(const QString& text)
{
    return isConverNum(text);
}

// Only ASCII digits count, not those of other scripts, because the callers compute with the
// distance from '0'. An empty text is refused.
bool keyboardencrypt::isConverNum(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Checks the calendar as well as the form. By the leap year rule 29 February passes in 2000 and
// 2024 but not in 1900; year 0, hour 24 and second 60 are refused.
bool keyboardencrypt::isCorrectTimeStamp(const QString& text)
{
    if (text.size() != 14 || !isConverNum(text))
        return false;
    const QByteArray d = text.toLatin1();
    const int year = digitsValue(d.constData(), 4);
    const int month = digitsValue(d.constData() + 4, 2);
    const int day = digitsValue(d.constData() + 6, 2);
    const int hour = digitsValue(d.constData() + 8, 2);
    const int minute = digitsValue(d.constData() + 10, 2);
    const int second = digitsValue(d.constData() + 12, 2);
    if (year <= 0 || month < 1 || month > 12)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int monthDays = days[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        monthDays = 29;
    return day >= 1 && day <= monthDays && hour <= 23 && minute <= 59 && second <= 59;
}

// Both limits must be at least 1, and equal limits are allowed. A maximum of "40" with a minimum
// of "8" passes; swapped, they give kLimitsReversed. An empty but non-null text gives kNotDigits.
int keyboardencrypt::checkSetMaxLenAndMinLenForPassword(const QString& maxLen, const QString& minLen)
{
    if (maxLen.isNull() || minLen.isNull())
        return kMissing;
    if (!isConverNum(maxLen) || !isConverNum(minLen))
        return kNotDigits;
    const long long maxValue = limitValue(maxLen);
    const long long minValue = limitValue(minLen);
    if (maxValue < 1 || minValue < 1)
        return kInvalid;
    if (maxValue < minValue)
        return kLimitsReversed;
    return 0;
}

// Must succeed before Encrypt, which needs the context made here. It checks for 14 digits but not
// for a real date; gFunctionOnClickEvent has settled that beforehand.
int keyboardencrypt::InitCtx(const char* time)
{
    if (!time)
        return kMissing;
    const size_t n = std::strlen(time);
    if (n != 14)
        return kBadLength;
    for (size_t i = 0; i < n; ++i) {
        if (time[i] < '0' || time[i] > '9')
            return kNotDigits;
    }
    // "20240131235958" is cut into 2024, 1, 31, 23, 59 and 58.
    set_time_stamp(KRQ_pack_time(digitsValue(time, 4), digitsValue(time + 4, 2), digitsValue(time + 6, 2),
                                 digitsValue(time + 8, 2), digitsValue(time + 10, 2), digitsValue(time + 12, 2)));
    // A second call on the same object sets a new stamp but keeps the context.
    if (!pencrypt_ctx) {
        pencrypt_ctx = init_encrypt_ctx();
        if (!pencrypt_ctx)
            return kNoContext;
    }
    const Pins& pins = testPins();
    if (pins.active)
        KRQ_pin_encrypt_ctx(pencrypt_ctx, pins.words[0], pins.words[1], pins.words[2]);
    return 0;
}

// Returns the record's length without its terminator, or an error code. The context is reset
// first, so one object can encrypt several times without mixing their characters.
int keyboardencrypt::Encrypt(const char* password, uint32_t passwordLen, char* encryptData, uint32_t dataLen)
{
    if (!pencrypt_ctx)
        return kNoContext;
    if (!password || passwordLen == 0 || !encryptData || passwordLen > kMaxPasswordLength || dataLen < kRecordBufferSize)
        return kBadArguments;
    // The whole password is checked before the first character enters the context, so a refused
    // one leaves nothing there.
    for (uint32_t i = 0; i < passwordLen; ++i) {
        if (!isPermitted(static_cast<unsigned char>(password[i])))
            return kInvalid;
    }
    if (reset_encrypt_ctx(pencrypt_ctx) != 1)
        return kNoContext;
    int rc = 1;
    // Stops at the first insert that does not return 1, and the record step is then skipped.
    for (uint32_t i = 0; i < passwordLen && rc == 1; ++i)
        rc = insert_data_to_encrypt_ctx(pencrypt_ctx, static_cast<uint8_t>(password[i]));
    uint32_t written = 0;
    // One byte is held back for the terminator written below.
    if (rc == 1)
        rc = get_xml_data_from_encrypt_ctx(pencrypt_ctx, encryptData, dataLen - 1, &written);
    // The entries hold the typed characters; they are not needed once the record is out.
    KRQ_wipe(pencrypt_ctx->input, sizeof pencrypt_ctx->input);
    // This clearing also runs after a failed step, so keep returns out of the stretch between the
    // insert loop and here.
    pencrypt_ctx->input_len = 0;
    if (rc != 1 || written == 0)
        return kNoContext;
    encryptData[written] = '\0';
    return static_cast<int>(written);
}
