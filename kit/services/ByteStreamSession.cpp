/*
 * Drains the waiting bytes of a session through its virtual read calls.
 */
#include "kit/services/ByteStreamSession.h"

#include <vector>

namespace kit::services {

qsizetype ByteStreamSession::readAvailable(QByteArray& into, std::size_t chunk)
{
    // A chunk of 0 becomes 1, since a read of at most 0 bytes would end the loop with bytes still
    // waiting.
    std::vector<std::uint8_t> buffer(chunk == 0 ? 1 : chunk);
    qsizetype total = 0;
    while (hasBytesAvailable()) {
        const std::int64_t n = read(buffer.data(), buffer.size());
        if (n <= 0)
            break;
        into.append(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(n));
        total += static_cast<qsizetype>(n);
    }
    return total;
}

}  // namespace kit::services
