#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "kit/crypto/Base64.h"

#include <cstddef>
#include <cstdint>

// Both Base64 readers on any input: none or bytes, and what they read
// writes back consistently.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (auto strict = kit::crypto::Base64::decode(bytes)) {
        // The strict reader accepts only canonical padding positions, so the
        // length always matches; the last digit may carry unused bits.
        if (kit::crypto::Base64::encode(*strict).size() != bytes.size())
            __builtin_trap();
        // Whatever the strict reader takes, the lenient one takes the same way.
        if (NSDataQMXLibrary::dataWithBase64EncodedString(QString::fromLatin1(bytes)) != strict)
            __builtin_trap();
    }
    if (auto lenient = NSDataQMXLibrary::dataWithBase64EncodedString(QString::fromUtf8(bytes))) {
        if (NSDataQMXLibrary::dataWithBase64EncodedString(NSDataQMXLibrary::base64Encoding(*lenient)) != lenient)
            __builtin_trap();
    }
    return 0;
}
