/*
 * Pins down the packet format between phone and key: parsing requests, building answers, and
 * splitting and joining batch bodies. Literal hex packets fix the format independently of the test
 * helpers, which build the remaining requests.
 */
#include "tests/tools/keysim/Phone.h"
#include "tools/keysim/PacketCodec.h"

#include <gtest/gtest.h>

namespace keysim {
namespace {

using Kind = PacketCodec::Request::Kind;

QByteArray hx(const char* t)
{
    return QByteArray::fromHex(QByteArray(t));
}

TEST(PacketCodecTest, ReadsThePhonesRequests)
{
    // The phone's packet for the 4-byte command 00 A4 00 00.
    auto single = PacketCodec::parseRequest(hx("F554071300 00A40000 B7"));
    // The length 07 counts type, status, four data bytes and check. The check is the XOR of
    // everything from the type on: 13 ^ 00 ^ 00 ^ A4 ^ 00 ^ 00 = B7.
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->kind, Kind::Single);
    EXPECT_EQ(single->payload, hx("00A40000"));

    auto identification = PacketCodec::parseRequest(test::handshakePacket(3));
    ASSERT_TRUE(identification.has_value());
    EXPECT_EQ(identification->kind, Kind::Handshake);
    EXPECT_EQ(identification->handshakeCommand, 3);
    EXPECT_EQ(test::handshakePacket(3).back(), '\x10');
    EXPECT_EQ(test::handshakePacket(1).back(), '\x12');

    auto batch = PacketCodec::parseRequest(test::apduPacket(QByteArray(300, '\x11'), true));
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(batch->kind, Kind::Batch);
    EXPECT_EQ(batch->payload.size(), 300);

    auto sub = PacketCodec::parseRequest(test::subFrameRequest(3, 2));
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(sub->kind, Kind::SubFrame);
    EXPECT_EQ(sub->subFrameIndex, 2);
}

TEST(PacketCodecTest, RefusesDamagedRequests)
{
    const QByteArray good = hx("F554071300 00A40000 B7");
    // Where a status, type or handshake byte is changed, the check is recomputed to match, so the
    // refusal must come from that field and not from the check.
    for (const QByteArray& bad : {
             hx("F454071300 00A40000 B7"),      // first byte
             hx("F554071300 00A40000 B6"),      // check
             hx("F554081300 00A40000 B7"),      // length
             hx("F554071301 00A40000 B6"),      // status
             hx("F554071500 00A40000 B1"),      // type
             hx("F554051200 0401 17"),          // handshake command 4
             hx("F554051200 0302 13"),          // handshake tail
             good.left(6),
             QByteArray()}) {
        EXPECT_FALSE(PacketCodec::parseRequest(bad).has_value()) << bad.toHex().constData();
    }
}

TEST(PacketCodecTest, AnswerCarriesTenBitLengthStatusAndCheck)
{
    EXPECT_EQ(PacketCodec::answer(0x13, 0, hx("9000")).toHex().toUpper(), "5F000513009000" + QByteArray("83"));
    const QByteArray big = PacketCodec::answer(0x14, 0x80, QByteArray(600, '\1'));
    // 600 data bytes plus type, status and check make 603 = 0x25B, sent as 02 5B. The leading 5F
    // and the two length bytes are not counted, which gives 606 in all.
    EXPECT_EQ(static_cast<quint8>(big[1]), 0x02);
    EXPECT_EQ(static_cast<quint8>(big[2]), (603 & 0xFF));
    EXPECT_EQ(big.size(), 606);
    EXPECT_EQ(static_cast<quint8>(big[4]), 0x80);
}

TEST(PacketCodecTest, BatchBodiesSplitAndJoin)
{
    // Each command is preceded by its length in two bytes, here 00 07 and 00 05.
    const QByteArray body = test::batchOf({hx("00A40000022001"), hx("80FC220001")});
    const auto commands = PacketCodec::splitBatch(body);
    ASSERT_TRUE(commands.has_value());
    ASSERT_EQ(commands->size(), 2u);
    EXPECT_EQ((*commands)[1], hx("80FC220001"));
    EXPECT_EQ(PacketCodec::joinBatch(*commands), body);
    // A zero length ends the batch.
    EXPECT_EQ(PacketCodec::splitBatch(body + hx("0000"))->size(), 2u);
    // Nine bytes are announced but four follow. A terminator with no command before it, as in the
    // next case, is refused too.
    EXPECT_FALSE(PacketCodec::splitBatch(hx("0009 00A40000")).has_value());
    EXPECT_FALSE(PacketCodec::splitBatch(hx("0000")).has_value());
}

}  // namespace
}  // namespace keysim
