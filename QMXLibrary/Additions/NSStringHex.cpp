#include "QMXLibrary/Additions/NSStringHex.h"

int NSStringHex::digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

std::optional<std::uint64_t> NSStringHex::hexValue(const QStringView text)
{
    std::uint64_t value = 0;
    for (QChar c : text) {
        const int d = digit(c);
        if (d < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    return value;
}

std::optional<QByteArray> NSStringHex::convertToHexArray(const QStringView text)
{
    if (text.size() % 2 != 0 && digit(text.back()) < 0)
        return std::nullopt;
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out[i] = static_cast<char>(high << 4 | low);
    }
    return out;
}

QString NSStringHex::bytesToHexString(QByteArrayView bytes)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString out(bytes.size() * 2, Qt::Uninitialized);
    QChar* o = out.data();
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *o++ = QChar(kDigits[b >> 4]);
        *o++ = QChar(kDigits[b & 0x0F]);
    }
    return out;
}

QString NSStringHex::bytesFromHexString(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.data(), bytes.size());
}
