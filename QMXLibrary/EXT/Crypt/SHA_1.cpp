#include "QMXLibrary/EXT/Crypt/SHA_1.h"

#include "kit/crypto/Digest.h"

QString SHA_1::digest(const QString& text)
{
    // The UTF-8 bytes: an ASCII form would give every non-ASCII text of one
    // length the same digest.
    const auto hash = kit::crypto::Digest::sha1(text.toUtf8());
    return hash ? QString::fromLatin1(hash->toHex()) : QString();
}
