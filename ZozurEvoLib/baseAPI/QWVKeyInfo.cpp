/*
 * Reads a key's identity, token information, certificate and public keys, and finds the key pair
 * that belongs to the certificate. SelectTokenInfo asks for the state in one batch and leaves the
 * token file selected, which ReadTokenInfoEx then reads into g_pbTokenInfo. ReadPubInfo follows
 * the directory in that table and collects the certificate, its modulus and the public-key blobs
 * in globals. ReadPublicInfo drives these steps, matches the modulus against the blobs and copies
 * out the pair. Because the results pass through shared globals without a lock, calls must not
 * overlap.
 */
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"

#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"

#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>
#include <mbedtls/x509_crt.h>

#include <algorithm>
#include <cstring>
#include <memory>

// Only the first g_dwTokenInfoSize bytes are valid; ReadPubInfo finds its directory in them.
std::uint8_t g_pbTokenInfo[QWV_TOKEN_INFO_SIZE];
std::uint32_t g_dwTokenInfoSize = 0;
std::uint8_t g_pbCertInfo[QWV_CERT_CAPACITY];
std::uint32_t g_dwCertInfoSize = 0;
// Big-endian, as mbedtls exports it. A length of 0 means that no RSA modulus could be taken from
// the certificate.
std::uint8_t certModulus[QWV_MODULUS_CAPACITY];
std::uint32_t ulCertModulusLen = 0;
// This array, g_dwPubKeyInfoSize and g_bPubKeyIndex run in parallel: entry i of each describes the
// same key pair, valid for i below pubKeyCount.
std::uint8_t g_pbPubkeyInfo[QWV_MAX_KEY_PAIRS][QWV_BLOB_CAPACITY];
std::uint32_t g_dwPubKeyInfoSize[QWV_MAX_KEY_PAIRS];
std::uint8_t g_bPubKeyIndex[QWV_MAX_KEY_PAIRS] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
std::uint32_t pubKeyCount = 0;
// Reference of the key pair matching the certificate; 0xFF while none has been found.
std::uint8_t g_bSignPubKeyIndex = 0xFF;
// Turns a key-pair number from a record into the reference used in commands: number 0 gives 0x02,
// number 3 gives 0x05.
const std::uint8_t HN_RSA_KeyID[QWV_MAX_KEY_PAIRS] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};

namespace {

const std::uint8_t kFile2001[2] = {0x20, 0x01};
const std::uint8_t kFileA001[2] = {0xA0, 0x01};
const std::uint8_t kPinState[2] = {0x11, 0x0B};

// Slot i answers command i of the batch, and its length counts the status word. The slot bytes are
// not initialised, so has() must be asked before reading them.
struct BatchReply {
    std::uint8_t slot[8][QWV_SLOT_SIZE];
    std::uint32_t lens[8] = {};
    std::uint32_t count = 0;

    // The response of slot i holds at least `data` bytes before its status word.
    bool has(std::uint32_t i, std::uint32_t data) const { return i < count && lens[i] >= data + 2; }
};

// Numbers in the token file's directory and in the records are little-endian: bytes 34 12 give
// 0x1234. Lengths in the card's file description are big-endian and are put together where they
// are read.
std::uint32_t le16(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// QWVExchangeBatch into the eight slots of `out`.
std::uint32_t exchangeBatch(const std::uint8_t* batch, std::uint32_t batchLen, BatchReply& out,
                            bool* splitFailed = nullptr)
{
    return QWVExchangeBatch(batch, batchLen, out.slot, out.lens, 8, &out.count, splitFailed);
}

// Succeeds only for a DER certificate with an RSA key whose modulus fits QWV_MODULUS_CAPACITY. The
// certificate is freed on success and failure alike, and outLen is written only on success.
bool modulusOf(const std::uint8_t* der, std::uint32_t len, std::uint8_t* out, std::uint32_t* outLen)
{
    mbedtls_x509_crt crt;
    mbedtls_x509_crt_init(&crt);
    bool ok = mbedtls_x509_crt_parse_der(&crt, der, len) == 0 && mbedtls_pk_get_type(&crt.pk) == MBEDTLS_PK_RSA;
    if (ok) {
        mbedtls_rsa_context* rsa = mbedtls_pk_rsa(crt.pk);
        const std::size_t n = mbedtls_rsa_get_len(rsa);
        ok = n > 0 && n <= QWV_MODULUS_CAPACITY
             && mbedtls_rsa_export_raw(rsa, out, n, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0) == 0;
        if (ok)
            *outLen = static_cast<std::uint32_t>(n);
    }
    mbedtls_x509_crt_free(&crt);
    return ok;
}

}  // namespace

// Reverses in place; a null pointer is ignored.
void InvertBuffer(std::uint8_t* bytes, std::uint32_t len)
{
    if (bytes)
        std::reverse(bytes, bytes + len);
}

// out needs room for 12 bytes and gets no terminating zero. Unlike SelectTokenInfo this answers
// mostly in API codes; only a refused command or malformed batch reply keeps its own value.
std::uint32_t getDeviceID_Multi(std::uint8_t* out, std::uint32_t* len)
{
    if (!out || !len || *len < 12)
        return QWVValue(QWVApiCode::InvalidArgument);
    std::uint8_t batch[QWV_BATCH_CAPACITY];
    std::uint32_t batchLen = 0;
    if (QWVAppendRecord(batch, &batchLen, APDU(0x00, 0xA4, 0x00, 0x00, 2, kFile2001, 0))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x22, 0x00, 0, nullptr, 1))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x02, 0x00, 0, nullptr, 0x20)))
        return QWVValue(QWVApiCode::InvalidArgument);
    BatchReply r;
    bool splitFailed = false;
    const std::uint32_t sw = exchangeBatch(batch, batchLen, r, &splitFailed);
    // A split failure already carries the batch form of the refused command's status, so it is
    // returned as it is. The mapping below is for failures of the exchange itself.
    if (splitFailed)
        return sw;
    if (sw != QWVValue(QWVStatusWord::Ok))
        return QWVValue(sw == QWVValue(QWVLibraryCode::NoDevice) ? QWVApiCode::NoKey
                        : sw == QWVValue(QWVLibraryCode::TimeOut) ? QWVApiCode::TimeOut
                                                                  : QWVApiCode::CommunicationError);
    // The identity is bytes 16 to 27 of the third reply, so at least 28 data bytes must be there.
    if (!r.has(1, 1) || !r.has(2, 28))
        return QWVValue(QWVApiCode::CommunicationError);
    if (r.slot[1][0] == 0)
        return QWVValue(QWVApiCode::LowBattery);
    std::memcpy(out, r.slot[2] + 16, 12);
    *len = 12;
    return 0;
}

// identity must have room for 17 bytes. version may be null. The commands run in this order so
// that file A001 is the selected one when the batch ends, which ReadTokenInfoEx depends on.
std::uint32_t SelectTokenInfo(std::uint8_t* identity, std::uint32_t* identityLen, std::uint32_t* version,
                              std::uint32_t* tokenInfoSize, bool pinLockTest)
{
    if (!identity || !identityLen || !tokenInfoSize)
        return QWVValue(QWVLibraryCode::BadArgument);
    std::uint8_t batch[QWV_BATCH_CAPACITY];
    std::uint32_t batchLen = 0;
    if (QWVAppendRecord(batch, &batchLen, APDU(0x00, 0xA4, 0x00, 0x00, 2, kFile2001, 0))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x22, 0x00, 0, nullptr, 1))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x04, 0x00, 2, kPinState, 0))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x02, 0x00, 0, nullptr, 0x20))
        || QWVAppendRecord(batch, &batchLen, APDU(0x00, 0xA4, 0x00, 0x00, 2, kFileA001, 0)))
        return QWVValue(QWVLibraryCode::EncodeFailed);
    BatchReply r;
    if (const std::uint32_t sw = exchangeBatch(batch, batchLen, r); sw != QWVValue(QWVStatusWord::Ok))
        return sw;
    // Every slot is checked before any is read, even the PIN state when pinLockTest is off. A
    // missing reply is malformed, not a default.
    if (!r.has(1, 1) || !r.has(2, 1) || !r.has(3, 28) || !r.has(4, 2))
        return QWVValue(QWVChannelCode::Malformed);
    if (r.slot[1][0] == 0)
        return QWVValue(QWVLibraryCode::LowBattery);
    // Only the low four bits count: 0x13 passes and 0x10 is reported as locked.
    if (pinLockTest && (r.slot[2][0] & 0x0F) == 0)
        return QWVValue(QWVLibraryCode::PinLocked);
    // Clearing 17 bytes and copying 12 leaves the identity terminated, so it can also be used as a
    // C string.
    std::memset(identity, 0, 17);
    std::memcpy(identity, r.slot[3] + 16, 12);
    *identityLen = 12;
    // Read from the end, with the status word in the last two bytes. For a reply ending 85 02 00
    // 07 80 02 04 00 90 00, the version is 0x0007 and the size 0x0400, or 1024. The two bytes
    // before the size are not examined. Without the 85 02 tag, *version keeps the caller's value.
    const std::uint8_t* fci = r.slot[4];
    const std::uint32_t l = r.lens[4];
    if (l >= 10 && fci[l - 10] == 0x85 && fci[l - 9] == 0x02 && version)
        *version = (std::uint32_t(fci[l - 8]) << 8) | fci[l - 7];
    *tokenInfoSize = (std::uint32_t(fci[l - 4]) << 8) | fci[l - 3];
    return 0;
}

// dest must hold length bytes. With selectFirst false the read goes to whichever file is selected
// on the key, and fileId is not used.
std::uint32_t cmdReadBinary(std::uint16_t fileId, std::uint8_t* dest, std::uint32_t offset, std::uint32_t length,
                            bool selectFirst)
{
    // Keeps offset + length within 0xFFFF, so each position fits the two parameter bytes; the
    // subtraction cannot wrap because offset is tested first.
    if (!dest || offset > 0xFFFF || length > 0xFFFF - offset)
        return QWVValue(QWVLibraryCode::BadArgument);
    std::uint32_t at = 0;
    if (selectFirst) {
        // Selecting and reading the first piece in one batch saves an exchange; the loop below
        // fetches what is left.
        const std::uint8_t fid[2] = {std::uint8_t(fileId >> 8), std::uint8_t(fileId)};
        const std::uint32_t first = std::min(length, QWV_FIRST_READ);
        std::uint8_t batch[QWV_BATCH_CAPACITY];
        std::uint32_t batchLen = 0;
        if (QWVAppendRecord(batch, &batchLen, APDU(0x00, 0xA4, 0x00, 0x00, 2, fid, 0))
            || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xB0, offset >> 8, offset & 0xFF, 0, nullptr, first)))
            return QWVValue(QWVLibraryCode::EncodeFailed);
        BatchReply r;
        if (const std::uint32_t sw = exchangeBatch(batch, batchLen, r); sw != QWVValue(QWVStatusWord::Ok))
            return sw;
        // A piece shorter or longer than asked would leave a hole or overrun.
        if (r.count < 2 || r.lens[1] - 2 != first)
            return QWVValue(QWVChannelCode::Malformed);
        std::memcpy(dest, r.slot[1], first);
        at = first;
    }
    while (at < length) {
        const std::uint32_t piece = std::min(length - at, QWV_READ_PIECE);
        // The position is split over P1 and P2: 0x0234 travels as 02 and 34.
        const std::uint32_t pos = offset + at;
        std::uint32_t got = piece;
        const std::uint32_t sw = im_TransmitAPDU(APDU(0x80, 0xB0, pos >> 8, pos & 0xFF, 0, nullptr, piece), dest + at,
                                                 &got, 0);
        // A refusal gets the single-command base, so 0x6A82 is returned as 0x60026A82, while
        // transport and library values pass unchanged.
        if (sw != QWVValue(QWVStatusWord::Ok))
            return QWVSingleFailure(sw);
        if (got != piece)
            return QWVValue(QWVChannelCode::Malformed);
        at += piece;
    }
    return 0;
}

// Needs A001 selected already. The size is recorded before the read, so the table may be used only
// when this returns 0.
std::uint32_t ReadTokenInfoEx(std::uint32_t size)
{
    if (size > QWV_TOKEN_INFO_SIZE)
        return QWVValue(QWVLibraryCode::BadArgument);
    std::memset(g_pbTokenInfo, 0, sizeof g_pbTokenInfo);
    g_dwTokenInfoSize = size;
    return cmdReadBinary(0xA001, g_pbTokenInfo, 0, size, false);
}

// Works from g_pbTokenInfo and g_dwTokenInfoSize. Each directory entry names an area of file A002,
// and each area yields at most one certificate or one public key. A certificate from a later area
// replaces an earlier one. The caller clears the certificate globals; only pubKeyCount is reset
// here.
std::uint32_t ReadPubInfo()
{
    pubKeyCount = 0;
    auto area = std::make_unique<std::uint8_t[]>(QWV_AREA_BUFFER);
    bool first = true;
    for (std::uint32_t e = 0; e < QWV_DIRECTORY_ENTRIES; ++e) {
        const std::uint32_t at = QWV_TOKEN_SETTINGS + 4 * e;
        // A short table simply has fewer entries; the scan does not go past its valid bytes.
        if (at + 4 > g_dwTokenInfoSize)
            break;
        const std::uint32_t offset = le16(g_pbTokenInfo + at);
        const std::uint32_t size = le16(g_pbTokenInfo + at + 2);
        if (size == 0)
            continue;
        if (size > QWV_AREA_BUFFER)
            return QWVValue(QWVLibraryCode::ReplyTooLarge);
        std::memset(area.get(), 0, size);
        // Selects A002 only for the first area. Later reads can omit it because the key-export
        // command between them is not a select.
        if (const std::uint32_t r = cmdReadBinary(0xA002, area.get(), offset, size, first))
            return r;
        first = false;

        const std::uint8_t* a = area.get();
        std::uint32_t kind = 0;
        int restarts = 0;
        // Records start after the first two bytes of the area. Each is a 4-byte tag, a 4-byte
        // length and the value.
        std::uint32_t pos = 2;
        bool done = false;
        while (!done && pos + 8 <= size) {
            const std::uint32_t tag = le32(a + pos);
            const std::uint32_t len = le32(a + pos + 4);
            pos += 8;
            // pos is at most size here, so the subtraction cannot wrap, whereas pos + len could
            // with a huge length.
            if (len > size - pos)
                break;  // a record running past its area ends the area
            const std::uint8_t* value = a + pos;
            pos += len;
            // Empty records are skipped, which also guarantees that value[0] exists further down.
            if (len == 0)
                continue;
            // Until a marker has set the kind, other records are passed over. Kind 1 looks for a
            // certificate, kind 2 for a key pair.
            if (kind == 0) {
                if (tag == 0 && len >= 4 && (le32(value) == 1 || le32(value) == 2)) {
                    // A marker after a record restarts the scan; once is enough
                    // to find records placed before it.
                    kind = le32(value);
                    // The counter allows two restarts per area. Since kind can fall back to 0
                    // below and meet the same marker again, a scan without this limit might not
                    // end.
                    if (restarts++ < 2)
                        pos = 2;
                }
                continue;
            }
            if (kind == 2 && tag == 0x80455054) {
                // The number indexes HN_RSA_KeyID and the count indexes the result arrays, so both
                // must stay below QWV_MAX_KEY_PAIRS. Otherwise the scan goes back to looking for a
                // marker.
                if (value[0] >= QWV_MAX_KEY_PAIRS || pubKeyCount >= QWV_MAX_KEY_PAIRS) {
                    kind = 0;
                    continue;
                }
                const std::uint8_t ref = HN_RSA_KeyID[value[0]];
                std::uint8_t blob[QWV_BLOB_CAPACITY];
                // Capacity on the way in; im_Transmit puts the length without the status word in
                // its place.
                std::uint32_t blobLen = 500;
                const std::uint32_t sw = im_TransmitAPDU(APDU(0x80, 0xE6, 0x2B, ref, 0, nullptr, 0), blob, &blobLen, 0);
                if (sw == QWVValue(QWVStatusWord::Ok)) {
                    std::memcpy(g_pbPubkeyInfo[pubKeyCount], blob, blobLen);
                    g_dwPubKeyInfoSize[pubKeyCount] = blobLen;
                    g_bPubKeyIndex[pubKeyCount] = ref;
                    ++pubKeyCount;
                    done = true;
                } else if (!QWVIsStatusWord(sw)) {
                    return sw;  // the exchange itself failed: no guess about the key pairs
                } else {
                    // The key refused this reference, so the pair is left out and the scan looks
                    // for the next marker.
                    kind = 0;
                }
            } else if (kind == 1 && tag == 0x11) {
                const std::uint32_t copy = std::min(len, QWV_CERT_CAPACITY);
                std::memcpy(g_pbCertInfo, value, copy);
                // The record may be longer than the certificate, so the DER header gives the real
                // end: 30 82 03 10 means 784 + 4 = 788 bytes. Other headers keep the copied
                // length, and the result never exceeds what was copied.
                std::uint32_t certLen = copy;
                if (copy >= 3 && value[0] == 0x30 && value[1] == 0x81)
                    certLen = std::uint32_t(value[2]) + 3;
                else if (copy >= 4 && value[0] == 0x30 && value[1] == 0x82)
                    certLen = ((std::uint32_t(value[2]) << 8) | value[3]) + 4;
                g_dwCertInfoSize = std::min(certLen, copy);
                if (!modulusOf(g_pbCertInfo, g_dwCertInfoSize, certModulus, &ulCertModulusLen))
                    ulCertModulusLen = 0;
                done = true;
            }
        }
    }
    return 0;
}

// With tokenInfo null the table is read from the key first, otherwise the given one is used. The
// three length and capacity pointers may not be null; on ReplyTooLarge from the copy steps, the
// length concerned holds the size needed.
std::uint32_t ReadPublicInfo(const std::uint8_t* tokenInfo, std::uint32_t tokenInfoSize, std::uint8_t* cert,
                             std::uint32_t* certLen, std::uint8_t* blob, std::uint32_t* blobLen,
                             std::uint8_t* keyReference, std::uint32_t* modulusLen)
{
    if (!cert || !certLen || !blob || !blobLen || !keyReference || !modulusLen)
        return QWVValue(QWVLibraryCode::BadArgument);
    if (tokenInfo) {
        if (tokenInfoSize > QWV_TOKEN_INFO_SIZE)
            return QWVValue(QWVLibraryCode::BadArgument);
        // The table is cleared before the copy, so tokenInfo must not point into g_pbTokenInfo.
        std::memset(g_pbTokenInfo, 0, sizeof g_pbTokenInfo);
        std::memcpy(g_pbTokenInfo, tokenInfo, tokenInfoSize);
        g_dwTokenInfoSize = tokenInfoSize;
    } else {
        std::uint8_t identity[17];
        std::uint32_t identityLen = 0;
        std::uint32_t size = 0;
        if (const std::uint32_t r = SelectTokenInfo(identity, &identityLen, nullptr, &size, false))
            return r;
        if (ReadTokenInfoEx(size) != 0)
            return QWVValue(QWVApiCode::CommunicationError);
    }

    // Drops what an earlier call or another key left behind, so that an absent certificate shows
    // as size 0.
    g_dwCertInfoSize = 0;
    ulCertModulusLen = 0;
    std::memset(g_pbCertInfo, 0, sizeof g_pbCertInfo);
    std::memset(g_pbPubkeyInfo, 0, sizeof g_pbPubkeyInfo);
    std::memset(g_dwPubKeyInfoSize, 0, sizeof g_dwPubKeyInfoSize);
    std::memset(g_bPubKeyIndex, 0xFF, sizeof g_bPubKeyIndex);
    g_bSignPubKeyIndex = 0xFF;

    if (const std::uint32_t r = ReadPubInfo())
        return r;
    if (g_dwCertInfoSize == 0)
        return QWVValue(QWVLibraryCode::NoCertificate);
    if (*certLen < g_dwCertInfoSize) {
        *certLen = g_dwCertInfoSize;
        return QWVValue(QWVLibraryCode::ReplyTooLarge);
    }
    std::memcpy(cert, g_pbCertInfo, g_dwCertInfoSize);
    *certLen = g_dwCertInfoSize;

    // A certificate without a usable RSA modulus cannot be matched to a key pair.
    if (ulCertModulusLen == 0)
        return QWVValue(QWVLibraryCode::NoCertificate);
    for (std::uint32_t i = 0; i < QWV_MAX_KEY_PAIRS && i < pubKeyCount; ++i) {
        const std::uint32_t n = g_dwPubKeyInfoSize[i];
        // A blob shorter than the modulus cannot contain it, and the comparison below would read
        // past its bytes.
        if (n < ulCertModulusLen)
            continue;
        std::uint8_t reversed[QWV_BLOB_CAPACITY];
        std::memcpy(reversed, g_pbPubkeyInfo[i], n);
        // The blob ends with the modulus in little-endian order. Reversing the whole blob brings
        // it to the front in big-endian order, where it can be compared with certModulus: a tail
        // of 03 02 01 becomes a start of 01 02 03.
        InvertBuffer(reversed, n);
        if (std::memcmp(reversed, certModulus, ulCertModulusLen) != 0)
            continue;
        if (*blobLen < n) {
            *blobLen = n;
            return QWVValue(QWVLibraryCode::ReplyTooLarge);
        }
        // The blob is handed out in the key's own byte order; only the working copy was reversed.
        std::memcpy(blob, g_pbPubkeyInfo[i], n);
        *blobLen = n;
        *keyReference = g_bPubKeyIndex[i];
        *modulusLen = ulCertModulusLen;
        g_bSignPubKeyIndex = g_bPubKeyIndex[i];
        return 0;
    }
    // The certificate is on the key but no exported public key matches it, which callers see as
    // having no certificate.
    return QWVValue(QWVLibraryCode::NoCertificate);
}
