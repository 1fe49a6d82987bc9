// Server-presented certificate chains are hostile input: the trust policy
// must refuse anything malformed without reading outside it.
// Input: pieces of [2-byte big-endian length][DER bytes], then the host.
#include "kit/net/TrustPolicy.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kit::net::TrustPolicy policy(false);
    QList<QByteArray> chain;
    size_t pos = 0;
    while (pos + 2 <= size && chain.size() < 8) {
        const size_t len = (static_cast<size_t>(data[pos]) << 8) | data[pos + 1];
        pos += 2;
        if (len == 0 || pos + len > size)
            break;
        chain.append(QByteArray(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(len)));
        pos += len;
    }
    const QString host = QString::fromLatin1(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(size - pos));
    auto decision = policy.evaluate(chain, host, {"localhost"});
    // Nothing is trusted without anchors.
    if (decision.trusted())
        __builtin_trap();
    return 0;
}
