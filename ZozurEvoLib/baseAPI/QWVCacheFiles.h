#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

// The two cache files' layouts, 32-bit numbers little-endian:
//   token:  version, package length, package of the token information
//   public: version, package length, package of the certificate, package
//           length, package of the public-key blob, modulus length, key reference
class QWVCacheFiles {
public:
    struct Token {
        std::uint32_t version = 0;
        QByteArray tokenInfo;
    };
    struct Public {
        std::uint32_t version = 0;
        QByteArray cert;
        QByteArray blob;
        std::uint32_t modulusLen = 0;
        std::uint8_t reference = 0;
    };

    // The version a file was written for; none for a file too short to say.
    static std::optional<std::uint32_t> storedVersion(QByteArrayView file);

    // None when an item does not fit a package.
    static std::optional<QByteArray> encodeToken(const Token& token);
    static std::optional<QByteArray> encodePublic(const Public& data);
    // None for a short field, a package whose check value does not match or
    // an empty certificate or blob.
    static std::optional<Token> decodeToken(QByteArrayView file);
    static std::optional<Public> decodePublic(QByteArrayView file);
};
