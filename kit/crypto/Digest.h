#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kit::crypto {

// Message digests over libcrypto's EVP interface. Raw digest bytes; the
// system's hexadecimal forms are built above kit.
class Digest {
public:
    enum class Algorithm { Md5, Sha1, Sha256 };

    static std::optional<QByteArray> hash(Algorithm algorithm, QByteArrayView data);
    static std::optional<QByteArray> md5(QByteArrayView data) { return hash(Algorithm::Md5, data); }
    static std::optional<QByteArray> sha1(QByteArrayView data) { return hash(Algorithm::Sha1, data); }
    static std::optional<QByteArray> sha256(QByteArrayView data) { return hash(Algorithm::Sha256, data); }
};

}  // namespace kit::crypto
