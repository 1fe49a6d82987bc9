/*
 * Fetches the key's PIN state, PIN-encryption key and challenge, and sends masked, enciphered PINs
 * for verification or change. The blob and challenge that PINInfoInit returns go back to the
 * caller, who passes them to VerifyPIN or ChangePIN. Both build their 128-byte block in XuShiPwd,
 * which loads the blob through MakeAuthKey. pinAnswer then turns the key's reply into a result
 * and, if the key asks for a button press, waits for it. After a change, ChangePIN also rereads
 * the token information into the process-wide g_pbTokenInfo and clears one flag in it on the key.
 */
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"

#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVRsaPublicKey.h"
#include "ZozurEvoLib/baseAPI/QWVStatusTable.h"

#include <mbedtls/platform_util.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const std::uint8_t kFile2001[2] = {0x20, 0x01};
const std::uint8_t kPinState[2] = {0x11, 0x0B};
// The flag word takes bytes 74 to 77, inside the 114 bytes that ChangePIN writes back. The flag is
// bit 19, which is bit 3 of byte 76.
constexpr std::uint32_t kFlagWordAt = 74;
constexpr std::uint32_t kPinFlag = 0x80000;

// The mapping of a key-press wait after VERIFY or CHANGE answered 90 01.
std::uint32_t afterPress(std::uint32_t wait)
{
    if (wait == 0)
        return 0;
    // The two library values get the API's own codes. Other values are read as status words, and
    // those without a case below go back unchanged.
    if (wait == QWVValue(QWVLibraryCode::Cancelled))
        return QWVValue(QWVApiCode::Cancelled);
    if (wait == QWVValue(QWVLibraryCode::TimeOut))
        return QWVValue(QWVApiCode::TimeOut);
    switch (QWVStatusTable::read(wait).meaning) {
    case QWVStatusMeaning::Success:
    // A wait that itself ends in an awaiting-press status counts as done here; it does not start a
    // second wait.
    case QWVStatusMeaning::AwaitingPress:
        return 0;
    case QWVStatusMeaning::PinLocked:
        return QWVValue(QWVApiCode::PinLocked);
    default:
        return wait;
    }
}

// The answer to VERIFY or CHANGE. Other status words (63 Cx above all) pass
// up unchanged; the callers turn them into tries.
std::uint32_t pinAnswer(std::uint32_t sw, bool change)
{
    switch (QWVStatusTable::read(sw).meaning) {
    case QWVStatusMeaning::Success:
        return 0;
    case QWVStatusMeaning::AwaitingPress:
        // The command's own status is not the verdict yet, so the outcome of the wait replaces it.
        return afterPress(WaitingForKeyDown());
    case QWVStatusMeaning::PinLocked:
        return QWVValue(QWVApiCode::PinLocked);
    case QWVStatusMeaning::PinChangeRefused:
        // This meaning is translated for a change only. VERIFY hands the raw status word up.
        return change ? QWVValue(QWVLibraryCode::PinChangeRefused) : sw;
    default:
        return sw;
    }
}

}  // namespace

// Orientation may be null here because the full form requires it only when withOrientation is
// true.
std::uint32_t PINInfoInit(std::uint8_t* tries, std::uint8_t* blob, std::uint32_t* blobLen, std::uint8_t* challenge,
                          std::uint32_t* challengeLen)
{
    return PINInfoInit(tries, nullptr, blob, blobLen, challenge, challengeLen, false);
}

std::uint32_t PINInfoInit(std::uint8_t* tries, std::uint8_t* orientation, std::uint8_t* blob, std::uint32_t* blobLen,
                          std::uint8_t* challenge, std::uint32_t* challengeLen, bool withOrientation)
{
    if (!tries || !blob || !blobLen || !challenge || !challengeLen || (withOrientation && !orientation))
        return QWVValue(QWVLibraryCode::BadArgument);
    std::uint8_t batch[QWV_BATCH_CAPACITY];
    std::uint32_t batchLen = 0;
    // The order of these records fixes the slot numbers read below: slot 0 answers the file
    // selection, slot 1 the battery query and slot 2 the PIN state. A record added or moved here
    // shifts them.
    if (QWVAppendRecord(batch, &batchLen, APDU(0x00, 0xA4, 0x00, 0x00, 2, kFile2001, 0))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x22, 0x00, 0, nullptr, 1))
        || QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x04, 0x00, 2, kPinState, 0)))
        return QWVValue(QWVLibraryCode::EncodeFailed);
    if (withOrientation && QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x25, 0x01, 0, nullptr, 1)))
        return QWVValue(QWVApiCode::OperationFailed);
    if (QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xE6, 0x2F, 0x01, 0, nullptr, 0))
        || QWVAppendRecord(batch, &batchLen, APDU(0x00, 0x84, 0x00, 0x00, 0, nullptr, 8)))
        return QWVValue(QWVLibraryCode::EncodeFailed);

    std::uint8_t slot[6][QWV_SLOT_SIZE];
    std::uint32_t lens[6] = {};
    std::uint32_t count = 0;
    if (const std::uint32_t sw = QWVExchangeBatch(batch, batchLen, slot, lens, 6, &count); sw != QWVValue(QWVStatusWord::Ok))
        return sw;
    // The optional record sits before the key blob and pushes the last two replies back by one.
    // Without it the blob is in slot 3, the challenge in slot 4 and count must be 5; with it they
    // are in 4 and 5, and count must be 6.
    const std::uint32_t keySlot = withOrientation ? 4 : 3;
    const std::uint32_t challengeSlot = keySlot + 1;
    // Each reply ends in its two status bytes, so three bytes is the least that carries one byte
    // of data.
    if (count != challengeSlot + 1 || lens[1] < 3 || lens[2] < 3 || (withOrientation && lens[3] < 3))
        return QWVValue(QWVChannelCode::Malformed);
    if (slot[1][0] == 0)
        return QWVValue(QWVLibraryCode::LowBattery);
    const std::uint32_t keyLen = lens[keySlot] - 2;
    const std::uint32_t chLen = lens[challengeSlot] - 2;
    // Both capacities are checked before the first output is written, so a failed call leaves the
    // caller's tries, orientation, blob and challenge as they were.
    if (keyLen > *blobLen || chLen > *challengeLen)
        return QWVValue(QWVLibraryCode::ReplyTooLarge);
    *tries = slot[2][0] & 0x0F;
    if (withOrientation)
        *orientation = slot[3][0];
    std::memcpy(blob, slot[keySlot], keyLen);
    *blobLen = keyLen;
    std::memcpy(challenge, slot[challengeSlot], chLen);
    *challengeLen = chLen;
    return 0;
}

// Reads the blob as one byte that is not examined, the exponent length e, the exponent, two
// skipped bytes, a big-endian modulus length n and the modulus. With e = 3 and n = 128 the length
// is in bytes 7 and 8, the modulus starts at byte 9, and the blob needs at least 137 bytes.
int MakeAuthKey(QWVRsaPublicKey& key, const std::uint8_t* blob, std::uint32_t blobLen)
{
    if (!blob || blobLen < 6)
        return 0;
    const std::uint32_t e = blob[1];
    // Passing this test also makes the two length bytes at 4 + e and 5 + e readable.
    if (e == 0 || 6 + e > blobLen)
        return 0;
    const std::uint32_t n = (std::uint32_t(blob[4 + e]) << 8) | blob[5 + e];
    if (n == 0 || 6 + e + n > blobLen)
        return 0;
    std::vector<std::uint8_t> exponent(blob + 2, blob + 2 + e);
    std::vector<std::uint8_t> modulus(blob + 6 + e, blob + 6 + e + n);
    // The blob holds both numbers with the least significant byte first, while load expects them
    // big-endian.
    std::reverse(exponent.begin(), exponent.end());
    std::reverse(modulus.begin(), modulus.end());
    return key.load(modulus.data(), n, exponent.data(), e) ? 1 : 0;
}

std::uint32_t XuShiPwd(const std::uint8_t* text, std::uint32_t textLen, std::uint8_t* out, std::uint32_t* outLen,
                       const std::uint8_t* challenge, std::uint32_t challengeLen, const std::uint8_t* blob,
                       std::uint32_t blobLen)
{
    if (!text || !out || !outLen || *outLen < QWV_PIN_BLOCK)
        return QWVValue(QWVLibraryCode::BadArgument);
    // 00 01, at least eight FF bytes, 00, the masked text.
    if (textLen == 0 || textLen > QWV_PIN_BLOCK - 11)
        return QWVValue(QWVLibraryCode::BadArgument);
    QWVRsaPublicKey key;
    if (!MakeAuthKey(key, blob, blobLen) || key.size() != QWV_PIN_BLOCK)
        return QWVValue(QWVApiCode::CommunicationError);
    // The exact length also keeps the modulo in the masking loop away from zero.
    if (!challenge || challengeLen != QWV_CHALLENGE_SIZE)
        return QWVValue(QWVApiCode::CommunicationError);
    std::uint8_t block[QWV_PIN_BLOCK];
    std::memset(block, 0xFF, sizeof block);
    block[0] = 0x00;
    block[1] = 0x01;
    // The text is right-aligned. Six bytes start at 122, with the 00 separator at 121 and FF from
    // 2 to 120. The longest text, 117 bytes, starts at 11 and leaves exactly eight FF bytes.
    const std::uint32_t at = QWV_PIN_BLOCK - textLen;
    block[at - 1] = 0x00;
    // The padding is constant, so without this mask the same PIN would give the same enciphered
    // block each time. The challenge repeats every eight bytes of text.
    for (std::uint32_t i = 0; i < textLen; ++i)
        block[at + i] = text[i] ^ challenge[i % challengeLen];
    const int r = key.publicRaw(block, out);
    // Wiped before the result is tested, so the failure path leaves no masked PIN on the stack
    // either.
    mbedtls_platform_zeroize(block, sizeof block);
    if (r != 0)
        return QWVValue(QWVLibraryCode::CryptoFailed);
    *outLen = QWV_PIN_BLOCK;
    return 0;
}

std::uint32_t VerifyPIN(const std::uint8_t* pin, std::uint32_t pinLen, const std::uint8_t* blob, std::uint32_t blobLen,
                        const std::uint8_t* challenge, std::uint32_t challengeLen)
{
    std::uint8_t block[QWV_PIN_BLOCK];
    std::uint32_t blockLen = sizeof block;
    // A PIN or key that cannot be used ends here, before a command reaches the key and can cost a
    // try.
    if (const std::uint32_t r = XuShiPwd(pin, pinLen, block, &blockLen, challenge, challengeLen, blob, blobLen))
        return r;
    return pinAnswer(im_TransmitAPDU(APDU(0x00, 0x20, 0x0B, 0x11, QWV_PIN_BLOCK, block, 0), nullptr, nullptr, 0),
                     false);
}

std::uint32_t cmdChangeUserPIN(const std::uint8_t* oldPin, std::uint32_t oldLen, const std::uint8_t* newPin,
                               std::uint32_t newLen, const std::uint8_t* challenge, std::uint32_t challengeLen,
                               const std::uint8_t* blob, std::uint32_t blobLen)
{
    // Limiting each length to 255 first keeps the sum from wrapping and lets each fit its one-byte
    // prefix. Together the two PINs may take 115 bytes.
    if (!oldPin || !newPin || oldLen > 0xFF || newLen > 0xFF || oldLen + newLen + 2 > QWV_PIN_BLOCK - 11)
        return QWVValue(QWVLibraryCode::BadArgument);
    std::uint8_t text[QWV_PIN_BLOCK];
    std::uint32_t n = 0;
    // The text is old length, old PIN, new length, new PIN. Two six-character PINs give 06, six
    // bytes, 06, six bytes, which is 14 in all.
    text[n++] = static_cast<std::uint8_t>(oldLen);
    std::memcpy(text + n, oldPin, oldLen);
    n += oldLen;
    text[n++] = static_cast<std::uint8_t>(newLen);
    std::memcpy(text + n, newPin, newLen);
    n += newLen;
    std::uint8_t block[QWV_PIN_BLOCK];
    std::uint32_t blockLen = sizeof block;
    const std::uint32_t r = XuShiPwd(text, n, block, &blockLen, challenge, challengeLen, blob, blobLen);
    mbedtls_platform_zeroize(text, sizeof text);
    if (r != 0)
        return r;
    return pinAnswer(im_TransmitAPDU(APDU(0x00, 0x24, 0x0B, 0x11, QWV_PIN_BLOCK, block, 0), nullptr, nullptr, 0),
                     true);
}

// The PIN change comes first and the flag update second. An error from the later steps therefore
// does not mean that the old PIN still applies.
std::uint32_t ChangePIN(const std::uint8_t* oldPin, std::uint32_t oldLen, const std::uint8_t* newPin,
                        std::uint32_t newLen, const std::uint8_t* blob, std::uint32_t blobLen,
                        const std::uint8_t* challenge, std::uint32_t challengeLen)
{
    if (const std::uint32_t r = cmdChangeUserPIN(oldPin, oldLen, newPin, newLen, challenge, challengeLen, blob, blobLen))
        return r;
    std::uint8_t identity[17];
    std::uint32_t identityLen = 0;
    std::uint32_t size = 0;
    // Without the file's size the write-back would work on an unknown buffer.
    if (SelectTokenInfo(identity, &identityLen, nullptr, &size, false) != 0)
        return QWVValue(QWVApiCode::CommunicationError);
    // The write-back sends the first 114 bytes of the global buffer, so at least that many must
    // have been read.
    if (ReadTokenInfoEx(size) != 0 || g_dwTokenInfoSize < QWV_TOKEN_SETTINGS)
        return QWVValue(QWVApiCode::CommunicationError);
    std::uint8_t* word = g_pbTokenInfo + kFlagWordAt;
    const std::uint32_t flags = std::uint32_t(word[0]) | (std::uint32_t(word[1]) << 8) | (std::uint32_t(word[2]) << 16)
                                | (std::uint32_t(word[3]) << 24);
    if (!(flags & kPinFlag))
        return 0;
    const std::uint32_t cleared = flags & ~kPinFlag;
    for (int i = 0; i < 4; ++i)
        word[i] = static_cast<std::uint8_t>(cleared >> (8 * i));
    // The length stops where the directory begins, so the directory is not part of the write.
    const std::uint32_t sw =
        im_TransmitAPDU(APDU(0x80, 0xD6, 0x00, 0x00, QWV_TOKEN_SETTINGS, g_pbTokenInfo, 0), nullptr, nullptr, 0);
    switch (QWVStatusTable::read(sw).meaning) {
    case QWVStatusMeaning::Success:
        return 0;
    case QWVStatusMeaning::PinChangeRefused:
        return QWVValue(QWVLibraryCode::PinChangeRefused);
    default:
        return QWVValue(QWVLibraryCode::Refused);
    }
}
