/*
 * Builds the DER SignerInfo of one signer from its certificate's id, a digest algorithm and a raw
 * signature. These must be set before encoding: adjustLen reports whichever is absent and
 * otherwise adds up the content length. _Encode calls it before writing a byte, then writes the
 * fields in the same order and compares the outcome with the computed size. Parts that do not vary
 * are kept as finished DER.
 */
#include "ZozurEvoLib/baseAPI/p7sign/_SignerInfo.h"

#include "ZozurEvoLib/baseAPI/p7sign/QWVDerLength.h"
#include "ZozurEvoLib/baseAPI/p7sign/QWVEncoderCode.h"

#include <array>
#include <cstring>
#include <new>

namespace {

// These identifiers include their own tag and length, so they are copied whole without
// writeHeader; an edit must keep the inner lengths right.
constexpr std::uint8_t kMd5[] = {0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05, 0x00};
constexpr std::uint8_t kSha1[] = {0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02, 0x1A, 0x05, 0x00};
constexpr std::uint8_t kSha256[] = {0x30, 0x0D, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                    0x65, 0x03, 0x04, 0x02, 0x01, 0x05, 0x00};
constexpr std::uint8_t kSha384[] = {0x30, 0x0D, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                    0x65, 0x03, 0x04, 0x02, 0x02, 0x05, 0x00};
constexpr std::uint8_t kSha512[] = {0x30, 0x0D, 0x06, 0x09, 0x60, 0x86, 0x48, 0x01,
                                    0x65, 0x03, 0x04, 0x02, 0x03, 0x05, 0x00};
constexpr std::uint8_t kSm3[] = {0x30, 0x0C, 0x06, 0x08, 0x2A, 0x81, 0x1C, 0xCF, 0x55, 0x01, 0x83, 0x11, 0x05, 0x00};
constexpr std::uint8_t kRsaEncryption[] = {0x30, 0x0D, 0x06, 0x09, 0x2A, 0x86, 0x48, 0x86,
                                           0xF7, 0x0D, 0x01, 0x01, 0x01, 0x05, 0x00};

// Links the bit stored in digestBit_ to its identifier; the span only refers to the constants
// above.
struct Digest {
    std::uint32_t bit;
    std::span<const std::uint8_t> der;
};

// Index 1..6 is the position in this table plus one.
constexpr std::array<Digest, 6> kDigests{{{1, kMd5}, {2, kSha1}, {4, kSha256}, {8, kSha384}, {16, kSha512}, {32, kSm3}}};

// The value has a single byte, so kVersion must stay below 128 to be read as a positive INTEGER.
constexpr std::uint8_t kVersionInteger[] = {0x02, 0x01, _SignerInfo::kVersion};

}  // namespace

// The bit must match exactly. No digest, or several bits at once, gives an empty span, which
// adjustLen reports as BadDigest.
std::span<const std::uint8_t> _SignerInfo::digestIdentifier(std::uint32_t bit)
{
    for (const Digest& d : kDigests) {
        if (d.bit == bit)
            return d.der;
    }
    return {};
}

std::span<const std::uint8_t> _SignerInfo::signatureIdentifier()
{
    return kRsaEncryption;
}

// Answers the index itself on success; a refused index gives 0 and leaves the earlier digest in
// place. Index 3, for example, stores bit 4, SHA-256.
int _SignerInfo::SetDigestAlgo(int index)
{
    if (index < 1 || index > static_cast<int>(kDigests.size()))
        return 0;
    digestBit_ = kDigests[static_cast<std::size_t>(index - 1)].bit;
    return index;
}

std::int32_t _SignerInfo::SetSigned(const std::uint8_t* signature, std::uint32_t len)
{
    // Clearing first means that a refused call leaves no earlier signature behind to be encoded by
    // mistake.
    signature_.clear();
    if (!signature || len == 0)
        return QWVValue(QWVEncoderCode::NoData);
    try {
        signature_.assign(signature, signature + len);
    } catch (const std::bad_alloc&) {
        return QWVValue(QWVEncoderCode::NoMemoryForData);
    }
    return 0;
}

// Gives the content length without the outer SEQUENCE header. With SHA-1, a 100-byte id and a
// 256-byte signature it is 3 + 102 + 11 + 15 + 260 = 391.
std::int32_t _SignerInfo::adjustLen(std::uint32_t room) const
{
    if (!cert_.hasCert())
        return QWVValue(QWVEncoderCode::BadCertificate);
    if (signature_.empty())
        return QWVValue(QWVEncoderCode::NoData);
    const auto digest = digestIdentifier(digestBit_);
    if (digest.empty())
        return QWVValue(QWVEncoderCode::BadDigest);
    const std::int32_t id = QWVDerLength::adjustLen(static_cast<std::uint32_t>(cert_.id().size()), room);
    if (id < 0)
        return id;
    const std::int32_t sig = QWVDerLength::adjustLen(static_cast<std::uint32_t>(signature_.size()), room);
    if (sig < 0)
        return sig;
    const std::uint64_t total = sizeof kVersionInteger + std::uint64_t(id) + digest.size() + sizeof kRsaEncryption
                                + std::uint64_t(sig);
    // The id and the signature were each held against the room alone; only this check covers all
    // five fields together.
    if (total > room)
        return QWVValue(QWVEncoderCode::NoRoom);
    return static_cast<std::int32_t>(total);
}

std::int32_t _SignerInfo::_Encode(std::uint8_t* out, std::uint32_t room) const
{
    const std::int32_t content = adjustLen(room);
    if (content < 0)
        return content;
    // The content may just fit while its own header does not, so the room is checked again with
    // the header included: 391 becomes 395.
    const std::int32_t total = QWVDerLength::adjustLen(static_cast<std::uint32_t>(content), room);
    if (total < 0)
        return total;
    std::uint8_t* p = out;
    p += QWVDerLength::writeHeader(p, 0x30, static_cast<std::uint32_t>(content));
    std::memcpy(p, kVersionInteger, sizeof kVersionInteger);
    p += sizeof kVersionInteger;
    const auto& id = cert_.id();
    // The id bytes are the content of a SEQUENCE only, so its header is written here.
    p += QWVDerLength::writeHeader(p, 0x30, static_cast<std::uint32_t>(id.size()));
    std::memcpy(p, id.data(), id.size());
    p += id.size();
    const auto digest = digestIdentifier(digestBit_);
    std::memcpy(p, digest.data(), digest.size());
    p += digest.size();
    std::memcpy(p, kRsaEncryption, sizeof kRsaEncryption);
    p += sizeof kRsaEncryption;
    p += QWVDerLength::writeHeader(p, 0x04, static_cast<std::uint32_t>(signature_.size()));
    std::memcpy(p, signature_.data(), signature_.size());
    p += signature_.size();
    // Catches a field added or changed here but not in adjustLen. It runs after the writing, so
    // the bounds of the buffer rest on the length checks above.
    if (p - out != total)
        return QWVValue(QWVEncoderCode::LengthMismatch);
    return total;
}
