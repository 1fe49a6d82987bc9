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
    return 0;
}

std::uint64_t NSStringHex::hexValue(const QStringView text)
{
    std::uint64_t value = 0;
    for (QChar c : text)
        value = (value << 4) | static_cast<std::uint64_t>(digit(c));
    return value;
}

QByteArray NSStringHex::convertToHexArray(const QStringView text)
{
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(digit(text[2 * i]) << 4 | digit(text[2 * i + 1]));
    return out;
}

QString NSStringHex::bytesToHexString(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

QString NSStringHex::bytesFromHexString(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.data(), bytes.size());
}
