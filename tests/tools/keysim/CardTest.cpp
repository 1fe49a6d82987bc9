/*
 * Plays the phone's side against a simulated signing key's card: hex command strings go into
 * Card::process, and the tests check the data and the two status bytes that come back. A shared
 * fixture builds the two long exchanges, PIN entry and signing, on top of single commands. Order
 * matters throughout, because the card remembers the selected file, the outstanding challenge, the
 * verified PIN, the prepared signature and the scripted button decisions between commands.
 * Finished signatures are checked outside the card by the openssl program, and the last tests
 * cover the directory layout and the test certificates.
 */
#include "tests/tools/keysim/Phone.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/Card.h"
#include "tools/keysim/Trace.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace keysim {
namespace {

using test::kIdentity;
using test::kPin;

// QByteArray::fromHex skips characters that are not hex digits, so commands may be written with
// spaces between their fields. A mistyped letter is skipped just as silently and shifts the bytes
// behind it.
QByteArray hx(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Upper-case pairs with one space between them, so a literal compared with this must be spelled
// the same way: "90 00", not "9000".
std::string hexOf(const QByteArray& b)
{
    return b.toHex(' ').toUpper().toStdString();
}

// The status is the last two bytes, high byte first: an answer ending in 63 C5 gives 0x63C5. An
// answer under two bytes gives 0, which matches none of the statuses expected here.
quint16 statusOf(const QByteArray& r)
{
    return r.size() < 2 ? 0 : static_cast<quint16>((static_cast<quint8>(r[r.size() - 2]) << 8) | static_cast<quint8>(r[r.size() - 1]));
}

QByteArray dataOf(const QByteArray& r)
{
    return r.left(r.size() - 2);
}

// Googletest builds a new fixture for each test, so every one starts with an unselected file, an
// unverified PIN and the standard configuration.
class CardTest : public ::testing::Test {
protected:
    CardTest() : card_(test::standardConfig().card, &trace_) {}

    QByteArray run(const char* apdu) { return card_.process(hx(apdu)); }

    // VERIFY or CHANGE with a fresh challenge and the PIN block built by the phone's rules.
    QByteArray pinCommand(const QByteArray& text, bool change = false)
    {
        // The blob carries the public key that the PIN block is enciphered with. The challenge is
        // fetched anew on each call because the card accepts one only once.
        const QByteArray blob = dataOf(run("80E62F0100"));
        const QByteArray challenge = dataOf(run("0084000008"));
        auto block = test::pinBlock(blob, text, challenge);
        EXPECT_TRUE(block.has_value());
        // INS 24 changes the PIN and 20 verifies it. The closing 80 is the data length, 128 bytes,
        // which is the size of the PIN key's modulus, so another key size would need another
        // header.
        QByteArray cmd = change ? hx("00240B1180") : hx("00200B1180");
        cmd.append(block.value_or(QByteArray()));
        return card_.process(cmd);
    }

    // The phone's signing sequence: preparation, MSE, 450-byte pieces, PSO, button, fetch.
    QByteArray signSequence(const QByteArray& message, int modulusBytes, int reference = 2)
    {
        // The steps build on one another: the MSE picks the key pair, the pieces need an MSE
        // before them (6985 otherwise), and the PSO signs what has been collected.
        EXPECT_EQ(statusOf(run("80FC19000104")), 0x9000);
        QByteArray mse = hx("002241B607800112840200 23");
        // Byte 10 is the key reference inside the MSE data. It is the key pair's index plus 2, so
        // the default of 2 means pair 0 and a pair with index 3 needs 5.
        mse[10] = static_cast<char>(reference);
        EXPECT_EQ(statusOf(card_.process(mse)), 0x9000);
        auto piece = [&](char cla, const QByteArray& bytes) {
            QByteArray cmd = hx("002A9080");
            cmd[0] = cla;
            // Up to 255 bytes fit the one-byte length. Longer pieces use the extended form, a zero
            // and then two bytes with the high one first: 450 bytes become 00 01 C2.
            if (bytes.size() < 256) {
                cmd.append(static_cast<char>(bytes.size()));
            } else {
                cmd.append('\0');
                cmd.append(static_cast<char>(bytes.size() >> 8));
                cmd.append(static_cast<char>(bytes.size() & 0xFF));
            }
            EXPECT_EQ(statusOf(card_.process(cmd + bytes)), 0x9000);
        };
        // Whole 450-byte pieces chained with class 10 when more follows, the rest with class 00.
        if (message.size() <= 450) {
            piece('\0', message);
        } else {
            // 451 bytes go out as 450 with class 10 and 1 with class 00. 900 bytes are two pieces
            // of class 10 with nothing left over, so the PSO follows directly and the card must
            // accept a chain without a closing class 00 piece.
            int at = 0;
            for (; message.size() - at >= 450; at += 450)
                piece('\x10', message.mid(at, 450));
            if (at < message.size())
                piece('\0', message.mid(at));
        }
        // The expected length is that of the modulus: 80 for 128 bytes, or the extended 00 01 00
        // for 256.
        const QByteArray pso = modulusBytes == 256 ? hx("002A9E00000100") : hx("002A9E0080");
        const QByteArray r = card_.process(pso);
        // 9001 means that the card waits for the button. Anything else is a refusal such as 6982,
        // handed back for the caller to compare.
        if (statusOf(r) != 0x9001)
            return r;
        // 6985 to a poll means no decision yet. The loop has no limit of its own and ends when the
        // scripted decision comes due.
        QByteArray poll;
        do {
            poll = run("8036000003");
        } while (statusOf(poll) == 0x6985);
        // 01 00 00 is a confirmation. A cancel also ends in 9000 but with data 08 00 00, so a
        // caller that must tell it from a signature has to look at the length of the data too.
        if (dataOf(poll) != hx("010000"))
            return poll;
        return run("8038000000");
    }

    // Declared before card_ because the card gets a pointer to it: members are built in this order
    // and destroyed in reverse, so the trace outlives the card.
    Trace trace_;
    Card card_;
};

// One command and its full answer, both in hex. The name labels failures and also becomes part of
// the test's name.
struct CommandCase {
    const char* name;
    const char* apdu;
    const char* response;
};

class CardCommandTest : public CardTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CardCommandTest, AnswersAsTheKeyDoes)
{
    // Both sides go through hexOf, so the table may space its answers freely.
    EXPECT_EQ(hexOf(run(GetParam().apdu)), hexOf(hx(GetParam().response))) << GetParam().name;
}

// Each row meets a fresh card, which is what makes "nothing selected" and "message piece without
// MSE" true without any preparation. The PIN state byte holds the maximum in its high half and the
// tries left in its low half, so 66 is six of six.
INSTANTIATE_TEST_SUITE_P(
    Commands, CardCommandTest,
    ::testing::Values(
        CommandCase{"select device file", "00A40000022001", "9000"},
        // FCI: 85 02 version 0001, 80 02 size 0162 (354 bytes: 114 + 60 * 4)
        CommandCase{"select token information", "00A4000002A001", "6F08 8502 0001 8002 0162 9000"},
        CommandCase{"select key data", "00A4000002A002", "9000"},
        CommandCase{"select unknown file", "00A40000023F00", "6A82"},
        CommandCase{"select with a one-byte identifier", "00A400000120", "6700"},
        CommandCase{"battery", "80FC220001", "64 9000"},
        CommandCase{"PIN state: six of six tries", "80FC040002110B", "66 9000"},
        CommandCase{"PIN state of another reference", "80FC040002110C", "6A88"},
        CommandCase{"read orientation", "80FC250101", "00 9000"},
        CommandCase{"read binary with nothing selected", "80B000000A", "6986"},
        CommandCase{"poll with nothing to decide", "8036000003", "6986"},
        CommandCase{"fetch without a signature", "8038000000", "6985"},
        CommandCase{"public key of an empty reference", "80E62B0500", "6A88"},
        CommandCase{"MSE for a reference without key pair", "002241B6078001128402052300", "6A88"},
        CommandCase{"MSE with another algorithm", "002241B6078001138402022300", "6A80"},
        CommandCase{"message piece without MSE", "002A908003414243", "6985"},
        CommandCase{"unknown instruction", "80FF000000", "6D00"},
        CommandCase{"unknown class", "90FC220001", "6E00"},
        CommandCase{"truncated data", "00A4000005A001", "6700"}),
    [](const auto& info) {
        // Googletest allows only letters, digits and underscores here, so "PIN state: six of six
        // tries" turns into "PIN_state__six_of_six_tries". Two names that differ in punctuation
        // alone would collide.
        std::string s;
        for (const char* p = info.param.name; *p; ++p)
            s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return s;
    });

TEST_F(CardTest, DeviceInformationCarriesTheIdentityAtBytes16To27)
{
    const QByteArray r = run("80FC020020");
    ASSERT_EQ(statusOf(r), 0x9000);
    ASSERT_EQ(dataOf(r).size(), 32);
    EXPECT_EQ(r.mid(16, 12), kIdentity);
    EXPECT_EQ(r.left(8), test::kModelIdentity);
}

TEST_F(CardTest, ReadBinaryTakesShortAndExtendedLe)
{
    // Reads work on the selected file; without this line they would answer 6986.
    run("00A4000002A001");
    const QByteArray whole = card_.tokenInformation();
    EXPECT_EQ(run("80B000000A"), whole.left(10) + hx("9000"));
    // Le 492 in the phone's three-byte form, from offset 0: the file is shorter.
    EXPECT_EQ(run("80B0000000 01EC"), whole + hx("9000"));
    // The two bytes after B0 are the offset, high byte first. From 256, 98 of the 354 bytes
    // remain, fewer than the 256 asked for, and the card returns just those. Offset 0200 is 512,
    // past the end, and gives 6B 00.
    EXPECT_EQ(run("80B00100 000100"), whole.mid(256) + hx("9000"));
    EXPECT_EQ(hexOf(run("80B00200 0A")), "6B 00");
}

// Walks the key data the way the phone does: directory, areas, records.
TEST_F(CardTest, DirectoryLeadsToTheCertificateAndTheMatchingKeyPair)
{
    CardConfig cfg = test::standardConfig().card;
    // Leaves directory entries 0 to 4 empty, so a walk that stopped at the first empty entry would
    // find nothing.
    cfg.firstDirectoryEntry = 5;
    Card card(cfg);
    // EXPECT and not ASSERT, since a failed ASSERT returns without a value and would not compile
    // in a lambda that returns data.
    auto ok = [&](const QByteArray& r) { EXPECT_EQ(statusOf(r), 0x9000); return dataOf(r); };
    ok(card.process(hx("00A4000002A001")));
    const QByteArray token = ok(card.process(hx("80B0 0000 000162")));
    ASSERT_EQ(token.size(), 354);
    ok(card.process(hx("00A4000002A002")));
    QByteArray certificate;
    QByteArray blob;
    int firstUsed = -1;
    for (int entry = 0; entry < 60; ++entry) {
        // The directory follows the 114-byte header with four bytes per entry, so entry 5 starts
        // at 134. Offset and size are stored low byte first.
        const int at = 114 + entry * 4;
        const int offset = static_cast<quint8>(token[at]) | (static_cast<quint8>(token[at + 1]) << 8);
        const int size = static_cast<quint8>(token[at + 2]) | (static_cast<quint8>(token[at + 3]) << 8);
        if (size == 0)
            continue;
        if (firstUsed < 0)
            firstUsed = entry;
        // The command wants the offset and the extended length high byte first, the reverse of the
        // directory, hence the byte-by-byte assembly.
        QByteArray read = hx("80B0");
        read.append(static_cast<char>(offset >> 8));
        read.append(static_cast<char>(offset & 0xFF));
        read.append('\0');
        read.append(static_cast<char>(size >> 8));
        read.append(static_cast<char>(size & 0xFF));
        const QByteArray area = ok(card.process(read));
        ASSERT_EQ(area.size(), size);
        // The four-byte record with tag 0 tells what the area holds, and the records after it are
        // read in that light. It therefore has to come before the certificate or key-pair record.
        int kind = 0;
        // Records start after two leading bytes. Each has a four-byte tag, a four-byte length and
        // the value, so the next one lies 8 + len further on.
        for (int p = 2; p + 8 <= area.size();) {
            auto le32 = [&](int i) {
                return quint32(quint8(area[i])) | quint32(quint8(area[i + 1])) << 8 | quint32(quint8(area[i + 2])) << 16
                       | quint32(quint8(area[i + 3])) << 24;
            };
            const quint32 tag = le32(p);
            const int len = static_cast<int>(le32(p + 4));
            const QByteArray value = area.mid(p + 8, len);
            if (tag == 0 && len == 4)
                kind = static_cast<int>(le32(p + 8));
            else if (kind == 1 && tag == 0x11)
                certificate = value;
            else if (kind == 2 && tag == 0x80455054) {
                QByteArray cmd = hx("80E62B0000");
                // The record's first byte is the key pair's index, and the card's reference is
                // that plus 2: index 0 is asked for as reference 2.
                cmd[3] = static_cast<char>(value[0] + 2);
                blob = ok(card.process(cmd));
            }
            p += 8 + len;
        }
    }
    EXPECT_EQ(firstUsed, 5);
    EXPECT_EQ(certificate, cfg.certificate);
    ASSERT_GE(blob.size(), 6);
    // Byte 1 is the exponent's length e, the modulus length stands high byte first at 4 + e, and
    // the modulus starts at 6 + e. With a three-byte exponent those are bytes 7, 8 and 9.
    const int e = static_cast<quint8>(blob[1]);
    const int n = (static_cast<quint8>(blob[4 + e]) << 8) | static_cast<quint8>(blob[5 + e]);
    ASSERT_EQ(n, 128);
    QByteArray modulus = blob.mid(6 + e, n);
    // The card sends the modulus with its least significant byte first, while RsaKey gives the
    // most significant first.
    std::reverse(modulus.begin(), modulus.end());
    EXPECT_EQ(modulus, test::userKey1024().modulus());
}

TEST_F(CardTest, PinKeyBlobHoldsExponentAndModulusLeastSignificantFirst)
{
    const QByteArray blob = dataOf(run("80E62F0100"));
    const QByteArray e = test::pinKey().exponent();
    ASSERT_EQ(static_cast<quint8>(blob[1]), e.size());
    QByteArray exponent = blob.mid(2, e.size());
    std::reverse(exponent.begin(), exponent.end());
    EXPECT_EQ(exponent, e);
    const int at = 2 + static_cast<int>(e.size());
    EXPECT_EQ((static_cast<quint8>(blob[at + 2]) << 8) | static_cast<quint8>(blob[at + 3]), 128);
    QByteArray modulus = blob.mid(at + 4);
    std::reverse(modulus.begin(), modulus.end());
    EXPECT_EQ(modulus, test::pinKey().modulus());
}

TEST_F(CardTest, VerifyAcceptsTheRightPinOnceAndTheChallengeOnlyOnce)
{
    const QByteArray blob = dataOf(run("80E62F0100"));
    const QByteArray challenge = dataOf(run("0084000008"));
    ASSERT_EQ(challenge.size(), 8);
    // Built by hand instead of through pinCommand, which would fetch a new challenge; the replay
    // needs the identical bytes twice.
    const QByteArray cmd = hx("00200B1180") + test::pinBlock(blob, kPin, challenge).value();
    EXPECT_EQ(hexOf(card_.process(cmd)), "90 00");
    EXPECT_TRUE(card_.pinVerified());
    // Replaying the same block finds no challenge.
    EXPECT_EQ(hexOf(card_.process(cmd)), "69 85");
}

// A phone opens a new session between selecting A001 and reading it (the
// jack's plug-in asks for a fresh key): the read still finds the file, while
// the PIN must be given again.
TEST_F(CardTest, ANewSessionKeepsTheSelectionButNotThePin)
{
    const QByteArray blob = dataOf(run("80E62F0100"));
    const QByteArray challenge = dataOf(run("0084000008"));
    ASSERT_EQ(hexOf(card_.process(hx("00200B1180") + test::pinBlock(blob, kPin, challenge).value())), "90 00");
    ASSERT_TRUE(run("00A4000002A001").endsWith(hx("9000")));
    // Drops the verified PIN but leaves the file selected. The full reset() below also forgets the
    // selection, and the same read then answers 69 86.
    card_.resetSecurity();
    EXPECT_FALSE(card_.pinVerified());
    EXPECT_EQ(dataOf(run("80B00000000162")), card_.tokenInformation());
    card_.reset();
    EXPECT_EQ(hexOf(run("80B00000000162")).substr(0, 5), "69 86");
}

TEST_F(CardTest, WrongPinsCountDownToLockedAndTheLockHolds)
{
    // Starts one try down so that two wrong PINs reach the lock. After the first, the state byte
    // reads 31: a maximum of three, one left. Once locked, even the right PIN gets 69 83.
    card_.config().maxTries = 3;
    card_.config().triesLeft = 2;
    EXPECT_EQ(hexOf(pinCommand("87654321")), "63 C1");
    EXPECT_EQ(hexOf(run("80FC040002110B")), "31 90 00");
    EXPECT_EQ(hexOf(pinCommand("87654321")), "63 C0");
    EXPECT_EQ(hexOf(pinCommand(kPin)), "69 83");
    EXPECT_FALSE(card_.pinVerified());
}

TEST_F(CardTest, RightPinRestoresTheTries)
{
    EXPECT_EQ(hexOf(pinCommand("00000000")), "63 C5");
    EXPECT_EQ(hexOf(pinCommand(kPin)), "90 00");
    EXPECT_EQ(card_.config().triesLeft, 6);
}

// 6A 80 has to leave the counter at six, because a block that cannot be unpacked says nothing
// about the PIN.
TEST_F(CardTest, MalformedPinBlockIsRefusedWithoutCostingATry)
{
    const QByteArray blob = dataOf(run("80E62F0100"));
    const QByteArray challenge = dataOf(run("0084000008"));
    // 00 02 instead of 00 01: not the PIN block's structure.
    QByteArray block(128, '\xFF');
    // The leading zero also keeps the block, taken as a number, below the 128-byte modulus, which
    // the raw RSA operation needs.
    block[0] = 0;
    block[1] = 2;
    block[118] = 0;
    const QByteArray n = test::pinKey().modulus();
    const QByteArray enciphered = test::rawPublic(n, test::pinKey().exponent(), block);
    EXPECT_EQ(hexOf(card_.process(hx("00200B1180") + enciphered)), "6A 80");
    EXPECT_EQ(card_.config().triesLeft, 6);
    // Too short for the key.
    run("0084000008");
    EXPECT_EQ(hexOf(card_.process(hx("00200B1110") + QByteArray(16, '\x11')).right(2)), "67 00");
    (void)challenge;
}

TEST_F(CardTest, ChangeTakesTheNewPinAndRefusesTheWrongOldOne)
{
    const QByteArray newPin = "abcdefgh123456";
    // Each PIN is preceded by its length in one byte: "wrongpin" with the new PIN gives 08, eight
    // characters, 0E, fourteen characters.
    auto text = [](const QByteArray& oldPin, const QByteArray& fresh) {
        return QByteArray(1, char(oldPin.size())) + oldPin + QByteArray(1, char(fresh.size())) + fresh;
    };
    EXPECT_EQ(hexOf(pinCommand(text("wrongpin", newPin), true)), "63 C5");
    EXPECT_EQ(hexOf(pinCommand(text(kPin, newPin), true)), "90 00");
    // 63 C5 and not C4: the successful change has put the tries back to six, and the old PIN now
    // costs one.
    EXPECT_EQ(hexOf(pinCommand(kPin)), "63 C5");
    EXPECT_EQ(hexOf(pinCommand(newPin)), "90 00");
    // Stays on for the last case too, which still answers 6A 80: there 08 takes "abcdefgh" and the
    // next byte, the digit 1, would be a length of 49 with five characters left. The lengths are
    // thus checked before the refusal.
    card_.config().refusePinChange = true;
    EXPECT_EQ(hexOf(pinCommand(text(newPin, kPin), true)), "6F 87");
    // Lengths that do not add up.
    EXPECT_EQ(hexOf(pinCommand(QByteArray("\x08") + newPin, true)), "6A 80");
}

TEST_F(CardTest, ConfirmationModeWaitsForTheButton)
{
    card_.config().confirmPin = true;
    // Decisions are used up in order, one per PIN entry. The cancel ends the first entry
    // unverified, and the confirmation comes after one poll without a decision.
    card_.config().decisions = {Decision{Decision::Kind::Cancel, 0, 0}, Decision{Decision::Kind::Confirm, 1, 0}};
    EXPECT_EQ(hexOf(pinCommand(kPin)), "90 01");
    EXPECT_EQ(hexOf(run("8036000003")), "08 00 00 90 00");
    EXPECT_FALSE(card_.pinVerified());
    EXPECT_EQ(hexOf(pinCommand(kPin)), "90 01");
    EXPECT_EQ(hexOf(run("8036000003")), "69 85");
    EXPECT_EQ(hexOf(run("8036000003")), "01 00 00 90 00");
    EXPECT_TRUE(card_.pinVerified());
}

TEST_F(CardTest, WriteBackUpdatesTheFlagWord)
{
    CardConfig cfg = test::standardConfig().card;
    // The flag word is stored low byte first from byte 74, so 0x80000 appears as 08 in byte 76.
    // Clearing that byte and writing the 114-byte header back (length 72) must bring the word to
    // 0.
    cfg.tokenFlags = 0x80000;
    Card card(cfg);
    card.process(hx("00A4000002A001"));
    QByteArray start = card.tokenInformation().left(114);
    ASSERT_EQ(static_cast<quint8>(start[76]), 0x08);
    start[76] = 0;
    EXPECT_EQ(hexOf(card.process(hx("80D6000072") + start)), "90 00");
    EXPECT_EQ(card.config().tokenFlags, 0u);
    card.config().refuseWriteBack = true;
    EXPECT_EQ(hexOf(card.process(hx("80D6000072") + start)), "6F 87");
    // Past the end of the file.
    EXPECT_EQ(hexOf(card.process(hx("80D6016272") + start)), "6B 00");
}

TEST_F(CardTest, DisplayOrientationFlipsUnlessRefused)
{
    EXPECT_EQ(hexOf(run("80FC25000101")), "90 00");
    EXPECT_EQ(hexOf(run("80FC250101")), "01 90 00");
    // Without a data byte the command brings the orientation back to 00. A refused change must
    // leave the value as it was, which the last read shows.
    EXPECT_EQ(hexOf(run("80FC250000")), "90 00");
    EXPECT_EQ(hexOf(run("80FC250101")), "00 90 00");
    card_.config().refuseOrientation = true;
    EXPECT_EQ(hexOf(run("80FC25000101")), "69 85");
    EXPECT_EQ(hexOf(run("80FC250101")), "00 90 00");
}

TEST_F(CardTest, WrongLeModeTellsTheLengthToSingleCommandsOnly)
{
    card_.config().strictLe = true;
    EXPECT_EQ(hexOf(run("80FC220002")), "6C 01");
    EXPECT_EQ(hexOf(run("80FC220001")), "64 90 00");
    // The second argument false turns the length check off for this command, so the one byte comes
    // back although two were asked for.
    EXPECT_EQ(hexOf(card_.process(hx("80FC220002"), false)), "64 90 00");
    // A challenge asked with the wrong length is not kept.
    EXPECT_EQ(hexOf(run("0084000010")), "6C 08");
    const QByteArray blob = dataOf(run("80E62F0100"));
    // The block can be built over any eight bytes, since the card has no challenge outstanding and
    // must answer 69 85.
    const QByteArray cmd = hx("00200B1180") + test::pinBlock(blob, kPin, QByteArray(8, '\0')).value();
    EXPECT_EQ(hexOf(card_.process(cmd)), "69 85");
}

TEST_F(CardTest, SigningNeedsTheVerifiedPin)
{
    run("80FC19000104");
    run("002241B6078001128402022300");
    run("002A908003414243");
    // The missing PIN shows up at the PSO, the step that would sign.
    EXPECT_EQ(hexOf(run("002A9E0080")), "69 82");
}

// The decision's afterPolls is the number of 69 85 answers before the poll text appears.
struct ButtonCase {
    const char* name;
    Decision decision;
    const char* poll;
};

class CardButtonTest : public CardTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(CardButtonTest, PollReportsTheScriptedDecision)
{
    ASSERT_EQ(statusOf(pinCommand(kPin)), 0x9000);
    card_.config().decisions = {GetParam().decision};
    run("80FC19000104");
    run("002241B6078001128402022300");
    run("002A908003414243");
    ASSERT_EQ(hexOf(run("002A9E0080")), "90 01");
    for (int i = 0; i < GetParam().decision.afterPolls; ++i)
        EXPECT_EQ(hexOf(run("8036000003")), "69 85");
    EXPECT_EQ(hexOf(run("8036000003")), GetParam().poll);
    const QByteArray fetched = run("8038000000");
    // 130 bytes are the 128 of the signature and the status. After any other decision there is
    // nothing to fetch.
    if (GetParam().decision.kind == Decision::Kind::Confirm)
        EXPECT_EQ(fetched.size(), 130);
    else
        EXPECT_EQ(hexOf(fetched), "69 85");
}

INSTANTIATE_TEST_SUITE_P(
    Decisions, CardButtonTest,
    ::testing::Values(ButtonCase{"confirm_after_two_polls", {Decision::Kind::Confirm, 2, 0}, "01 00 00 90 00"},
                      ButtonCase{"cancel", {Decision::Kind::Cancel, 0, 0}, "08 00 00 90 00"},
                      ButtonCase{"time_out", {Decision::Kind::TimeOut, 1, 0}, "04 00 00 90 00"},
                      ButtonCase{"status", {Decision::Kind::Status, 0, 0x63C1}, "02 63 C1 90 00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks a signature with the openssl program against the certificate's key.
bool opensslVerifies(const QByteArray& certificate, const QByteArray& message, const QByteArray& signature)
{
    // A false result can also mean that the openssl program is absent or a file could not be
    // written, so a negative check counts only beside a positive one with the same certificate and
    // signature.
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        // The file closes when the lambda returns, so the bytes are on disk before openssl opens
        // it.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (!dir.isValid() || !write("cert.der", certificate) || !write("msg.bin", message) || !write("sig.bin", signature))
        return false;
    QProcess x509;
    x509.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-inform"), QStringLiteral("DER"),
                                           QStringLiteral("-in"), dir.filePath(QStringLiteral("cert.der")),
                                           QStringLiteral("-pubkey"), QStringLiteral("-noout"),
                                           QStringLiteral("-out"), dir.filePath(QStringLiteral("pub.pem"))});
    if (!x509.waitForFinished(10000) || x509.exitCode() != 0)
        return false;
    QProcess dgst;
    dgst.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-verify"),
                                           dir.filePath(QStringLiteral("pub.pem")), QStringLiteral("-signature"),
                                           dir.filePath(QStringLiteral("sig.bin")), dir.filePath(QStringLiteral("msg.bin"))});
    return dgst.waitForFinished(10000) && dgst.exitStatus() == QProcess::NormalExit && dgst.exitCode() == 0;
}

struct SignCase {
    int length;
    int bits;
};

class CardSignTest : public CardTest, public ::testing::WithParamInterface<SignCase> {};

TEST_P(CardSignTest, FetchedSignatureVerifiesWithOpenssl)
{
    const SignCase c = GetParam();
    CardConfig cfg = test::standardConfig().card;
    const RsaKey& key = c.bits == 2048 ? test::userKey2048() : test::userKey1024();
    cfg.certificate = test::certificateFor(key);
    // Index 3 goes with the reference 5 passed to signSequence below, so a card that ignored the
    // reference would not pass unnoticed.
    cfg.keyPairs = {KeyPair{3, key}};
    card_ = Card(cfg, &trace_);
    ASSERT_EQ(statusOf(pinCommand(kPin)), 0x9000);
    QByteArray message;
    for (int i = 0; i < c.length; ++i)
        message.append(static_cast<char>('a' + i % 26));
    const QByteArray r = signSequence(message, c.bits / 8, 5);
    ASSERT_EQ(statusOf(r), 0x9000) << hexOf(r);
    const QByteArray signature = dataOf(r);
    EXPECT_EQ(signature.size(), c.bits / 8);
    EXPECT_TRUE(opensslVerifies(cfg.certificate, message, signature));
    // One added byte must break the signature, which shows that the check can fail.
    EXPECT_FALSE(opensslVerifies(cfg.certificate, message + "x", signature));
}

// The lengths sit around the 450-byte piece: below it, exactly one, one byte more, exactly two,
// and 1000 as 450 + 450 + 100 with the larger key.
INSTANTIATE_TEST_SUITE_P(Lengths, CardSignTest,
                         ::testing::Values(SignCase{5, 1024}, SignCase{450, 1024}, SignCase{451, 1024},
                                           SignCase{900, 1024}, SignCase{1000, 2048}),
                         [](const auto& info) {
                             return std::to_string(info.param.length) + "_bytes_" + std::to_string(info.param.bits);
                         });

TEST_F(CardTest, TraceShowsTheLoginMessageText)
{
    ASSERT_EQ(statusOf(pinCommand(kPin)), 0x9000);
    const QByteArray message = QStringLiteral(
        "<message><data>customerId:\"+customerId+\"userId:\"+userId+\"</data><show>业务名称:青岫企业版手机银行登录;企业客户号:C0012345;用户编号:U0001</show></message>").toUtf8();
    ASSERT_EQ(statusOf(signSequence(message, 128)), 0x9000);
    // The card has to put the message together and decode it as UTF-8 before the text between the
    // show tags can appear as one trace line.
    EXPECT_EQ(trace_.linesStartingWith(QStringLiteral("show: ")),
              QStringList{QStringLiteral("show: 业务名称:青岫企业版手机银行登录;企业客户号:C0012345;用户编号:U0001")});
    EXPECT_FALSE(trace_.linesStartingWith(QStringLiteral("cmd: 80 FC 19 00")).isEmpty());
}

}  // namespace
}  // namespace keysim

namespace keysim {
namespace {

TEST(CardLayoutTest, ExtraAreasFollowTheStandardOnesInTheDirectory)
{
    CardConfig cfg = test::standardConfig().card;
    // Marker after the key-pair record: a layout the phone must still read.
    QByteArray odd = QByteArray::fromHex("0000" "5445 5080 01000000 01" "00000000 04000000 02000000");
    cfg.extraAreas = {odd};
    Card card(cfg);
    const QByteArray token = card.tokenInformation();
    // Entries 0 and 1 are the certificate and the key pair; entry 2 the extra area.
    const int at = 114 + 2 * 4;
    // Directory offsets count from the start of the key data, so the same numbers cut the area out
    // of keyData().
    const int offset = static_cast<quint8>(token[at]) | (static_cast<quint8>(token[at + 1]) << 8);
    const int size = static_cast<quint8>(token[at + 2]) | (static_cast<quint8>(token[at + 3]) << 8);
    EXPECT_EQ(size, odd.size());
    EXPECT_EQ(card.keyData().mid(offset, size), odd);
    EXPECT_EQ(static_cast<quint8>(token[114 + 3 * 4 + 2]), 0);
}

// Verifiers take the test CA as an issuer and the user certificate as its child.
TEST(TestCa, VerifiesAsTheIssuerOfUserCertificates)
{
    const QByteArray caDer = test::caCertificate();
    const QByteArray userDer = test::certificateFor(test::userKey1024());
    // d2i_X509 moves the pointer past what it has read, so it gets a separate variable that is set
    // again for the second certificate.
    const auto* p = reinterpret_cast<const unsigned char*>(caDer.constData());
    X509* ca = d2i_X509(nullptr, &p, long(caDer.size()));
    p = reinterpret_cast<const unsigned char*>(userDer.constData());
    X509* user = d2i_X509(nullptr, &p, long(userDer.size()));
    ASSERT_TRUE(ca && user);
    EXPECT_EQ(X509_check_ca(ca), 1);
    X509_STORE* store = X509_STORE_new();
    // The store takes its own reference, so ca is still freed below. With no intermediate
    // certificates given to the context, the user certificate must be issued by this CA directly.
    X509_STORE_add_cert(store, ca);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, user, nullptr);
    EXPECT_EQ(X509_verify_cert(ctx), 1) << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(user);
    X509_free(ca);
}

}  // namespace
}  // namespace keysim
