/*
 * Runs Sign against the simulated key and compares the commands it sends, how they are grouped
 * into transmissions and when the user prompt appears. A test starts the key, reads its
 * information and verifies the PIN, then signs; a successful signature is verified against the
 * key's certificate. The message travels in pieces of at most 450 bytes, then the key is polled
 * for the user's decision and the signature is fetched. The refusal tests check that the flow
 * stops at the right step.
 */
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSignCommand.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"

namespace {

using keysteps::verifiesWith;

QByteArray messageOf(int n)
{
    QByteArray m;
    for (int i = 0; i < n; ++i)
        m.append(char('A' + i % 26));
    return m;
}

class SignCommand : public KeyFixture {
protected:
    void SetUp() override
    {
        // The hooks append to this test object's list, so the order of showing and hiding can be
        // compared afterwards.
        QWVSignUi::setHooks({{}, {}, [this] { ui << "show"; }, [this] { ui << "hide"; }});
    }

    // Reads the key information the way the signing flow gets it.
    bool readInfo()
    {
        // The key signs only after the PIN was verified in the same session.
        if (keysteps::readPublicInfo(info) != 0 || keysteps::verifyPin(keysim::test::kPin) != 0)
            return false;
        // Reading the information and verifying the PIN cause traffic of their own; clearing it
        // leaves only the signing commands. ui is not cleared here, so the looping tests do that
        // themselves.
        clearTrace();
        transport_->clearSent();
        return true;
    }

    std::uint32_t sign(const QByteArray& message) { return keysteps::sign(info, message, signature); }

    // Starts the key, reads its information and signs the message; the
    // signature must verify against the key's certificate.
    ::testing::AssertionResult signsVerifiably(keysim::KeySimConfig config, const QByteArray& message)
    {
        start(std::move(config));
        if (!readInfo())
            return ::testing::AssertionFailure() << "the key information was not read";
        if (const std::uint32_t r = sign(message))
            return ::testing::AssertionFailure() << "Sign gave 0x" << std::hex << r;
        if (!verifiesWith(info.cert, message, signature))
            return ::testing::AssertionFailure() << "the signature does not verify";
        return ::testing::AssertionSuccess();
    }

    QStringList heads() const { return commandHeads(); }

    // The key stays undecided for afterPolls polls and confirms on the next, so confirming(2)
    // leads to three polls and confirming(0) to one.
    static keysim::KeySimConfig confirming(int afterPolls)
    {
        auto c = keysim::test::standardConfig();
        c.card.decisions.push_back({keysim::Decision::Kind::Confirm, afterPolls, 0});
        return c;
    }

    _PUBLIC_INFO_ST info;
    QByteArray signature;
    QStringList ui;
};

const QString kPrepare = QStringLiteral("80 FC 19 00 Lc 01 04");
const QString kMse = QStringLiteral("00 22 41 B6 Lc 07 80 01 12 84 02 02 23");
const QString kPoll = QStringLiteral("80 36 00 00 Le 03");
// This command collects the signature, so the failure tests look for its absence.
const QString kFetch = QStringLiteral("80 38 00 00");

TEST_F(SignCommand, A451ByteMessageGoesInTwoBatches)
{
    ASSERT_TRUE(signsVerifiably(confirming(2), messageOf(451)));
    EXPECT_EQ(signature.size(), 128);
    // 451 is 450 + 1. The first piece has Lc 1C2, which is 450, and class 10 because more follows;
    // the last has class 00 and the single byte 49, the letter I.
    EXPECT_EQ(heads(), (QStringList{kPrepare, kMse, "10 2A 90 80 Lc 1C2", "00 2A 90 80 Lc 01 49", "00 2A 9E 00 Le 80", kPoll,
                                    kPoll, kPoll, kFetch}));
    // The first batch holds the two preparing commands and piece one, the second holds the last
    // byte and the PSO. Three polls and the fetch go singly.
    EXPECT_EQ(transport_->sent(), (QStringList{"batch", "batch", "command", "command", "command", "command"}));
    EXPECT_EQ(ui, (QStringList{"show", "hide"}));
}

TEST_F(SignCommand, A900ByteMessageChainsBothPiecesThenThePsoAlone)
{
    ASSERT_TRUE(signsVerifiably(confirming(1), messageOf(900)));
    // 900 is exactly two full pieces, and both carry class 10. Only the first shares a batch with
    // the preparing commands; the second piece and the PSO travel alone.
    EXPECT_EQ(heads(), (QStringList{kPrepare, kMse, "10 2A 90 80 Lc 1C2", "10 2A 90 80 Lc 1C2", "00 2A 9E 00 Le 80", kPoll,
                                    kPoll, kFetch}));
    EXPECT_EQ(transport_->sent(), (QStringList{"batch", "command", "command", "command", "command", "command"}));
}

TEST_F(SignCommand, A450ByteMessageTravelsInOneBatch)
{
    ASSERT_TRUE(signsVerifiably(confirming(0), messageOf(450)));
    // At exactly 450 there is one piece, which is also the last, so its class is 00 and no
    // chaining takes place.
    EXPECT_EQ(heads(), (QStringList{kPrepare, kMse, "00 2A 90 80 Lc 1C2", "00 2A 9E 00 Le 80", kPoll, kFetch}));
}

TEST_F(SignCommand, A2048BitKeyGetsTheThreeByteLe)
{
    auto config = confirming(0);
    config.card.certificate = keysim::test::certificateFor(keysim::test::userKey2048());
    // Certificate and key pair have to be replaced together, or the signature would not verify
    // against the certificate.
    config.card.keyPairs = {{0, keysim::test::userKey2048()}};
    ASSERT_TRUE(signsVerifiably(config, messageOf(120)));
    ASSERT_EQ(info.modulusLen, 256u);
    EXPECT_EQ(signature.size(), 256);
    EXPECT_TRUE(heads().contains(QStringLiteral("00 2A 9E 00 Le 100")));
}

TEST_F(SignCommand, DecisionsOnTheKey)
{
    const struct {
        const char* name;
        keysim::Decision::Kind kind;
        std::uint32_t result;
    } cases[] = {
        {"cancelled", keysim::Decision::Kind::Cancel, QWVValue(QWVLibraryCode::Cancelled)},
        {"timed out on the key", keysim::Decision::Kind::TimeOut, QWVValue(QWVLibraryCode::TimeOut)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = keysim::test::standardConfig();
        config.card.decisions.push_back({c.kind, 1, 0});
        start(config);
        ASSERT_TRUE(readInfo());
        // Both rows append to the same list, so the first row's entries must go.
        ui.clear();
        EXPECT_EQ(sign(messageOf(451)), c.result);
        EXPECT_FALSE(heads().contains(kFetch));
        // The prompt is taken down after a failed decision as well, not only after a signature.
        EXPECT_EQ(ui, (QStringList{"show", "hide"}));
    }
}

TEST_F(SignCommand, ARefusedChainedPieceEndsTheCommand)
{
    auto config = confirming(0);
    // 1000 bytes split into 450, 450 and 100. The second piece brings the total to 900, above 500,
    // and is refused on its own, so the result is Refused and no PSO follows.
    config.card.maxMessage = 500;
    start(config);
    ASSERT_TRUE(readInfo());
    EXPECT_EQ(sign(messageOf(1000)), QWVValue(QWVLibraryCode::Refused));
    EXPECT_FALSE(heads().contains(QStringLiteral("00 2A 9E 00 Le 80")));
}

// The batch that ends in the PSO answers with the PSO's status; a piece the
// key refused inside it must not let the key go on to sign another message.
TEST_F(SignCommand, APieceRefusedInsideThePsoBatchEndsTheCommand)
{
    const struct {
        const char* name;
        int maxMessage;
        int length;
    } cases[] = {
        {"the whole message in one batch", 100, 200},
        {"the last piece with the PSO", 450, 451},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = confirming(0);
        config.card.maxMessage = c.maxMessage;
        start(config);
        ASSERT_TRUE(readInfo());
        ui.clear();
        // The key's status is added to the batch base: 0x60010000 + 0x6A84 gives 0x60016A84.
        // Polling has not begun by then, so no prompt was shown.
        EXPECT_EQ(sign(messageOf(c.length)), QWVValue(QWVLibraryCode::BatchFailed) + 0x6A84);
        EXPECT_FALSE(heads().contains(kFetch));
        EXPECT_TRUE(ui.isEmpty());
    }
}

TEST_F(SignCommand, ArgumentsThatTheCommandDoesNotServe)
{
    start();
    ASSERT_TRUE(readInfo());
    std::uint8_t out[QWV_SIGNATURE_CAPACITY];
    std::uint32_t len = sizeof out;
    const std::uint8_t m[4] = {1, 2, 3, 4};
    EXPECT_EQ(Sign(nullptr, m, 4, QWV_SIGN_KIND, out, &len), QWVValue(QWVLibraryCode::BadArgument));
    EXPECT_EQ(Sign(&info, m, 4, 5, out, &len), QWVValue(QWVLibraryCode::BadArgument));
    _PUBLIC_INFO_ST odd = info;
    // 192 bytes would be a 1536-bit key; the keys signed with above have 128 and 256.
    odd.modulusLen = 192;
    EXPECT_EQ(Sign(&odd, m, 4, QWV_SIGN_KIND, out, &len), QWVValue(QWVLibraryCode::BadArgument));
    // Restores the modulus length so that the key index is the only wrong field.
    odd = info;
    odd.keyIndex = 0x0A;
    EXPECT_EQ(Sign(&odd, m, 4, QWV_SIGN_KIND, out, &len), QWVValue(QWVLibraryCode::BadArgument));
    // The arguments are checked before anything is sent, so a bad call leaves no trace on the key.
    EXPECT_TRUE(commands().isEmpty());
}

}  // namespace
