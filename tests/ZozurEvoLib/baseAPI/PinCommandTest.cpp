/*
 * Checks the PIN commands at two levels. PinCommands runs the whole exchange against the simulated
 * key: PINInfoInit fetches the tries, the public key blob and a challenge, and VerifyPIN or
 * ChangePIN then uses that blob and challenge. PinBlock leaves out the fetch, supplies a fixed
 * challenge, and opens the encrypted block with the private key to look at its bytes. Scripted
 * answers cover how status words become results.
 */
#include "ZozurEvoLib/baseAPI/QWVApiCode.h"
#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"
#include "tools/keysim/Card.h"

namespace {

// The pointer borrows from the array, so the array must outlive the call it is passed to.
const std::uint8_t* u8(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

// The blob and the challenge stay empty unless result is 0.
struct PinInfo {
    std::uint32_t result = 0;
    std::uint8_t tries = 0;
    QByteArray blob;
    QByteArray challenge;
};

PinInfo pinInfo()
{
    PinInfo p;
    std::uint8_t blob[QWV_BLOB_CAPACITY], challenge[64];
    // The lengths go in as the room available and come back as the bytes written.
    std::uint32_t blobLen = sizeof blob, challengeLen = sizeof challenge;
    p.result = PINInfoInit(&p.tries, blob, &blobLen, challenge, &challengeLen);
    if (p.result == 0) {
        p.blob = QByteArray(reinterpret_cast<const char*>(blob), blobLen);
        p.challenge = QByteArray(reinterpret_cast<const char*>(challenge), challengeLen);
    }
    return p;
}

class PinCommands : public KeyFixture {
protected:
    std::uint32_t verify(const QByteArray& pin)
    {
        // A new challenge is fetched for this one attempt, so the information batch precedes the
        // PIN command. If the fetch fails, its code is returned and no PIN is sent.
        const PinInfo p = pinInfo();
        if (p.result)
            return p.result;
        return VerifyPIN(u8(pin), std::uint32_t(pin.size()), u8(p.blob), std::uint32_t(p.blob.size()), u8(p.challenge),
                         std::uint32_t(p.challenge.size()));
    }
    std::uint32_t change(const QByteArray& oldPin, const QByteArray& newPin)
    {
        const PinInfo p = pinInfo();
        if (p.result)
            return p.result;
        return ChangePIN(u8(oldPin), std::uint32_t(oldPin.size()), u8(newPin), std::uint32_t(newPin.size()), u8(p.blob),
                         std::uint32_t(p.blob.size()), u8(p.challenge), std::uint32_t(p.challenge.size()));
    }
    // Reads the counter on the card itself, independently of what the library reports.
    int triesLeft() { return sim_->withCard([](keysim::Card& c) { return c.config().triesLeft; }); }
};

TEST_F(PinCommands, PinInformationBatch)
{
    start();
    const PinInfo p = pinInfo();
    ASSERT_EQ(p.result, 0u);
    EXPECT_EQ(p.tries, 6);
    EXPECT_EQ(p.blob, keysim::Card::publicKeyBlob(keysim::test::pinKey()));
    EXPECT_EQ(p.challenge.size(), 8);
    // The first command comes before the batch and is left out of the comparison.
    EXPECT_EQ(commands().mid(1), (QStringList{"00 A4 00 00 Lc 02 20 01", "80 FC 22 00 Le 01", "80 FC 04 00 Lc 02 11 0B",
                                              "80 E6 2F 01", "00 84 00 00 Le 08"}));
    EXPECT_EQ(transport_->countSent("batch"), 1);
}

TEST_F(PinCommands, AZeroStatusWordIsNoSuccess)
{
    // A key answering 00 00 must not pass for the library's own success code 0.
    auto& key = scripted();
    key.respond = [](const QByteArray&, bool) { return QByteArray::fromHex("0000"); };
    EXPECT_EQ(pinInfo().result, QWVValue(QWVChannelCode::Malformed));
}

TEST_F(PinCommands, PinInformationWithTheDisplayOrientation)
{
    auto config = keysim::test::standardConfig();
    config.card.orientation = 1;
    start(config);
    std::uint8_t tries = 0, orientation = 0, blob[QWV_BLOB_CAPACITY], challenge[16];
    std::uint32_t blobLen = sizeof blob, challengeLen = sizeof challenge;
    ASSERT_EQ(PINInfoInit(&tries, &orientation, blob, &blobLen, challenge, &challengeLen, true), 0u);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(challengeLen, 8u);
    EXPECT_TRUE(commands().contains(QStringLiteral("80 FC 25 01 Le 01")));
    // The battery is emptied on the running key, so the second call shows that the level is read
    // each time and not remembered.
    sim_->withCard([](keysim::Card& c) { c.config().battery = 0; return 0; });
    EXPECT_EQ(PINInfoInit(&tries, &orientation, blob, &blobLen, challenge, &challengeLen, true), QWVValue(QWVLibraryCode::LowBattery));
}

TEST_F(PinCommands, VerifyWithRightAndWrongPins)
{
    start();
    // The last digit of 63Cx is the number of tries left: one wrong PIN takes 6 down to 5. The
    // right PIN further down brings it back to 6.
    EXPECT_EQ(verify(QByteArrayLiteral("87654321")), 0x63C5u);
    EXPECT_EQ(triesLeft(), 5);
    EXPECT_EQ(verify(keysim::test::kPin), 0u);
    EXPECT_TRUE(sim_->withCard([](keysim::Card& c) { return c.pinVerified(); }));
    EXPECT_EQ(triesLeft(), 6);
    // Lc 80 is hexadecimal: the PIN travels as a block of 128 bytes whether it is right or wrong.
    EXPECT_EQ(commandsStartingWith(QStringLiteral("00 20 0B 11 Lc 80 ")).size(), 2);
}

TEST_F(PinCommands, TheLastWrongPinLocksTheKey)
{
    auto config = keysim::test::standardConfig();
    config.card.triesLeft = 1;
    start(config);
    EXPECT_EQ(verify(QByteArrayLiteral("00000000")), 2u);  // 63 C0
    // A locked key still answers the information batch, which is why the next verify gets as far
    // as the key and its 69 83.
    EXPECT_EQ(pinInfo().tries, 0);
    EXPECT_EQ(verify(keysim::test::kPin), 2u);  // 69 83
}

// The third field is the status word for the Status kind. A lock reported through a poll gives the
// same 2 as one reported by the verify command itself.
TEST_F(PinCommands, VerifyWaitingForTheButton)
{
    const struct {
        const char* name;
        keysim::Decision decision;
        std::uint32_t result;
    } cases[] = {
        {"confirmed after two polls", {keysim::Decision::Kind::Confirm, 2, 0}, 0},
        {"cancelled", {keysim::Decision::Kind::Cancel, 0, 0}, 7},
        {"the key timed out", {keysim::Decision::Kind::TimeOut, 1, 0}, 4},
        {"locked", {keysim::Decision::Kind::Status, 0, 0x6983}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = keysim::test::standardConfig();
        config.card.confirmPin = true;
        config.card.decisions.push_back(c.decision);
        start(config);
        EXPECT_EQ(verify(keysim::test::kPin), c.result);
        // The deciding poll comes on top of the undecided ones: afterPolls 2 means three polls.
        EXPECT_EQ(commandsStartingWith(QStringLiteral("80 36 00 00 Le 03")).size(), c.decision.afterPolls + 1);
    }
}

TEST_F(PinCommands, ChangeWorksAndClearsTheFlagOnTheKey)
{
    auto config = keysim::test::standardConfig();
    // Two low bits are set besides 0x80000 to show that the change clears that one bit and leaves
    // the rest, 0x3, alone.
    config.card.tokenFlags = 0x80000 | 0x3;
    start(config);
    ASSERT_EQ(change(keysim::test::kPin, QByteArrayLiteral("ABCDEFGH1234")), 0u);
    EXPECT_EQ(sim_->withCard([](keysim::Card& c) { return c.config().pin; }), QByteArrayLiteral("ABCDEFGH1234"));
    EXPECT_EQ(sim_->withCard([](keysim::Card& c) { return c.config().tokenFlags; }), 0x3u);
    EXPECT_EQ(commandsStartingWith(QStringLiteral("80 D6 00 00 Lc 72")).size(), 1);
    EXPECT_EQ(verify(QByteArrayLiteral("ABCDEFGH1234")), 0u);
}

TEST_F(PinCommands, VerifyAndChangeSequences)
{
    auto config = keysim::test::standardConfig();
    config.card.tokenFlags = 0x80000;
    start(config);
    const QStringList pinBatch{"00 A4 00 00 Lc 02 20 01", "80 FC 22 00 Le 01", "80 FC 04 00 Lc 02 11 0B", "80 E6 2F 01",
                               "00 84 00 00 Le 08"};
    ASSERT_EQ(verify(keysim::test::kPin), 0u);
    EXPECT_EQ(commandHeads().mid(1), pinBatch + QStringList{"00 20 0B 11 Lc 80"});
    // The second comparison needs the whole trace, so the commands of the verify must go first. No
    // leading command is skipped there, since the change adds none before its batch.
    clearTrace();
    ASSERT_EQ(change(keysim::test::kPin, QByteArrayLiteral("87654321")), 0u);
    // With the flag set, the accepted change is followed by a second round of reads. The 80 D6
    // write comes last, after the 80 B0 read.
    const QStringList afterChange{"00 24 0B 11 Lc 80",        "00 A4 00 00 Lc 02 20 01", "80 FC 22 00 Le 01",
                                  "80 FC 04 00 Lc 02 11 0B",  "80 FC 02 00 Le 20",       "00 A4 00 00 Lc 02 A0 01",
                                  "80 B0 00 00 Le 162",       "80 D6 00 00 Lc 72"};
    EXPECT_EQ(commandHeads(), pinBatch + afterChange);
}

TEST_F(PinCommands, ChangeWithTheFlagClearSendsNoWriteBack)
{
    start();
    ASSERT_EQ(change(keysim::test::kPin, QByteArrayLiteral("11112222")), 0u);
    // Since the flag is clear from the start, there is nothing to write back.
    EXPECT_TRUE(commandsStartingWith(QStringLiteral("80 D6")).isEmpty());
}

TEST_F(PinCommands, ChangeRefusals)
{
    auto refused = keysim::test::standardConfig();
    refused.card.refusePinChange = true;
    start(refused);
    EXPECT_EQ(change(keysim::test::kPin, QByteArrayLiteral("11112222")), QWVValue(QWVLibraryCode::PinChangeRefused));

    auto writeBack = keysim::test::standardConfig();
    writeBack.card.refuseWriteBack = true;
    writeBack.card.tokenFlags = 0x80000;
    start(writeBack);
    // The write-back follows the change command, yet its refusal is reported with the same value
    // as a refusal of the change itself.
    EXPECT_EQ(change(keysim::test::kPin, QByteArrayLiteral("11112222")), QWVValue(QWVLibraryCode::PinChangeRefused));

    start();
    // A wrong old PIN is no refusal: the status word comes through with the tries left, 5 of 6.
    EXPECT_EQ(change(QByteArrayLiteral("99999999"), QByteArrayLiteral("11112222")), 0x63C5u);
}

class PinBlock : public KeyFixture {
protected:
    // The block as the key reads it back with its private PIN key.
    static QByteArray open(const QByteArray& block)
    {
        // A failed decryption gives an empty array, so the comparison in the test fails instead of
        // the program stopping.
        return keysim::test::pinKey().privateRaw(block).value_or(QByteArray());
    }
    // Writes to out only on success; after a failure the caller's array keeps its old contents.
    static std::uint32_t build(const QByteArray& text, const QByteArray& challenge, const QByteArray& blob, QByteArray* out)
    {
        std::uint8_t block[QWV_PIN_BLOCK];
        std::uint32_t len = sizeof block;
        const std::uint32_t r = XuShiPwd(u8(text), std::uint32_t(text.size()), block, &len, u8(challenge),
                                         std::uint32_t(challenge.size()), u8(blob), std::uint32_t(blob.size()));
        if (r == 0)
            *out = QByteArray(reinterpret_cast<const char*>(block), len);
        return r;
    }
    const QByteArray blob = keysim::Card::publicKeyBlob(keysim::test::pinKey());
    const QByteArray challenge = QByteArray::fromHex("0102030405060708");
};

TEST_F(PinBlock, TheMaskedPinSitsAtTheEndOfAType1Block)
{
    // The digit 1 is 31, and 31 XOR 01 gives 30. In the longer PIN the ninth character, 39, meets
    // challenge byte 01 again and gives 38.
    const struct {
        QByteArray pin;
        QByteArray masked;  // PIN XOR the challenge, repeated
    } cases[] = {
        {QByteArrayLiteral("12345678"), QByteArray::fromHex("3030303030303030")},
        // The last six bytes reuse challenge bytes 0 to 5.
        {QByteArrayLiteral("12345678901234"), QByteArray::fromHex("3030303030303030" "383232363632")},
    };
    for (const auto& c : cases) {
        QByteArray block;
        ASSERT_EQ(build(c.pin, challenge, blob, &block), 0u);
        ASSERT_EQ(block.size(), 128);
        const QByteArray plain = open(block);
        // The three bytes taken off are 00, 01 and the zero before the PIN. Eight digits leave 117
        // bytes of FF, fourteen leave 111.
        const int pad = 128 - 3 - int(c.pin.size());
        EXPECT_EQ(plain, QByteArray::fromHex("0001") + QByteArray(pad, '\xFF') + QByteArray(1, '\0') + c.masked);
    }
}

TEST_F(PinBlock, TheChangeTextCarriesBothPinsWithTheirLengths)
{
    auto& key = scripted();
    const QByteArray oldPin = QByteArrayLiteral("12345678");
    const QByteArray newPin = QByteArrayLiteral("ABCDEFGH");
    ASSERT_EQ(cmdChangeUserPIN(u8(oldPin), 8, u8(newPin), 8, u8(challenge), 8, u8(blob), std::uint32_t(blob.size())), 0u);
    // Called directly, cmdChangeUserPIN sends the change alone; the information batch and the
    // write-back belong to ChangePIN.
    ASSERT_EQ(key.plainCommands.size(), 1);
    const QByteArray command = key.plainCommands[0];
    EXPECT_EQ(command.left(5), QByteArray::fromHex("00240B1180"));
    ASSERT_EQ(command.size(), 5 + 128);
    // 08, the old PIN, 08, the new PIN: 18 bytes, masked with the challenge.
    QByteArray text = QByteArray(1, '\x08') + oldPin + QByteArray(1, '\x08') + newPin;
    // The mask runs on over the length bytes too: the first 08 becomes 08 XOR 01 = 09, the second,
    // at index 9, becomes 08 XOR 02 = 0A.
    for (int i = 0; i < text.size(); ++i)
        text[i] = char(text[i] ^ challenge[i % 8]);
    // Nineteen bytes are the 18 of the text and the zero that ends the padding.
    EXPECT_EQ(open(command.mid(5)).right(19), QByteArray(1, '\0') + text);
}

TEST_F(PinBlock, VerifyAndChangeReadTheKeysStatusWords)
{
    const struct {
        const char* answer;
        std::uint32_t verify;
        std::uint32_t change;
    } cases[] = {
        {"9000", 0, 0},
        {"63C0", QWVValue(QWVApiCode::PinLocked), QWVValue(QWVApiCode::PinLocked)},
        {"6983", QWVValue(QWVApiCode::PinLocked), QWVValue(QWVApiCode::PinLocked)},
        // Tries left pass up as the status word; the API turns them into tries.
        {"63C2", 0x63C2, 0x63C2},
        // Only a change is refused with its own value.
        {"6F87", 0x6F87, QWVValue(QWVLibraryCode::PinChangeRefused)},
        {"6A82", 0x6A82, 0x6A82},
        {"9002", QWVValue(QWVChannelCode::Malformed), QWVValue(QWVChannelCode::Malformed)},
    };
    const QByteArray pin = QByteArrayLiteral("12345678");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto& key = scripted();
        // The key gives the same word to both calls, so a difference between the two columns comes
        // from how each call reads it.
        key.respond = [&](const QByteArray&, bool) { return QByteArray::fromHex(c.answer); };
        EXPECT_EQ(VerifyPIN(u8(pin), 8, u8(blob), std::uint32_t(blob.size()), u8(challenge), 8), c.verify);
        EXPECT_EQ(cmdChangeUserPIN(u8(pin), 8, u8(pin), 8, u8(challenge), 8, u8(blob), std::uint32_t(blob.size())),
                  c.change);
    }
}

TEST_F(PinBlock, UnusableKeysAndChallengesAreACommunicationError)
{
    QByteArray out;
    const QByteArray pin = QByteArrayLiteral("12345678");
    // e = 3 and n = 128 need 137 bytes.
    ASSERT_EQ(blob.size(), 137);
    // One byte short of the 137 is enough for a refusal.
    EXPECT_EQ(build(pin, challenge, blob.left(136), &out), 8u);
    EXPECT_EQ(build(pin, challenge, QByteArray(), &out), 8u);
    QByteArray badLength = blob;
    // The size is still 137 here, so the refusal comes from the altered byte and not from a
    // missing one.
    badLength[1] = char(0x7F);
    EXPECT_EQ(build(pin, challenge, badLength, &out), 8u);
    EXPECT_EQ(build(pin, QByteArray(), blob, &out), 8u);
    // The challenge needs its full 8 bytes; 7 are refused and not repeated from a shorter mask.
    EXPECT_EQ(build(pin, challenge.left(7), blob, &out), 8u);
    // A well-formed blob is refused as well when its modulus has 256 bytes, as the block is fixed
    // at 128.
    EXPECT_EQ(build(pin, challenge, keysim::Card::publicKeyBlob(keysim::test::userKey2048()), &out), 8u);
    // The longest text is 117 bytes, which leaves 128 - 3 - 117 = 8 bytes of padding, the least a
    // PKCS #1 block may have. One more is the caller's mistake, hence BadArgument and not 8.
    EXPECT_EQ(build(QByteArray(118, '1'), challenge, blob, &out), QWVValue(QWVLibraryCode::BadArgument));
    EXPECT_EQ(build(QByteArray(117, '1'), challenge, blob, &out), 0u);
}

}  // namespace
