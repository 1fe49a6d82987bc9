#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace kit::crypto {

// Block ciphers in one call. Key and IV must have the algorithm's exact
// lengths (no IV for ECB). A failed padding check, a wrong length or a library
// failure gives none, never partial output.
class Cipher {
public:
    enum class Algorithm { Aes128Cbc, Aes256Ecb, DesCbc, DesEcb, TripleDesCbc, TripleDesEcb };
    enum class Padding { Pkcs7, None };

    static std::optional<QByteArray> encrypt(Algorithm algorithm, QByteArrayView key, QByteArrayView iv,
                                             QByteArrayView data, Padding padding = Padding::Pkcs7);
    static std::optional<QByteArray> decrypt(Algorithm algorithm, QByteArrayView key, QByteArrayView iv,
                                             QByteArrayView data, Padding padding = Padding::Pkcs7);

    static qsizetype keyLength(Algorithm algorithm);
    static qsizetype ivLength(Algorithm algorithm);  // 0 for ECB
    static qsizetype blockSize(Algorithm algorithm);

    // The leading `length` bytes of `material`, extended with zero bytes when
    // it is shorter: for keys given as texts of any length.
    static QByteArray fitted(QByteArrayView material, qsizetype length);
};

}  // namespace kit::crypto
