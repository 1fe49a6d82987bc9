/*
 * Turns the stored signers and content into one DER ContentInfo. _AddSigner and SetData fill the
 * state, and _Encode reads it without changing it. A DER header holds the length of what follows
 * it, so _Encode first calls the four part methods with a null out to learn their lengths, then
 * calls them again inside nested wrap calls to write. Both passes must see the same signers and
 * content, because the lengths from the first are already in the headers when the second runs.
 * Failures travel up as negative status values.
 */
#include "ZozurEvoLib/baseAPI/p7sign/_signedData.h"

#include "ZozurEvoLib/baseAPI/p7sign/QWVDerLength.h"
#include "ZozurEvoLib/baseAPI/p7sign/QWVEncoderCode.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A finished TLV with tag 06 and length 9 included, so it is copied as it stands and its sizeof,
// 11, goes straight into the length sums.
constexpr std::uint8_t kSignedDataOid[] = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
constexpr std::uint8_t kDataOid[] = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x01};
// Also a finished TLV, with one content byte. A version of 128 or more would set the top bit and
// read as a negative INTEGER.
constexpr std::uint8_t kVersionInteger[] = {0x02, 0x01, _signedData::kVersion};

// Writes one TLV around content produced by body(out, room), which answers
// the bytes written or a status value. With out null only the length is
// computed.
template <typename Body>
std::int32_t wrap(std::uint8_t tag, std::uint32_t contentLen, std::uint8_t* out, std::uint32_t room, Body&& body)
{
    // The answer covers tag, length bytes and content: 200 content bytes need a 3-byte header in
    // DER, so the total is 203.
    const std::int32_t total = QWVDerLength::adjustLen(contentLen, room);
    // The length-only pass ends here, before body is called, so the bodies below can copy without
    // testing their pointer.
    if (total < 0 || !out)
        return total;
    const std::uint32_t header = QWVDerLength::writeHeader(out, tag, contentLen);
    // The body gets exactly the announced content length as its room, not what is left of the
    // caller's buffer.
    const std::int32_t written = body(out + header, static_cast<std::uint32_t>(total) - header);
    if (written < 0)
        return written;
    // The header is already written with contentLen, so a body that wrote another count would
    // leave a length that does not match its content.
    if (header + static_cast<std::uint32_t>(written) != static_cast<std::uint32_t>(total))
        return QWVValue(QWVEncoderCode::LengthMismatch);
    return total;
}

}  // namespace

std::int32_t _signedData::_AddSigner(const std::uint8_t* cert, std::uint32_t certLen, int digestIndex,
                                     const std::uint8_t* signature, std::uint32_t signatureLen)
{
    if (signers_.size() >= kMaxSigners)
        return QWVValue(QWVEncoderCode::TooManySigners);
    // The signer is built in a local object, so a bad certificate, digest or signature leaves
    // signers_ as it was.
    _SignerInfo info;
    if (const std::int32_t r = info.SetCert(cert, certLen))
        return r;
    if (info.SetDigestAlgo(digestIndex) == 0)
        return QWVValue(QWVEncoderCode::BadDigest);
    if (const std::int32_t r = info.SetSigned(signature, signatureLen))
        return r;
    try {
        signers_.push_back(std::move(info));
    } catch (const std::bad_alloc&) {
        return QWVValue(QWVEncoderCode::NoMemory);
    }
    // The first signer gives 1. Success is therefore above 0 and cannot be mistaken for a negative
    // status.
    return static_cast<std::int32_t>(signers_.size());
}

std::int32_t _signedData::SetData(const std::uint8_t* content, std::uint32_t len)
{
    // The old content goes first, so a failed call leaves no content rather than the previous one.
    content_.clear();
    if (!content || len == 0)
        return QWVValue(QWVEncoderCode::NoData);
    try {
        content_.assign(content, content + len);
    } catch (const std::bad_alloc&) {
        return QWVValue(QWVEncoderCode::NoMemoryForData);
    }
    return 0;
}

// Lists the digest values in order of first use, without repeats: signers with values a, b, a give
// a, b. The linear search is enough for at most kMaxSigners entries.
std::vector<std::uint32_t> _signedData::digestSet() const
{
    std::vector<std::uint32_t> bits;
    for (const _SignerInfo& s : signers_) {
        if (std::find(bits.begin(), bits.end(), s.GetDigestAlgo()) == bits.end())
            bits.push_back(s.GetDigestAlgo());
    }
    return bits;
}

std::int32_t _signedData::_EncodeSetDigests(std::uint8_t* out, std::uint32_t room) const
{
    const std::vector<std::uint32_t> bits = digestSet();
    std::uint32_t len = 0;
    for (std::uint32_t bit : bits) {
        const auto der = _SignerInfo::digestIdentifier(bit);
        // Checked while summing, before a byte is written, so the copying loop below can use the
        // identifiers without another test.
        if (der.empty())
            return QWVValue(QWVEncoderCode::BadDigest);
        len += static_cast<std::uint32_t>(der.size());
    }
    return wrap(0x31, len, out, room, [&](std::uint8_t* p, std::uint32_t) {
        std::int32_t n = 0;
        for (std::uint32_t bit : bits) {
            const auto der = _SignerInfo::digestIdentifier(bit);
            std::memcpy(p + n, der.data(), der.size());
            n += static_cast<std::int32_t>(der.size());
        }
        return n;
    });
}

// Writes the inner ContentInfo, working out lengths from the inside. With 100 content bytes the
// OCTET STRING takes 102, the [0] around it 104, the SEQUENCE content 11 + 104 = 115 and the whole
// part 117.
std::int32_t _signedData::_EncodeData(std::uint8_t* out, std::uint32_t room) const
{
    std::uint32_t explicitLen = 0;
    if (!content_.empty()) {
        const std::int32_t octets = QWVDerLength::adjustLen(static_cast<std::uint32_t>(content_.size()), room);
        if (octets < 0)
            return octets;
        explicitLen = static_cast<std::uint32_t>(octets);
    }
    const std::int32_t tagged = QWVDerLength::adjustLen(explicitLen, room);
    if (tagged < 0)
        return tagged;
    const std::uint32_t len = sizeof kDataOid + static_cast<std::uint32_t>(tagged);
    return wrap(0x30, len, out, room, [&](std::uint8_t* p, std::uint32_t left) {
        std::memcpy(p, kDataOid, sizeof kDataOid);
        const std::int32_t n =
            wrap(0xA0, explicitLen, p + sizeof kDataOid, left - sizeof kDataOid, [&](std::uint8_t* q, std::uint32_t r) {
                // Without content explicitLen is 0, so writing nothing matches it and the [0]
                // comes out as A0 00.
                if (content_.empty())
                    return std::int32_t(0);
                return wrap(0x04, static_cast<std::uint32_t>(content_.size()), q, r, [&](std::uint8_t* c, std::uint32_t) {
                    std::memcpy(c, content_.data(), content_.size());
                    return static_cast<std::int32_t>(content_.size());
                });
            });
        return n < 0 ? n : static_cast<std::int32_t>(sizeof kDataOid) + n;
    });
}

std::int32_t _signedData::_EncodeSetCerts(std::uint8_t* out, std::uint32_t room) const
{
    // Summed in 64 bits and compared with room before the cast, so large certificates cannot wrap
    // the total. A certificate shared by two signers counts twice, as the loop below copies it for
    // each of them.
    std::uint64_t len = 0;
    for (const _SignerInfo& s : signers_)
        len += s.cert().cert().size();
    if (len > room)
        return QWVValue(QWVEncoderCode::NoRoom);
    return wrap(0xA0, static_cast<std::uint32_t>(len), out, room, [&](std::uint8_t* p, std::uint32_t left) {
        std::int32_t n = 0;
        for (const _SignerInfo& s : signers_) {
            const std::int32_t w = s.cert()._Encode(p + n, left - static_cast<std::uint32_t>(n));
            if (w < 0)
                return w;
            n += w;
        }
        return n;
    });
}

std::int32_t _signedData::_EncodeSetSigner(std::uint8_t* out, std::uint32_t room) const
{
    std::uint64_t len = 0;
    for (const _SignerInfo& s : signers_) {
        // adjustLen answers the content length alone; the next step adds the signer's own header,
        // as _Encode will write it.
        const std::int32_t content = s.adjustLen(room);
        if (content < 0)
            return content;
        const std::int32_t whole = QWVDerLength::adjustLen(static_cast<std::uint32_t>(content), room);
        if (whole < 0)
            return whole;
        len += static_cast<std::uint32_t>(whole);
    }
    if (len > room)
        return QWVValue(QWVEncoderCode::NoRoom);
    return wrap(0x31, static_cast<std::uint32_t>(len), out, room, [&](std::uint8_t* p, std::uint32_t left) {
        std::int32_t n = 0;
        for (const _SignerInfo& s : signers_) {
            const std::int32_t w = s._Encode(p + n, left - static_cast<std::uint32_t>(n));
            if (w < 0)
                return w;
            n += w;
        }
        return n;
    });
}

std::int32_t _signedData::_Encode(std::uint8_t* out, std::uint32_t room) const
{
    // A null out means length-only to wrap, so it is refused here instead of passing for a
    // successful write.
    if (!out)
        return QWVValue(QWVEncoderCode::NoRoom);
    using Part = std::int32_t (_signedData::*)(std::uint8_t*, std::uint32_t) const;
    // One table drives both passes, which keeps the measured and the written parts in the same
    // order, the one SignedData prescribes after the version.
    const Part parts[] = {&_signedData::_EncodeSetDigests, &_signedData::_EncodeData, &_signedData::_EncodeSetCerts,
                          &_signedData::_EncodeSetSigner};
    std::uint64_t signedLen = sizeof kVersionInteger;
    for (Part part : parts) {
        const std::int32_t n = (this->*part)(nullptr, room);
        if (n < 0)
            return n;
        signedLen += static_cast<std::uint32_t>(n);
    }
    if (signedLen > room)
        return QWVValue(QWVEncoderCode::NoRoom);
    // From here the lengths grow outwards: a signedLen of 1000 gives a SEQUENCE of 1004, a [0] of
    // 1008, an infoLen of 1019 and 1023 bytes in total.
    const std::int32_t signedTlv = QWVDerLength::adjustLen(static_cast<std::uint32_t>(signedLen), room);
    if (signedTlv < 0)
        return signedTlv;
    const std::int32_t explicitTlv = QWVDerLength::adjustLen(static_cast<std::uint32_t>(signedTlv), room);
    if (explicitTlv < 0)
        return explicitTlv;
    const std::uint32_t infoLen = sizeof kSignedDataOid + static_cast<std::uint32_t>(explicitTlv);
    return wrap(0x30, infoLen, out, room, [&](std::uint8_t* p, std::uint32_t left) {
        std::memcpy(p, kSignedDataOid, sizeof kSignedDataOid);
        const std::int32_t n = wrap(
            0xA0, static_cast<std::uint32_t>(signedTlv), p + sizeof kSignedDataOid, left - sizeof kSignedDataOid,
            [&](std::uint8_t* q, std::uint32_t r) {
                return wrap(0x30, static_cast<std::uint32_t>(signedLen), q, r, [&](std::uint8_t* s, std::uint32_t l) {
                    std::memcpy(s, kVersionInteger, sizeof kVersionInteger);
                    std::int32_t at = sizeof kVersionInteger;
                    for (Part part : parts) {
                        // This is the writing pass. Each part starts where the one before it ended
                        // and gets the room that remains.
                        const std::int32_t w = (this->*part)(s + at, l - static_cast<std::uint32_t>(at));
                        if (w < 0)
                            return w;
                        at += w;
                    }
                    return at;
                });
            });
        return n < 0 ? n : static_cast<std::int32_t>(sizeof kSignedDataOid) + n;
    });
}
