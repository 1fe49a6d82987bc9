/*
 * Checks the CCID frames byte by byte: the requests that CCIDHelper builds and its verdict on
 * answers. Both sides share a static sequence number, which building a request raises and parsing
 * an answer compares, so a test sets it before either. Expected requests are written out as hex,
 * while answers are built by the Answer struct, which starts as a correct frame and is spoiled one
 * field at a time.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDHelper.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets a failed test show the number and text of a code. It stays outside the unnamed namespace
// because googletest finds it by argument-dependent lookup, in the namespace of the type.
void PrintTo(QWVCcidCode c, std::ostream* os)
{
    *os << QWVValue(c) << " (" << QWVText(c) << ')';
}

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

class CcidFrames : public ::testing::Test {
protected:
    CcidFrames() { CCIDHelper::setSequenceNumber(0); }
    ~CcidFrames() override { CCIDHelper::setSequenceNumber(0); }
};

// The length field, 06 00 00 00, has its low byte first and counts M, the four command bytes and
// the check byte, but not the ten header bytes: 16 bytes in all.
TEST_F(CcidFrames, ApduBlockKnownAnswer)
{
    // The block for 00 A4 00 00 with M = 0 as the first frame (sequence 1);
    // CC is the XOR of the 15 bytes before it.
    EXPECT_EQ(CCIDHelper::CCID_send_block_command(hex("00A40000"), 0), hex("6F0600000000010000000000A40000CC"));
    // The counter is raised before the frame is built, so it holds the number of the last frame,
    // not of the next.
    EXPECT_EQ(CCIDHelper::sequenceNumber(), 1);
}

TEST_F(CcidFrames, EveryRequestFrameKind)
{
    struct Case {
        const char* name;
        QByteArray frame;
        const char* expected;  // without the check byte
    };
    CCIDHelper::setSequenceNumber(0x10);
    // Braced initialisers are evaluated from top to bottom, so the rows get sequence numbers 11 to
    // 18 in hex, and a row put in between shifts all rows after it. In the pieces, byte 9 is 1 for
    // the first, 2 for the last and 3 for one in the middle; a next-frame request has 10 in byte 8
    // instead.
    const Case cases[] = {
        {"batch block", CCIDHelper::CCID_send_block_command(hex("0102"), 1), "6F04000000001100000001" "0102"},
        {"first piece", CCIDHelper::CCID_set_next_frame_data(hex("AA"), true, false, 1), "6F030000000012000001" "01AA"},
        {"last piece", CCIDHelper::CCID_set_next_frame_data(hex("BB"), false, true, 0), "6F030000000013000002" "00BB"},
        {"middle piece", CCIDHelper::CCID_set_next_frame_data(hex("CC"), false, false, 0), "6F030000000014000003" "00CC"},
        {"next frame", CCIDHelper::CCID_get_next_frame_data(), "6F020000000015001000" "00"},
        {"system parameter", CCIDHelper::CCID_set_key_command(hex("0A0B")), "6103000000001600000" "00A0B"},
        {"Bluetooth parameter", CCIDHelper::CCID_set_bt_command(hex("0C")), "61020000000017010000" "0C"},
        {"get parameter 2", CCIDHelper::CCID_get_bt_command(hex("02")), "610100000000180200" "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = hex(c.expected);
        // The one byte more is the check byte, tested separately over everything before it.
        ASSERT_EQ(c.frame.size(), body.size() + 1);
        EXPECT_EQ(c.frame.left(body.size()), body);
        EXPECT_EQ(static_cast<std::uint8_t>(c.frame.back()), CCIDHelper::xorCheck(c.frame, c.frame.size() - 1));
    }
    // Without a parameter number there is nothing to ask for, so the result is empty instead of a
    // frame.
    EXPECT_TRUE(CCIDHelper::CCID_get_bt_command({}).isEmpty());
}

TEST_F(CcidFrames, SequenceNumberWrapsAfter255)
{
    // From FE the numbers run FF, 00, 01: zero is used like any other number and not skipped.
    CCIDHelper::setSequenceNumber(0xFE);
    EXPECT_EQ(static_cast<std::uint8_t>(CCIDHelper::CCID_get_next_frame_data()[6]), 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(CCIDHelper::CCID_get_next_frame_data()[6]), 0x00);
    EXPECT_EQ(static_cast<std::uint8_t>(CCIDHelper::CCID_get_next_frame_data()[6]), 0x01);
}

// An answer frame from its fields; length < 0 gives the length that makes it whole.
struct Answer {
    // Zero reports a low battery.
    quint8 battery = 1;
    // The parser tests set the counter to 7 to match this; any other value counts as another
    // sequence.
    quint8 seq = 7;
    // 0x80 asks for more time and 0x40 says that the command failed.
    quint8 status = 0;
    // 0 is a complete answer; in a chain the first frame has 1, a middle one 3 and the last 2.
    quint8 chain = 0;
    QByteArray data = QByteArray::fromHex("9000");
    bool apdu = true;
    qint64 length = -1;
    bool badCheck = false;

    QByteArray bytes() const
    {
        QByteArray f;
        f.append('\x80');
        f.append(QByteArray(4, '\0'));
        f.append(static_cast<char>(battery));
        f.append(static_cast<char>(seq));
        f.append(static_cast<char>(status));
        f.append('\0');
        f.append(static_cast<char>(chain));
        if (apdu)
            f.append('\x55');  // the byte that is not returned
        f.append(data);
        // The length counts the data and the check byte, which is not appended yet, hence the + 1.
        // The default APDU frame has 13 bytes here, so 13 + 1 - 11 = 3; a parameter frame with the
        // same data has 12, so 12 + 1 - 10 = 3.
        const qint64 whole = f.size() + 1 - (apdu ? 11 : 10);
        const auto l = static_cast<quint32>(length < 0 ? whole : length);
        for (int i = 0; i < 4; ++i)
            f[1 + i] = static_cast<char>((l >> (8 * i)) & 0xFF);
        // Computed last, once the length is in place. Inverting all bits makes a check byte that
        // is certain to be wrong.
        f.append(static_cast<char>(CCIDHelper::xorCheck(f, f.size()) ^ (badCheck ? 0xFF : 0)));
        return f;
    }
};

struct ParseCase {
    const char* name;
    QByteArray frame;
    bool apdu;
    QWVCcidCode code;
    const char* text;
    // No value means that the parser returned nothing; an empty array is a valid answer without
    // data.
    std::optional<QByteArray> data;
};

TEST_F(CcidFrames, ParserTableInItsOrder)
{
    CCIDHelper::setSequenceNumber(7);
    // Changes a fresh default answer and returns it, so no row is affected by the one before it.
    auto a = [](auto change) {
        Answer x;
        change(x);
        return x;
    };
    const Answer plain;
    const Answer param = a([](Answer& x) { x.apdu = false; x.data = hex("0102"); });
    // Several rows carry more than one error to fix the order of the checks. The "bad check" row
    // also has a low battery and a wrong sequence, yet CheckError wins; "low battery" has a wrong
    // sequence too. For a parameter answer the sequence is tested before the length.
    const ParseCase cases[] = {
        {"nine bytes", plain.bytes().left(9), true, QWVCcidCode::NotWhole, "recv data length < 10 bytes", {}},
        {"more time", a([](Answer& x) { x.status = 0x80; x.badCheck = true; x.battery = 0; }).bytes(), true,
         QWVCcidCode::NotWhole, "recv data need more time，0x80", {}},
        {"failed", a([](Answer& x) { x.status = 0x40; x.seq = 3; }).bytes(), true, QWVCcidCode::CommandFailed,
         "recv data failed，0x40", {}},
        {"part of a frame", plain.bytes().left(12), true, QWVCcidCode::NotWhole,
         "recvData.length(12) - 10 != data_length(3)", {}},
        {"eleven bytes, other sequence", a([](Answer& x) { x.seq = 6; x.length = 9; x.data = {}; }).bytes().left(11),
         true, QWVCcidCode::SequenceError, "SEQ Error", {}},
        {"parameter, other sequence, not whole", a([](Answer& x) { x.apdu = false; x.seq = 6; x.length = 40; }).bytes(),
         false, QWVCcidCode::SequenceError, "SEQ Error", {}},
        {"parameter not whole", a([](Answer& x) { x.apdu = false; x.length = 40; }).bytes(), false,
         QWVCcidCode::NotWhole, "Param recvData.length(13) - 10 != data_length(40)", {}},
        {"bad check", a([](Answer& x) { x.badCheck = true; x.battery = 0; x.seq = 1; }).bytes(), true,
         QWVCcidCode::CheckError, "EDC error", {}},
        {"low battery", a([](Answer& x) { x.battery = 0; x.seq = 1; }).bytes(), true, QWVCcidCode::LowBattery,
         "low battery", {}},
        {"other sequence", a([](Answer& x) { x.seq = 8; }).bytes(), true, QWVCcidCode::SequenceError, "SEQ Error", {}},
        {"first of a chain", a([](Answer& x) { x.chain = 1; }).bytes(), true, QWVCcidCode::NextFrame,
         "recv data need next frame data.", hex("9000")},
        {"middle of a chain", a([](Answer& x) { x.chain = 3; }).bytes(), true, QWVCcidCode::NextFrame,
         "recv data need next frame data.", hex("9000")},
        {"last of a chain", a([](Answer& x) { x.chain = 2; }).bytes(), true, QWVCcidCode::Ok, "", hex("9000")},
        {"whole APDU answer", plain.bytes(), true, QWVCcidCode::Ok, "", hex("9000")},
        {"empty APDU answer", a([](Answer& x) { x.data = {}; }).bytes(), true, QWVCcidCode::Ok, "", QByteArray()},
        // The check byte is not part of a parameter's data.
        {"parameter answer", param.bytes(), false, QWVCcidCode::Ok, "", hex("0102")},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCIDHelper::Error error;
        // No row expects TimeOut, so a parse that left the error alone would show up.
        error.code = QWVCcidCode::TimeOut;  // overwritten by every parse
        const auto data = c.apdu ? CCIDHelper::CCID_recv_apdu_command(c.frame, &error)
                                 : CCIDHelper::CCID_recv_bt_command(c.frame, &error);
        EXPECT_EQ(error.code, c.code);
        // The texts contain a full-width comma, so they must be read as UTF-8.
        EXPECT_EQ(error.domain, QString::fromUtf8(c.text));
        EXPECT_EQ(data, c.data);
    }
}

TEST_F(CcidFrames, AParseWithoutAnErrorOutStillAnswers)
{
    CCIDHelper::setSequenceNumber(7);
    // The error pointer may be null: a good frame still gives its data, a short one still gives no
    // value.
    EXPECT_EQ(CCIDHelper::CCID_recv_apdu_command(Answer{}.bytes(), nullptr), hex("9000"));
    EXPECT_FALSE(CCIDHelper::CCID_recv_apdu_command(QByteArray(3, '\0'), nullptr));
    CCIDHelper::makeError(nullptr, QStringLiteral("x"), QWVCcidCode::CheckError);
}

TEST_F(CcidFrames, AHugeLengthFieldIsNotWhole)
{
    CCIDHelper::setSequenceNumber(7);
    Answer x;
    // As a 64-bit number this is positive, so Answer writes it as given instead of working out the
    // length. The parser shows the same four bytes as -1.
    x.length = 0xFFFFFFFF;
    CCIDHelper::Error error;
    EXPECT_FALSE(CCIDHelper::CCID_recv_apdu_command(x.bytes(), &error));
    EXPECT_EQ(error.code, QWVCcidCode::NotWhole);
    EXPECT_EQ(error.domain, QStringLiteral("recvData.length(14) - 10 != data_length(-1)"));
}

}  // namespace
