/*
 * Packs a finished signature, its certificate and the signed message into a Base64 PKCS#7 text.
 * The input is checked and the signature copied, kind becomes a digest index, and a _signedData
 * object writes the DER into a scratch buffer that is then encoded into the caller's.
 */
#include "ZozurEvoLib/baseAPI/p7sign/PKCS7Encode.h"

#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/p7sign/_signedData.h"

#include <mbedtls/base64.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The result is the one-based place in the digest table of _SignerInfo.cpp, so both must change
// together. An unknown kind gives 0, which SetDigestAlgo refuses.
int digestIndexOf(int kind)
{
    switch (kind) {
    case QWV_P7_KIND_SHA1: return 2;
    case QWV_P7_KIND_SHA256: return 3;
    case QWV_P7_KIND_SHA384: return 4;
    case QWV_P7_KIND_SHA512: return 5;
    case QWV_P7_KIND_SM3: return 6;
    default: return 0;
    }
}

constexpr std::uint32_t kDerSlack = 512;

}  // namespace

std::uint32_t PKCS7Encode(const std::uint8_t* cert, std::uint32_t certLen, int kind, const std::uint8_t* message,
                          std::uint32_t messageLen, const std::uint8_t* signature, std::uint32_t signatureLen, char* out,
                          std::uint32_t* outLen)
{
    const std::uint32_t failed = QWVValue(QWVLibraryCode::CryptoFailed);
    if (!out || !outLen || !signature || signatureLen == 0)
        return failed;
    std::vector<std::uint8_t> sig;
    std::vector<std::uint8_t> der;
    // The sum is taken in 64 bits so that three large lengths cannot wrap, and the limit keeps the
    // size within the signed result of _Encode.
    const std::uint64_t derSize = std::uint64_t(signatureLen) + certLen + messageLen + kDerSlack;
    if (derSize > 0x7FFFFFFF)
        return failed;
    try {
        sig.assign(signature, signature + signatureLen);
        der.resize(static_cast<std::size_t>(derSize));
    } catch (const std::bad_alloc&) {
        return QWVValue(QWVLibraryCode::NoMemory);
    }
    if (kind == QWV_P7_KIND_SM3) {
        // The key gives each half of such a signature in reverse byte order.
        const auto half = sig.begin() + static_cast<std::ptrdiff_t>(sig.size() / 2);
        // The halves keep their places: 01 02 03 04 becomes 02 01 04 03. Only the copy is changed,
        // never the caller's signature.
        std::reverse(sig.begin(), half);
        std::reverse(half, sig.end());
    }

    _signedData data;
    // Without a signer or without content the structure would not be a
    // signature, so both are required.
    if (data._AddSigner(cert, certLen, digestIndexOf(kind), sig.data(), static_cast<std::uint32_t>(sig.size())) != 1
        || data.SetData(message, messageLen) != 0)
        return failed;
    const std::int32_t written = data._Encode(der.data(), static_cast<std::uint32_t>(der.size()));
    if (written <= 0)
        return failed;

    std::size_t textLen = 0;
    // The length reported on success leaves out the terminating zero; on failure outLen keeps its
    // old value.
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out), *outLen, &textLen, der.data(),
                              static_cast<std::size_t>(written))
        != 0)
        return failed;
    *outLen = static_cast<std::uint32_t>(textLen);
    return 0;
}
