/*
 * Converts between the cached key records and the bytes of their files. Encoding wraps each
 * variable-length item in a package, puts the package's length before it and joins the fields;
 * decoding takes them back in the same order through FieldReader. A field that fails makes the
 * whole result none, never a half-filled record. An encoder and its decoder must change together.
 */
#include "ZozurEvoLib/baseAPI/QWVCacheFiles.h"

#include "ZozurEvoLib/baseAPI/QWVKeyCache.h"

#include <QtEndian>

namespace {

// The byte order does not depend on the machine: 0x00000102 becomes 02 01 00 00.
QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Passes none through, so an encoder can test the result once. The length counts the package, not
// the plain bytes inside.
std::optional<QByteArray> withLength(const std::optional<QByteArray>& package)
{
    if (!package)
        return std::nullopt;
    return le32(std::uint32_t(package->size())) + *package;
}

// Reads the fields in order; a short or oversized field fails the reading.
class FieldReader {
public:
    explicit FieldReader(QByteArrayView bytes) : bytes_(bytes) {}
    std::optional<std::uint32_t> number()
    {
        // at_ never passes the end, so the difference is not negative. With 10 bytes and at_ at 8,
        // 2 remain and the read fails without moving.
        if (bytes_.size() - at_ < 4)
            return std::nullopt;
        const std::uint32_t v = qFromLittleEndian<std::uint32_t>(bytes_.data() + at_);
        at_ += 4;
        return v;
    }
    std::optional<std::uint8_t> byte()
    {
        if (at_ >= bytes_.size())
            return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    // A length and the package it announces, decoded.
    std::optional<QByteArray> item()
    {
        const auto len = number();
        // The length comes from the file, so it is held against the largest package and the bytes
        // left before sliced, which requires a range inside the view.
        if (!len || *len > QWV_PACKAGE_HEADER + QWV_PACKAGE_MAX_PLAIN || bytes_.size() - at_ < qsizetype(*len))
            return std::nullopt;
        const QByteArrayView package = bytes_.sliced(at_, qsizetype(*len));
        at_ += qsizetype(*len);
        return packageDecode(package);
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

}  // namespace

std::optional<std::uint32_t> QWVCacheFiles::storedVersion(QByteArrayView file)
{
    // Works for both layouts, as each starts with the version.
    return FieldReader(file).number();
}

std::optional<QByteArray> QWVCacheFiles::encodeToken(const Token& token)
{
    const auto item = withLength(packageEncode(token.tokenInfo));
    if (!item)
        return std::nullopt;
    return le32(token.version) + *item;
}

std::optional<QByteArray> QWVCacheFiles::encodePublic(const Public& data)
{
    const auto cert = withLength(packageEncode(data.cert));
    const auto blob = withLength(packageEncode(data.blob));
    if (!cert || !blob)
        return std::nullopt;
    return le32(data.version) + *cert + *blob + le32(data.modulusLen) + QByteArray(1, char(data.reference));
}

std::optional<QWVCacheFiles::Token> QWVCacheFiles::decodeToken(QByteArrayView file)
{
    FieldReader in(file);
    Token t;
    const auto version = in.number();
    auto info = in.item();
    if (!version || !info)
        return std::nullopt;
    t.version = *version;
    t.tokenInfo = std::move(*info);
    return t;
}

std::optional<QWVCacheFiles::Public> QWVCacheFiles::decodePublic(QByteArrayView file)
{
    FieldReader in(file);
    const auto version = in.number();
    // Reading goes on after a failed field; the later values may then be meaningless, but the one
    // test below discards them all.
    auto cert = in.item();
    auto blob = in.item();
    const auto modulusLen = in.number();
    const auto reference = in.byte();
    if (!version || !cert || !blob || !modulusLen || !reference || cert->isEmpty() || blob->isEmpty())
        return std::nullopt;
    Public p;
    p.version = *version;
    p.cert = std::move(*cert);
    p.blob = std::move(*blob);
    p.modulusLen = *modulusLen;
    p.reference = *reference;
    return p;
}
