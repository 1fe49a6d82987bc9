/*
 * Supplies the fixed character sets of the PIN pad and shuffles a set by drawing from it without
 * replacement.
 */
#include "ZozurEvoLib/SafeKeyBaord/QWVPadCharacters.h"

#include "kit/crypto/Random.h"

QString QWVPadCharacters::numPadCharacters()
{
    return QStringLiteral("1234567890");
}

QString QWVPadCharacters::alphabetPadCharacters()
{
    return QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
}

QString QWVPadCharacters::symbolPadCharacters()
{
    return QStringLiteral("~`!@#$%^&*()_+-={}[]:\";'<>,.?/|\\");
}

std::optional<QString> QWVPadCharacters::randomStringWithString(const QString& characters)
{
    // Each draw moves one element of the pool to the end of the output.
    QString pool = characters;
    QString out;
    out.reserve(pool.size());
    while (!pool.isEmpty()) {
        // The bound shrinks with the pool, so each index is valid: for "123", draws of 1, 1 and 0
        // give "231". A failed draw discards the partial output.
        const std::optional<std::uint32_t> r = kit::crypto::Random::below(std::uint32_t(pool.size()));
        if (!r)
            return std::nullopt;
        out.append(pool.at(qsizetype(*r)));
        pool.remove(qsizetype(*r), 1);
    }
    return out;
}
