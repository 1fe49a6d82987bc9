#include "kit/crypto/Random.h"

#include <openssl/rand.h>

#include <limits>

namespace kit::crypto {

std::optional<QByteArray> Random::bytes(qsizetype count)
{
    if (count < 0 || count > std::numeric_limits<int>::max())
        return std::nullopt;
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

std::optional<std::uint32_t> Random::u32()
{
    std::uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1)
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> Random::below(std::uint32_t n)
{
    if (n == 0)
        return std::nullopt;
    // 2^32 mod n values at the bottom of the range would come up once more
    // than the rest; draw again when one of them comes.
    const std::uint32_t reject = static_cast<std::uint32_t>(-n) % n;
    for (;;) {
        auto r = u32();
        if (!r)
            return std::nullopt;
        if (*r >= reject)
            return *r % n;
    }
}

}  // namespace kit::crypto
