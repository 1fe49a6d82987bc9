/*
 * Turns bytes into a protected text and back: AES-128-CBC cipher bytes are written as hex digits,
 * a 14-digit header goes in front, random padding behind, and some of the digits are swapped. The
 * static message calls build a temporary model through modelWith and run the member of the same
 * name on it. Encryption passes through processString and controlString, decryption through
 * reverseProcessString and parserControlString, and both directions keep the header's numbers in
 * the model. A model serves one such operation, since consume takes its key and vector away.
 */
#include "QMXLibrary/Obj/QMXProcessStringModel.h"

#include "QMXLibrary/Additions/NSStringHex.h"

#include "kit/core/Settings.h"
#include "kit/crypto/Cipher.h"
#include "kit/crypto/Random.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

using kit::crypto::Cipher;

namespace {

// Limits the size of a message: 16,777,215 digits at two per cipher byte are just under 8 MiB of
// cipher bytes.
constexpr std::int64_t kMaxCipherDigits = 0xFFFFFF;  // six hex digits

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    // Converting to QString here runs the decoder, so hasError must come after it; with Stateless
    // a character cut off at the end is an error too.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QByteArray> runCipher(Cipher::Algorithm algorithm, const QByteArray& data,
                                    QMXCryptOperation operation, const QString& key, const QString& vector)
{
    const QByteArray k = Cipher::fitted(key.toUtf8(), Cipher::keyLength(algorithm));
    const QByteArray iv = Cipher::fitted(vector.toUtf8(), Cipher::ivLength(algorithm));
    return operation == QMXCryptOperation::Encrypt ? Cipher::encrypt(algorithm, k, iv, data)
                                                   : Cipher::decrypt(algorithm, k, iv, data);
}

// Both scrambles are their own inverse.
void scramble(QString& body, std::int64_t type, QMXProcessStringModel::Range range)
{
    // The range must already lie within body, as nothing is checked here; both callers see to
    // that. For the range ABCDE type 1 gives EBCDA and type 2 gives BADCE; other types leave it as
    // it is.
    const auto start = static_cast<qsizetype>(range.location);
    const auto length = static_cast<qsizetype>(range.length);
    if (type == 1) {
        if (length >= 2)
            std::swap(body[start], body[start + length - 1]);
    } else if (type == 2) {
        for (qsizetype i = 0; i + 1 < length; i += 2)
            std::swap(body[start + i], body[start + i + 1]);
    }
}

// The random values of one protect operation, taken from one draw of the
// random source (each draw takes the source's locks and checks the process):
// the header's three numbers and the padding digits fit in kPool bytes.
class Draws {
public:
    std::optional<std::uint32_t> u32()
    {
        std::uint32_t value = 0;
        if (!take(&value, sizeof value))
            return std::nullopt;
        return value;
    }

    // Upper-case hex digits, as QMXProcessStringModel::getStringWithLength.
    std::optional<QString> hexDigits(std::int64_t count)
    {
        if (count < 0)
            return std::nullopt;
        // Each byte gives two digits: 7 digits take 4 bytes, and the eighth digit is cut off.
        QByteArray bytes(static_cast<qsizetype>((count + 1) / 2), Qt::Uninitialized);
        if (!take(bytes.data(), bytes.size()))
            return std::nullopt;
        return NSStringHex::bytesToHexString(bytes).left(static_cast<qsizetype>(count));
    }

private:
    // Three 32-bit numbers take 12 bytes and at most 99 padding digits take 50, 62 in all; the
    // other 18 leave room for drawing m again when it came out zero.
    static constexpr qsizetype kPool = 80;

    bool take(void* out, qsizetype count)
    {
        // Bytes are handed out once and in order. When too few remain, the rest is dropped and a
        // new pool drawn, at least as large as the request; the first request finds the pool empty
        // and so draws it.
        if (count > pool_.size() - used_) {
            auto fresh = kit::crypto::Random::bytes(std::max(count, kPool));
            if (!fresh)
                return false;
            pool_ = std::move(*fresh);
            used_ = 0;
        }
        std::memcpy(out, pool_.constData() + used_, static_cast<size_t>(count));
        used_ += count;
        return true;
    }

    QByteArray pool_;
    qsizetype used_ = 0;
};

// A new header for L = model.cryptNum(); fills appedingNum and mixRange.
std::optional<QString> controlString(QMXProcessStringModel& model, Draws& draws)
{
    // cryptNum and mixType must be set beforehand. The lower limit of 4 keeps the modulus length -
    // 3 below at 1 or more.
    const std::int64_t length = model.cryptNum();
    if (length < 4 || length > kMaxCipherDigits || model.mixType() < 0 || model.mixType() > 0xF)
        return std::nullopt;
    auto draw = [&draws](std::int64_t modulus) -> std::optional<std::int64_t> {
        auto r = draws.u32();
        if (!r)
            return std::nullopt;
        return static_cast<std::int64_t>(*r % static_cast<std::uint32_t>(modulus));
    };
    std::optional<std::int64_t> m;
    // m is a divisor in processString, so zero is drawn again; the result lies in 1 to 99.
    do {
        m = draw(std::min<std::int64_t>(length, 100));
        if (!m)
            return std::nullopt;
    } while (*m == 0);
    // Keeps the range inside the L digits: with L = 32 the start is 0 to 28, and a start of 20
    // allows a range length of 0 to 11.
    const auto start = draw(std::min<std::int64_t>(length - 3, 100));
    if (!start)
        return std::nullopt;
    const auto rangeLength = draw(std::min<std::int64_t>(length - *start, 100));
    if (!rangeLength)
        return std::nullopt;
    // Stored only after the draws have succeeded; processString then takes the padding count and
    // the swap range from here.
    model.setAppedingNum(*m);
    model.setMixRange({static_cast<std::uint64_t>(*start), static_cast<std::uint64_t>(*rangeLength)});
    // "0", m, start and length in two digits each (all below 100), the type
    // in one, L in six: what "%X%02lX%02lX%02lX%lX%06lX" writes, without
    // going through printf for every header.
    QString header(QMXProcessStringModel::kHeaderLength, Qt::Uninitialized);
    QChar* o = header.data();
    auto put = [&o](std::uint64_t value, int digits) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *o++ = QChar(kDigits[(value >> shift) & 0xF]);
    };
    // With m = 10, start 5, range length 6, type 1 and L = 32 the header reads 00A05061000020.
    put(0, 1);
    put(static_cast<std::uint64_t>(*m), 2);
    put(static_cast<std::uint64_t>(*start), 2);
    put(static_cast<std::uint64_t>(*rangeLength), 2);
    put(static_cast<std::uint64_t>(model.mixType()), 1);
    put(static_cast<std::uint64_t>(length), 6);
    return header;
}

QMXProcessStringModel modelWith(const std::optional<QString>& key, const std::optional<QString>& vector)
{
    QMXProcessStringModel model;
    // An absent argument keeps the value the constructor read from the settings; an empty text
    // counts as given and is set.
    if (key)
        model.setKey(*key);
    if (vector)
        model.setVector(*vector);
    return model;
}

}  // namespace

QMXProcessStringModel::QMXProcessStringModel()
    : key_(kit::core::Settings::shared().string(QStringLiteral("crypto.messageKey")))
    , vector_(kit::core::Settings::shared().string(QStringLiteral("crypto.messageVector")))
{
}

std::optional<QByteArray> QMXProcessStringModel::aesEncryptString(const QString& text, const std::optional<QString>& key,
                                                                  const std::optional<QString>& vector)
{
    return modelWith(key, vector).aesEncryptString(text);
}

std::optional<QByteArray> QMXProcessStringModel::aesEncryptData(const QByteArray& data, const std::optional<QString>& key,
                                                                const std::optional<QString>& vector)
{
    return modelWith(key, vector).aesEncryptData(data);
}

std::optional<QString> QMXProcessStringModel::aesDecryptData(const QByteArray& data, const std::optional<QString>& key,
                                                             const std::optional<QString>& vector)
{
    return modelWith(key, vector).aesDecryptData(data);
}

std::optional<QString> QMXProcessStringModel::aesDecryptString(const QString& text, const std::optional<QString>& key,
                                                               const std::optional<QString>& vector)
{
    return modelWith(key, vector).aesDecryptString(text);
}

std::optional<QByteArray> QMXProcessStringModel::TripleAES(const QByteArray& data, QMXCryptOperation operation,
                                                           const QString& key, const QString& vector)
{
    return runCipher(Cipher::Algorithm::Aes128Cbc, data, operation, key, vector);
}

std::optional<QByteArray> QMXProcessStringModel::Triple256AES(const QByteArray& data, QMXCryptOperation operation,
                                                              const QString& key, const QString& vector)
{
    return runCipher(Cipher::Algorithm::Aes256Ecb, data, operation, key, vector);
}

std::optional<QString> QMXProcessStringModel::getStringWithLength(qint64 count)
{
    if (count < 0)
        return std::nullopt;
    // One random byte gives two digits; 16 divides 256, so each is uniform.
    auto bytes = kit::crypto::Random::bytes((count + 1) / 2);
    if (!bytes)
        return std::nullopt;
    return NSStringHex::bytesToHexString(*bytes).left(count);
}

std::optional<QString> QMXProcessStringModel::getAnCharacter()
{
    return getStringWithLength(1);
}

bool QMXProcessStringModel::consume(QString* key, QString* vector)
{
    if (consumed_)
        return false;
    // Set before any cipher work, so a failure later in the operation also uses the model up, and
    // a second operation gives none.
    consumed_ = true;
    *key = std::exchange(key_, QString());
    *vector = std::exchange(vector_, QString());
    return true;
}

std::optional<QByteArray> QMXProcessStringModel::aesEncryptString(const QString& text)
{
    return aesEncryptData(text.toUtf8());
}

std::optional<QByteArray> QMXProcessStringModel::aesEncryptData(const QByteArray& data)
{
    QString key, vector;
    if (!consume(&key, &vector))
        return std::nullopt;
    const auto cipher = TripleAES(data, QMXCryptOperation::Encrypt, key, vector);
    if (!cipher)
        return std::nullopt;
    // Five data bytes pad to one 16-byte block, which is 32 hex digits; with m = 10 there follow 8
    // padding digits, and the text is 14 + 32 + 8 = 54 characters long.
    const auto text = processString(NSStringHex::bytesToHexString(*cipher));
    if (!text)
        return std::nullopt;
    return text->toLatin1();
}

std::optional<QString> QMXProcessStringModel::aesDecryptData(const QByteArray& data)
{
    const auto text = utf8Text(data);
    if (!text) {
        // Bytes that are not UTF-8 use the model up as well, just as a failure after consume does.
        consumed_ = true;
        key_.clear();
        vector_.clear();
        return std::nullopt;
    }
    return aesDecryptString(*text);
}

std::optional<QString> QMXProcessStringModel::aesDecryptString(const QString& text)
{
    QString key, vector;
    if (!consume(&key, &vector))
        return std::nullopt;
    const auto hex = reverseProcessString(text);
    if (!hex)
        return std::nullopt;
    const auto cipher = NSStringHex::convertToHexArray(*hex);
    if (!cipher)
        return std::nullopt;
    const auto plain = TripleAES(*cipher, QMXCryptOperation::Decrypt, key, vector);
    if (!plain)
        return std::nullopt;
    return utf8Text(*plain);
}

std::optional<QString> QMXProcessStringModel::processString(const QString& hex)
{
    const std::int64_t length = hex.size();
    // The header's ranges need at least 4 digits; L has six hex digits; the
    // type has one.
    if (length < 4 || length > kMaxCipherDigits || mixType_ < 0 || mixType_ > 0xF)
        return std::nullopt;
    // controlString reads this length and sets appedingNum_ and mixRange_, so it has to run before
    // the padding and the swap.
    cryptNum_ = length;
    Draws draws;
    const auto header = controlString(*this, draws);
    if (!header)
        return std::nullopt;
    // Fills up to the next multiple of m and is never empty: L = 32 gives 8 digits for m = 10 and
    // 16 for m = 16.
    const auto padding = draws.hexDigits(appedingNum_ - length % appedingNum_);
    if (!padding)
        return std::nullopt;
    QString out;
    out.reserve(header->size() + length + padding->size());
    out += *header;
    out += hex;
    out += *padding;
    const Range body{mixRange_.location + static_cast<std::uint64_t>(header->size()), mixRange_.length};
    scramble(out, mixType_, body);
    return out;
}

std::optional<QString> QMXProcessStringModel::reverseProcessString(const QString& text)
{
    if (text.size() < kHeaderLength || !parserControlString(text.left(kHeaderLength)))
        return std::nullopt;
    QString body = text.mid(kHeaderLength);
    const auto length = static_cast<std::uint64_t>(cryptNum_);
    // These numbers come from the received header, so they are checked before use: an odd count
    // cannot form whole bytes, and location is compared first so that the unsigned subtraction
    // cannot wrap.
    if (length % 2 != 0 || length > static_cast<std::uint64_t>(body.size())
        || mixRange_.location > length || mixRange_.length > length - mixRange_.location)
        return std::nullopt;
    // Swapping the same range again restores the order; truncate then drops the padding.
    scramble(body, mixType_, mixRange_);
    body.truncate(static_cast<qsizetype>(length));
    return body;
}

std::optional<QString> QMXProcessStringModel::createControlString()
{
    // Needs cryptNum_ and mixType_ set, and changes appedingNum_ and mixRange_ along the way.
    Draws draws;
    return controlString(*this, draws);
}

bool QMXProcessStringModel::parserControlString(const QString& header)
{
    if (header.size() < kHeaderLength)
        return false;
    // The numbers sit at fixed places: m at 1, start at 3, range length at 5, type at 7 and L at
    // 8. The digit at 0 is not read.
    const QStringView h(header);
    const auto m = NSStringHex::hexValue(h.mid(1, 2));
    const auto start = NSStringHex::hexValue(h.mid(3, 2));
    const auto length = NSStringHex::hexValue(h.mid(5, 2));
    const auto type = NSStringHex::hexValue(h.mid(7, 1));
    const auto cipherDigits = NSStringHex::hexValue(h.mid(8, 6));
    if (!m || !start || !length || !type || !cipherDigits)
        return false;
    // Reached only when all five numbers parsed, so a malformed header leaves the model as it was.
    appedingNum_ = static_cast<std::int64_t>(*m);
    mixRange_ = {*start, *length};
    mixType_ = static_cast<std::int64_t>(*type);
    cryptNum_ = static_cast<std::int64_t>(*cipherDigits);
    return true;
}
