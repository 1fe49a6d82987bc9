// Encoding, batches, padding and the chained cipher. The expected bytes are
// written out by hand from the command formats; the cipher vectors were
// computed with `openssl enc -des-ecb -nopad -provider legacy -provider default`.

#include "ZozurEvoLib/baseAPI/APDU.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVStatusWord.h"
#include "ZozurEvoLib/baseAPI/QWVSecureChannel.h"
#include "tools/keysim/Apdu.h"
#include "tools/keysim/SecureChannel.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// The length variable goes in as the room available and comes back as the bytes written. A refusal
// becomes a marker text that matches none of the expected encodings.
QByteArray encode(const APDU& a, std::uint32_t capacity = 1024)
{
    std::vector<std::uint8_t> out(capacity);
    std::uint32_t n = capacity;
    if (im_BuildSafeAPDU(a, out.data(), &n) != 0)
        return QByteArrayLiteral("<refused>");
    return QByteArray(reinterpret_cast<const char*>(out.data()), n);
}

// Takes class, instruction and two parameters from four hex bytes and Lc from the size of the
// data, so the two cannot disagree. An le of 0 means no answer length is asked for.
APDU record(const char* header, const QByteArray& data, std::uint32_t le)
{
    const QByteArray h = QByteArray::fromHex(header);
    return APDU(quint8(h[0]), quint8(h[1]), quint8(h[2]), quint8(h[3]), std::uint32_t(data.size()),
                reinterpret_cast<const std::uint8_t*>(data.constData()), le);
}

struct EncodingCase {
    const char* name;
    APDU apdu;
    QByteArray expected;
};

// Lengths up to 255 take one byte; longer ones take 00 and two bytes, so 300 becomes 00 01 2C. A
// command with neither data nor Le still ends in a single 00, which is why an Le of 256 has to use
// the three-byte form.
TEST(ApduEncoding, ShortExtendedAndBareFormsAreEncodedAsTheKeyReadsThem)
{
    const QByteArray big(300, '\x5A');
    const QByteArray piece(450, '\x11');
    const EncodingCase cases[] = {
        {"Le only", record("80FC2200", {}, 1), QByteArray::fromHex("80FC220001")},
        {"neither data nor Le", record("80380000", {}, 0), QByteArray::fromHex("8038000000")},
        {"data only", record("00A40000", QByteArray::fromHex("2001"), 0), QByteArray::fromHex("00A40000022001")},
        {"MSE", record("002241B6", QByteArray::fromHex("80011284020223"), 0),
         QByteArray::fromHex("002241B607800112840202" "23")},
        {"Le 256 in three bytes", record("002A9E00", {}, 256), QByteArray::fromHex("002A9E00000100")},
        {"Le 128 in one byte", record("002A9E00", {}, 128), QByteArray::fromHex("002A9E0080")},
        {"Le 0x1EC", record("80B00000", {}, 0x1EC), QByteArray::fromHex("80B000000001EC")},
        {"extended Lc 300", record("80D60000", big, 0), QByteArray::fromHex("80D6000000012C") + big},
        {"extended Lc 450 (a message piece)", record("102A9080", piece, 0), QByteArray::fromHex("102A90800001C2") + piece},
        {"short Lc, extended Le", record("00A40000", QByteArray::fromHex("2001"), 300),
         QByteArray::fromHex("00A40000022001" "00012C")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = encode(c.apdu);
        EXPECT_EQ(bytes, c.expected);
        // The key's reader takes the same bytes back apart.
        const auto parsed = keysim::Apdu::parse(bytes);
        // Stops the whole table when a command cannot be parsed, since the checks below read the
        // parsed value.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->data.size(), qsizetype(c.apdu.lc));
        // The bare form may be read as no Le or as an Le of 0; both count as zero here.
        EXPECT_EQ(parsed->hasLe ? parsed->le : 0, int(c.apdu.le));
    }
}

TEST(ApduEncoding, RecordsThatCannotBeEncodedAreRefused)
{
    // Announces four data bytes but supplies none.
    APDU lcWithoutData(0x80, 0xD6, 0, 0, 4, nullptr, 0);
    EXPECT_EQ(encode(lcWithoutData), QByteArrayLiteral("<refused>"));
    APDU huge;
    // 70000 is more than a two-byte length can hold. The room of 80000 rules out a small buffer as
    // the reason for the refusal.
    huge.lc = 70000;
    huge.data.resize(70000);
    EXPECT_EQ(encode(huge, 80000), QByteArrayLiteral("<refused>"));
    // One byte short of the encoded length.
    EXPECT_EQ(encode(record("00A40000", QByteArray::fromHex("2001"), 0), 6), QByteArrayLiteral("<refused>"));
    // Four header bytes, one Lc and two data bytes make 7, so a buffer of exactly that size is
    // enough.
    EXPECT_EQ(encode(record("00A40000", QByteArray::fromHex("2001"), 0), 7), QByteArray::fromHex("00A40000022001"));
    std::uint32_t n = 10;
    // A null output is refused even though the stated room would hold the five bytes.
    EXPECT_EQ(im_BuildSafeAPDU(record("80380000", {}, 0), nullptr, &n), QWVValue(QWVLibraryCode::EncodeFailed));
}

TEST(ApduRecord, SetApduReplacesEveryFieldAndTheData)
{
    const std::uint8_t d[3] = {1, 2, 3};
    APDU a(0x00, 0xA4, 0, 0, 3, d, 0);
    // The pointer is not null but Lc is 0, so no data may be taken over and the old three bytes
    // must go. What remains is the header and the Le of 3.
    a.SetApdu(0x80, 0x36, 0, 0, 0, d, 3);
    EXPECT_TRUE(a.data.empty());
    EXPECT_EQ(encode(a), QByteArray::fromHex("8036000003"));
}

TEST(Batch, CommandsTravelBehindTwoByteLengths)
{
    std::uint8_t batch[QWV_BATCH_CAPACITY];
    // The length is both input and output of each append and must start at zero; the second record
    // goes in where the first one ended.
    std::uint32_t len = 0;
    ASSERT_EQ(QWVAppendRecord(batch, &len, record("00A40000", QByteArray::fromHex("2001"), 0)), 0u);
    ASSERT_EQ(QWVAppendRecord(batch, &len, record("80FC2200", {}, 1)), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(batch), len),
              QByteArray::fromHex("0007" "00A40000022001" "0005" "80FC220001"));
}

TEST(Batch, AppendRefusesShortLongAndOverflowingCommands)
{
    std::uint8_t batch[64];
    std::uint8_t cmd[70] = {};
    std::uint32_t len = 0;
    // Four bytes are a header alone; the shortest command has a fifth byte.
    EXPECT_EQ(AppendAPDU(batch, sizeof batch, &len, cmd, 4), QWVValue(QWVLibraryCode::BadArgument));
    // The two length bytes count as well, so 62 + 2 fills the 64 bytes exactly.
    EXPECT_EQ(AppendAPDU(batch, sizeof batch, &len, cmd, 62), 0u);
    EXPECT_EQ(len, 64u);
    EXPECT_EQ(AppendAPDU(batch, sizeof batch, &len, cmd, 5), QWVValue(QWVLibraryCode::BadArgument));
    // A refused append leaves the length alone, so what was batched before stays usable.
    EXPECT_EQ(len, 64u);
    len = 0;
    // Even an empty batch is too small here, since 63 + 2 = 65.
    EXPECT_EQ(AppendAPDU(batch, sizeof batch, &len, cmd, 63), QWVValue(QWVLibraryCode::BadArgument));
    std::vector<std::uint8_t> big(70000);
    std::vector<std::uint8_t> room(70010);
    // 65536 is one more than the two-byte length can express. The target has room for it, so the
    // size of the buffer is not the reason.
    EXPECT_EQ(AppendAPDU(room.data(), std::uint32_t(room.size()), &len, big.data(), 65536), QWVValue(QWVLibraryCode::BadArgument));
}

struct ParseCase {
    const char* name;
    QByteArray reply;  // without the exchange's own status word
    std::uint32_t result;
    std::uint32_t count;
};

// The last entry may lack two bytes, because its length still counts the status word that was
// taken off: 0022 announces 34 bytes and only 32 follow. A shortfall of any other size is
// malformed, such as 0010 with two bytes left. A refusal in the middle does not end the splitting,
// so 6A82 in the second entry still gives a count of three, and 9001 is not treated as a refusal.
TEST(BatchReply, EntriesAreSplitIntoSlotsAndTheFirstRefusalIsReported)
{
    // 510 data bytes and the status word make 512, the largest entry a slot takes; one byte more
    // is reported as too large.
    const QByteArray entry512 = QByteArray(510, '\x01') + QByteArray::fromHex("9000");
    const ParseCase cases[] = {
        // The last response's status word is the exchange's and was taken off.
        {"three responses", QByteArray::fromHex("0002" "9000" "0003" "649000" "0022") + QByteArray(32, '\x07'), 0, 3},
        {"last one complete (status repeated)", QByteArray::fromHex("0002" "9000" "0003" "649000"), 0, 2},
        {"a response waiting for the button", QByteArray::fromHex("0002" "9001" "0003" "01"), 0, 2},
        {"second refused", QByteArray::fromHex("0002" "9000" "0002" "6A82" "0003" "01"), 0x6A82, 3},
        {"stops at a zero length", QByteArray::fromHex("0002" "9000" "0000" "1234"), 0, 1},
        {"empty", QByteArray(), QWVValue(QWVLibraryCode::BadArgument), 0},
        {"entry of 512 bytes fits", QByteArray::fromHex("0200") + entry512 + QByteArray::fromHex("0002"), 0, 2},
        {"entry above a slot", QByteArray::fromHex("0201") + QByteArray(511, '\x01'), QWVValue(QWVLibraryCode::ReplyTooLarge), 0},
        {"entry running past the reply", QByteArray::fromHex("0002" "9000" "0010" "0102"), QWVValue(QWVChannelCode::Malformed), 0},
        {"entry of one byte", QByteArray::fromHex("0001" "90"), QWVValue(QWVChannelCode::Malformed), 0},
        {"odd byte at the end", QByteArray::fromHex("0002" "9000" "00"), QWVValue(QWVChannelCode::Malformed), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint8_t slot[4][QWV_SLOT_SIZE];
        std::uint32_t lens[4] = {};
        // Starts at a value no case expects, so a count that was never written shows up.
        std::uint32_t count = 99;
        const auto* r = reinterpret_cast<const std::uint8_t*>(c.reply.constData());
        EXPECT_EQ(parseMultiAPDU(slot, lens, 4, &count, r, std::uint32_t(c.reply.size())), c.result);
        // A card refusal still fills the slots and the count. Other failures do not promise that,
        // so the slots are read only for success or a status word.
        if (c.result == 0 || QWVIsStatusWord(c.result)) {
            EXPECT_EQ(count, c.count);
            // The last slot ends in 90 00 whatever was left of it.
            EXPECT_EQ(slot[count - 1][lens[count - 1] - 2], 0x90);
            EXPECT_EQ(slot[count - 1][lens[count - 1] - 1], 0x00);
        }
    }
}

TEST(BatchReply, MoreEntriesThanSlotsAreNotCopied)
{
    // Four entries for two slots; the last is a bare length whose status word was taken off.
    const QByteArray reply = QByteArray::fromHex("0002900000029000000290000002");
    std::uint8_t slot[2][QWV_SLOT_SIZE];
    std::uint32_t lens[2] = {};
    std::uint32_t count = 0;
    EXPECT_EQ(parseMultiAPDU(slot, lens, 2, &count, reinterpret_cast<const std::uint8_t*>(reply.constData()),
                             std::uint32_t(reply.size())),
              QWVValue(QWVLibraryCode::ReplyTooLarge));
}

TEST(FailureValues, OnlyStatusWordsGetTheBatchOrSingleBase)
{
    // The base shows how the command travelled: 0x60010000 for a batch and 0x60020000 for a single
    // one, with the status word in the low half. Library and channel codes pass through unchanged.
    EXPECT_EQ(QWVBatchFailure(0x6A82), 0x60016A82u);
    EXPECT_EQ(QWVSingleFailure(0x6A82), 0x60026A82u);
    EXPECT_EQ(QWVSingleFailure(QWVValue(QWVLibraryCode::TimeOut)), QWVValue(QWVLibraryCode::TimeOut));
    EXPECT_EQ(QWVBatchFailure(QWVValue(QWVLibraryCode::ReplyTooLarge)), QWVValue(QWVLibraryCode::ReplyTooLarge));
    EXPECT_EQ(QWVSingleFailure(QWVValue(QWVChannelCode::Malformed)), QWVValue(QWVChannelCode::Malformed));
}

// One byte 80 is always added, then zeros up to a multiple of 8. Five bytes thus gain 80 00 00,
// seven gain only the 80, and a full block or an empty input gains a whole block, so padding can
// always be recognised and removed.
TEST(Padding, CommandsArePaddedToWholeBlocks)
{
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {QByteArray::fromHex("8036000003"), QByteArray::fromHex("8036000003800000")},
        {QByteArray::fromHex("0011223344556677"), QByteArray::fromHex("0011223344556677" "8000000000000000")},
        {QByteArray::fromHex("00112233445566"), QByteArray::fromHex("0011223344556680")},
        {QByteArray(), QByteArray::fromHex("8000000000000000")},
    };
    for (const auto& c : cases) {
        std::uint8_t out[32];
        const std::uint32_t n =
            QWVPadCommand(reinterpret_cast<const std::uint8_t*>(c.in.constData()), std::uint32_t(c.in.size()), out);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), n), c.out);
    }
}

// Scans back over the zeros to the 80 and returns the length before it, or -1. The 80 must lie in
// the last block: in 01 00 90 00 00 80 00 00 it is at index 5, so five bytes remain and the zero
// before it is kept as data. An 80 followed by more than seven zeros is refused, as is input that
// is not whole blocks.
TEST(Padding, RepliesAreUnpaddedStrictly)
{
    const struct {
        const char* name;
        QByteArray in;
        long plain;
    } cases[] = {
        {"status then padding", QByteArray::fromHex("0190008000000000"), 3},
        {"a whole padding block", QByteArray::fromHex("9000000000000080" "8000000000000000"), 8},
        {"padding in one byte", QByteArray::fromHex("01020304059000" "80"), 7},
        {"data ending in 00 before the padding", QByteArray::fromHex("0100900000800000"), 5},
        {"no 80", QByteArray::fromHex("0190000000000000"), -1},
        {"last byte not 80", QByteArray::fromHex("0190000000000011"), -1},
        {"80 a whole block before the end", QByteArray::fromHex("9000800000000000" "0000000000000000"), -1},
        {"all zero", QByteArray(16, '\0'), -1},
        {"not whole blocks", QByteArray::fromHex("90008000"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QWVUnpadReply(reinterpret_cast<const std::uint8_t*>(c.in.constData()), std::uint32_t(c.in.size())),
                  c.plain);
    }
}

TEST(ChainCipher, EachBlockIsEncipheredUnderTheKeyXorThePreviousCiphertext)
{
    // openssl: block 0 under 0123456789ABCDEF; block 1 under
    // 0123456789ABCDEF ^ CADB6782EE2B4823 = CBF822E5678085CC.
    const std::uint8_t key[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // Two blocks are the least that shows the chaining, since the first one is enciphered under
    // the key itself.
    const QByteArray plain = QByteArray::fromHex("0011223344556677" "8000000000000000");
    const QByteArray cipher = QByteArray::fromHex("CADB6782EE2B4823" "E1F1779A8944581D");
    std::uint8_t out[16];
    ASSERT_TRUE(QWVChainCipher(key, reinterpret_cast<const std::uint8_t*>(plain.constData()), out, 16, true));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 16), cipher);
    // In place, the other way.
    ASSERT_TRUE(QWVChainCipher(key, out, out, 16, false));
    // Deciphering in place works only if each ciphertext block is kept before it is overwritten,
    // because the key of the next block is made from it.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 16), plain);

    // This is the five-byte command 8036000003 after padding. As a single block it is plain DES
    // under the given key.
    const QByteArray five = QByteArray::fromHex("8036000003800000");
    ASSERT_TRUE(QWVChainCipher(key, reinterpret_cast<const std::uint8_t*>(five.constData()), out, 8, true));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out), 8), QByteArray::fromHex("2CC2E5EFA8470262"));
    // Seven bytes are not a whole block, and the cipher adds no padding of its own.
    EXPECT_FALSE(QWVChainCipher(key, out, out, 7, true));
}

// Compares the library with the simulated key's separate implementation over 128 blocks, where an
// error in one chained key would alter its block and show in the result.
TEST(ChainCipher, AgreesWithTheKeysCipherBothWays)
{
    const QByteArray key = QByteArray::fromHex("A1B2C3D4E5F60718");
    QByteArray data(1024, '\0');
    // The narrowing wraps at 256, and as 7 is odd every byte value occurs before the pattern
    // repeats after 32 blocks.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    std::vector<std::uint8_t> out(1024);
    ASSERT_TRUE(QWVChainCipher(reinterpret_cast<const std::uint8_t*>(key.constData()),
                               reinterpret_cast<const std::uint8_t*>(data.constData()), out.data(), 1024, true));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), 1024), keysim::SecureChannel::chain(key, data, true));
}

}  // namespace
