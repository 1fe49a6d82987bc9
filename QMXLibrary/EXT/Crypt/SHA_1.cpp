#include "QMXLibrary/EXT/Crypt/SHA_1.h"

#include "kit/crypto/Digest.h"

QString SHA_1::digest(const QString& text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (QChar c : text)
        ascii.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
    const auto hash = kit::crypto::Digest::sha1(ascii);
    return hash ? QString::fromLatin1(hash->toHex()) : QString();
}
