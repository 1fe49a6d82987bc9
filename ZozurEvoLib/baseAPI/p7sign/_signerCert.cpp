/*
 * Keeps a certificate's bytes together with the issuer-and-serial body taken from them. SetCert
 * stores the copy and has getID parse it with mbedTLS. GetID and _Encode then copy out the stored
 * results without parsing again.
 */
#include "ZozurEvoLib/baseAPI/p7sign/_signerCert.h"

#include "ZozurEvoLib/baseAPI/p7sign/QWVEncoderCode.h"

#include <mbedtls/x509_crt.h>

#include <cstring>
#include <new>

std::int32_t _signerCert::SetCert(const std::uint8_t* cert, std::uint32_t len)
{
    cert_.clear();
    id_.clear();
    if (!cert || len == 0)
        return QWVValue(QWVEncoderCode::BadCertificate);
    try {
        cert_.assign(cert, cert + len);
    } catch (const std::bad_alloc&) {
        return QWVValue(QWVEncoderCode::NoMemory);
    }
    if (const std::int32_t r = getID()) {
        // getID fails with id_ empty, so clearing cert_ too keeps the pair both set or both empty.
        cert_.clear();
        return r;
    }
    return 0;
}

std::int32_t _signerCert::getID()
{
    mbedtls_x509_crt crt;
    mbedtls_x509_crt_init(&crt);
    // Stays in force when parsing fails or the serial is too long.
    std::int32_t result = QWVValue(QWVEncoderCode::BadCertificate);
    // The serial's length goes out as one byte, so a longer one cannot be named.
    if (mbedtls_x509_crt_parse_der(&crt, cert_.data(), cert_.size()) == 0 && crt.serial.len < 128) {
        try {
            id_.assign(crt.issuer_raw.p, crt.issuer_raw.p + crt.issuer_raw.len);
            id_.push_back(0x02);
            id_.push_back(static_cast<std::uint8_t>(crt.serial.len));
            id_.insert(id_.end(), crt.serial.p, crt.serial.p + crt.serial.len);
            result = 0;
        } catch (const std::bad_alloc&) {
            id_.clear();
            result = QWVValue(QWVEncoderCode::NoMemory);
        }
    }
    // Reached on every path. The issuer and serial pointers belong to crt, so their bytes must be
    // copied before this.
    mbedtls_x509_crt_free(&crt);
    return result;
}

std::uint32_t _signerCert::GetID(std::uint8_t* out, std::uint32_t capacity) const
{
    if (!out || capacity < id_.size())
        return 0;
    std::memcpy(out, id_.data(), id_.size());
    return static_cast<std::uint32_t>(id_.size());
}

std::int32_t _signerCert::_Encode(std::uint8_t* out, std::uint32_t room) const
{
    if (cert_.size() > room)
        return QWVValue(QWVEncoderCode::NoRoom);
    if (!cert_.empty())
        std::memcpy(out, cert_.data(), cert_.size());
    return static_cast<std::int32_t>(cert_.size());
}
