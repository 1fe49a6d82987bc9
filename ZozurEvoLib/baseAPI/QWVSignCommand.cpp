/*
 * Has the key sign a message and brings the signature back. Sign checks its arguments, packs the
 * preparation, the MSE and message data into a batch, and sends it either with the PSO in one
 * exchange or as the start of a chain of pieces. exchange runs a batch that ends in the PSO;
 * finish takes the resulting status, waits for the press if the key asks for one, and fetches the
 * signature. The PSO's status must reach finish unchanged, since it decides whether to wait before
 * the fetch.
 */
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"

#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVStatusTable.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"

#include <algorithm>

namespace {

const std::uint8_t kPrepare[1] = {0x04};

// A batch that ends in the PSO. Its status is the PSO's, but a piece the key
// refused before it would have the key sign some other message: every
// response before the PSO must have succeeded as well.
std::uint32_t exchange(const std::uint8_t* batch, std::uint32_t batchLen)
{
    std::uint8_t reply[QWV_TRANSMIT_REPLY];
    std::uint32_t replyLen = sizeof reply;
    const std::uint32_t sw = im_Transmit(batch, batchLen, reply, &replyLen, 0, true);
    // Both success words go on to the parse, and sw is returned as it came, because finish must
    // still tell 90 01 from 90 00.
    if (sw != QWVValue(QWVStatusWord::Ok) && sw != QWVValue(QWVStatusWord::OkAwaitingPress))
        return sw;
    // Four slots fit the fullest batch sent here: preparation, MSE, a single piece and the PSO.
    // The last batch of a long message fills only two.
    std::uint8_t slot[4][QWV_SLOT_SIZE];
    std::uint32_t lens[4] = {};
    std::uint32_t count = 0;
    if (const std::uint32_t parse = parseMultiAPDU(slot, lens, 4, &count, reply, replyLen))
        return QWVBatchFailure(parse);
    return sw;
}

// Final step: the confirmation on the key, then the signature itself.
std::uint32_t finish(std::uint32_t sw, std::uint32_t modulusLen, std::uint8_t* signature, std::uint32_t* signatureLen)
{
    if (sw == QWVValue(QWVStatusWord::OkAwaitingPress)) {
        QWVSignUi::callShowSignView();
        const std::uint32_t wait = WaitingForKeyDown();
        // The view is hidden before the wait's result is looked at, so it also goes away when the
        // wait fails.
        QWVSignUi::callHideSignView();
        if (wait != 0)
            return wait;
    } else if (sw != QWVValue(QWVStatusWord::Ok)) {
        return QWVSingleFailure(sw);
    }
    // A key that asked no confirmation (90 00) is asked for the signature as
    // well: an empty signature is no success.
    std::uint8_t reply[QWV_SIGNATURE_CAPACITY];
    std::uint32_t replyLen = sizeof reply;
    const std::uint32_t fetched = im_TransmitAPDU(APDU(0x80, 0x38, 0x00, 0x00, 0, nullptr, 0), reply, &replyLen, 0);
    if (fetched != QWVValue(QWVStatusWord::Ok))
        return QWVSingleFailure(fetched);
    // A raw RSA signature is as long as its modulus, so any other length is refused before the
    // caller's buffer is touched.
    if (replyLen != modulusLen)
        return QWVValue(QWVChannelCode::Malformed);
    // With room for 100 bytes and a 128-byte signature, the caller gets ReplyTooLarge and 128 as
    // the length. The key has signed by then, so another try runs the whole command again.
    if (*signatureLen < replyLen) {
        *signatureLen = replyLen;
        return QWVValue(QWVLibraryCode::ReplyTooLarge);
    }
    std::copy(reply, reply + replyLen, signature);
    *signatureLen = replyLen;
    return 0;
}

}  // namespace

std::uint32_t Sign(const _PUBLIC_INFO_ST* info, const std::uint8_t* message, std::uint32_t messageLen, int kind,
                   std::uint8_t* signature, std::uint32_t* signatureLen)
{
    if (!info || kind != QWV_SIGN_KIND || !signature || !signatureLen || (!message && messageLen))
        return QWVValue(QWVLibraryCode::BadArgument);
    // Only 1,024- and 2,048-bit key pairs have a settled Le for the PSO.
    if ((info->modulusLen != 128 && info->modulusLen != 256) || info->keyIndex < 0x02 || info->keyIndex > 0x09)
        return QWVValue(QWVLibraryCode::BadArgument);
    // Two tag-length-value items: 80 with the one-byte algorithm reference 12, and 84 with a
    // two-byte private key reference built from keyIndex.
    const std::uint8_t mse[7] = {0x80, 0x01, 0x12, 0x84, 0x02, info->keyIndex, 0x23};
    const APDU pso(0x00, 0x2A, 0x9E, 0x00, 0, nullptr, info->modulusLen);

    std::uint8_t batch[QWV_BATCH_CAPACITY];
    std::uint32_t batchLen = 0;
    if (QWVAppendRecord(batch, &batchLen, APDU(0x80, 0xFC, 0x19, 0x00, 1, kPrepare, 0))
        || QWVAppendRecord(batch, &batchLen, APDU(0x00, 0x22, 0x41, 0xB6, 7, mse, 0)))
        return QWVValue(QWVLibraryCode::EncodeFailed);

    // An empty message also takes this path, as a piece of length zero, and its pointer may be
    // null.
    if (messageLen <= QWV_SIGN_PIECE) {
        if (QWVAppendRecord(batch, &batchLen, APDU(0x00, 0x2A, 0x90, 0x80, messageLen, message, 0))
            || QWVAppendRecord(batch, &batchLen, pso))
            return QWVValue(QWVLibraryCode::EncodeFailed);
        return finish(exchange(batch, batchLen), info->modulusLen, signature, signatureLen);
    }

    // Whole pieces are chained (class 10); the first travels with the preparation.
    if (QWVAppendRecord(batch, &batchLen, APDU(0x10, 0x2A, 0x90, 0x80, QWV_SIGN_PIECE, message, 0)))
        return QWVValue(QWVLibraryCode::EncodeFailed);
    {
        std::uint8_t slot[3][QWV_SLOT_SIZE];
        std::uint32_t lens[3] = {};
        std::uint32_t count = 0;
        // No PSO is in this batch, so no press can be due yet and only 90 00 lets the chain go on.
        if (const std::uint32_t sw = QWVExchangeBatch(batch, batchLen, slot, lens, 3, &count); sw != QWVValue(QWVStatusWord::Ok))
            return sw;
    }
    std::uint32_t at = QWV_SIGN_PIECE;
    // The message is longer than one piece here and at moves only by whole pieces that are left,
    // so the subtraction cannot wrap. With 1,000 bytes, the loop sends one more piece (550 left),
    // then stops with 100 left.
    while (messageLen - at >= QWV_SIGN_PIECE) {
        const std::uint32_t sw =
            im_TransmitAPDU(APDU(0x10, 0x2A, 0x90, 0x80, QWV_SIGN_PIECE, message + at, 0), nullptr, nullptr, 0);
        // Only plain success continues the chain; 90 01 has a meaning of its own and so ends in
        // the default branch.
        switch (QWVStatusTable::read(sw).meaning) {
        case QWVStatusMeaning::Success: break;
        case QWVStatusMeaning::WrongData: return QWVValue(QWVStatusWord::WrongData);
        case QWVStatusMeaning::NotAStatusWord: return sw;
        default: return QWVValue(QWVLibraryCode::Refused);
        }
        at += QWV_SIGN_PIECE;
    }
    // With 900 bytes nothing is left after two pieces, so the PSO goes out alone.
    if (at == messageLen)
        return finish(im_TransmitAPDU(pso, nullptr, nullptr, 0), info->modulusLen, signature, signatureLen);
    // The buffer is used again from its start, or the first batch's records would be sent twice.
    // Class 00 marks the remainder as the end of the chain.
    batchLen = 0;
    if (QWVAppendRecord(batch, &batchLen, APDU(0x00, 0x2A, 0x90, 0x80, messageLen - at, message + at, 0))
        || QWVAppendRecord(batch, &batchLen, pso))
        return QWVValue(QWVLibraryCode::EncodeFailed);
    return finish(exchange(batch, batchLen), info->modulusLen, signature, signatureLen);
}
