/*
 * Feeds framed requests to the front that stands between the phone and the simulated key, and
 * checks the frames it returns. Requests are built and answers are checked by helpers written
 * here, apart from the front's own framing code, so an error there cannot cancel itself out. A
 * test calls make() first, then passes bytes to receive(), which may return no frame, one or
 * several. The cases run from single answers and chained ones to refusals, broken input and
 * injected faults.
 */
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/CcidFront.h"

#include <gtest/gtest.h>

#include <memory>

namespace keysim {
namespace {

QByteArray hx(const char* t)
{
    return QByteArray::fromHex(QByteArray(t));
}

// A phone's request frame, written here from the frame table.
QByteArray request(quint8 type, quint8 seq, quint8 b7, quint8 b8, quint8 b9, const QByteArray& payload)
{
    QByteArray f;
    f.append(static_cast<char>(type));
    // Counts the payload and the check byte, low byte first. An empty payload gives length 1 in a
    // frame of 11 bytes.
    const auto l = static_cast<quint32>(payload.size() + 1);
    for (int i = 0; i < 4; ++i)
        f.append(static_cast<char>((l >> (8 * i)) & 0xFF));
    f.append('\0');
    f.append(static_cast<char>(seq));
    f.append(static_cast<char>(b7));
    f.append(static_cast<char>(b8));
    f.append(static_cast<char>(b9));
    f.append(payload);
    // The check is the XOR of all bytes before it, so it is computed last; a test that alters a
    // byte afterwards leaves it stale.
    char x = 0;
    for (char c : f)
        x = static_cast<char>(x ^ c);
    f.append(x);
    return f;
}

quint32 lengthOf(const QByteArray& f)
{
    return quint32(quint8(f[1])) | quint32(quint8(f[2])) << 8 | quint32(quint8(f[3])) << 16 | quint32(quint8(f[4])) << 24;
}

bool checks(const QByteArray& f)
{
    char x = 0;
    for (qsizetype i = 0; i + 1 < f.size(); ++i)
        x = static_cast<char>(x ^ f[i]);
    return x == f.back();
}

class CcidFrontTest : public ::testing::Test {
protected:
    // A call in each test instead of SetUp, so that a test can choose the configuration. It must
    // come before one() or receive(), since both pointers start out null.
    void make(CcidFrontConfig config = {})
    {
        key_ = std::make_unique<KeySim>(test::standardConfig());
        front_ = std::make_unique<CcidFront>(*key_, config);
    }
    QByteArray one(const QByteArray& frame)
    {
        const auto out = front_->receive(frame);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? QByteArray() : out.front().bytes;
    }

    // Declared before front_, which works on this object, so the front is destroyed first.
    std::unique_ptr<KeySim> key_;
    std::unique_ptr<CcidFront> front_;
};

TEST_F(CcidFrontTest, TheIdentificationIsParameterTwo)
{
    make();
    const QByteArray a = one(request(0x61, 5, 2, 0, 0, {}));
    ASSERT_EQ(a.size(), 10 + 10 + 1);
    EXPECT_EQ(quint8(a[6]), 5);
    EXPECT_NE(a[5], 0);  // battery good
    EXPECT_EQ(lengthOf(a), quint32(a.size() - 10));
    // The ten bytes are a length of 9, the eight-byte model identity and the last byte of the
    // key's identification.
    EXPECT_EQ(a.mid(10, 10), hx("09") + test::kModelIdentity + QByteArray(1, key_->identification().back()));
    EXPECT_TRUE(checks(a));
}

TEST_F(CcidFrontTest, TheSessionKeyAnswerIsChainedFrameByFrame)
{
    make(CcidFrontConfig{64});
    QByteArray data;
    QByteArray a = one(request(0x6F, 1, 0, 0, 0, hx("00") + hx("0047474B80")));
    QList<int> chain;
    for (quint8 seq = 2;; ++seq) {
        ASSERT_TRUE(checks(a));
        // Here the length leaves out the check byte, while the parameter answer above counts it.
        ASSERT_EQ(lengthOf(a), quint32(a.size() - 11));
        chain << quint8(a[9]);
        // Skips the ten header bytes and the payload's first byte and drops the check, which
        // together are 12 bytes.
        data += a.mid(11, a.size() - 12);
        if (quint8(a[9]) != 1 && quint8(a[9]) != 3)
            break;
        // 0x10 in byte 8 asks for the next frame under a new sequence number. Byte 9 of the
        // answers reads 1 for the first, 3 for a middle one and 2 for the last.
        a = one(request(0x6F, seq, 0, 0x10, 0, hx("00")));
        EXPECT_EQ(quint8(a[6]), seq);
    }
    EXPECT_EQ(chain, (QList<int>{1, 3, 2}));
    EXPECT_EQ(data.size(), 130);
    EXPECT_EQ(data.right(2), hx("9000"));
}

TEST_F(CcidFrontTest, RefusalsAnswerStatus40)
{
    make();
    struct Case {
        const char* name;
        QByteArray frame;
    };
    const Case cases[] = {
        {"command before a session key", request(0x6F, 1, 0, 0, 0, hx("00") + QByteArray(8, '\x11'))},
        {"next frame with nothing pending", request(0x6F, 2, 0, 0x10, 0, hx("00"))},
        {"a chained request block", request(0x6F, 3, 0, 0, 1, hx("00A4"))},
        {"get parameter 5", request(0x61, 4, 5, 0, 0, {})},
        {"unknown frame type", request(0x65, 5, 0, 0, 0, hx("00"))},
    };
    // All cases share one front, so a refusal must leave it able to answer the next request. Their
    // differing sequence numbers make the echo in byte 6 meaningful.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray a = one(c.frame);
        ASSERT_GE(a.size(), 10);
        EXPECT_EQ(quint8(a[7]), 0x40);
        EXPECT_EQ(a[6], c.frame[6]);
        EXPECT_TRUE(checks(a));
    }
}

TEST_F(CcidFrontTest, FramesArriveInAnyPieces)
{
    make();
    const QByteArray f = request(0x61, 9, 2, 0, 0, {}) + request(0x61, 10, 1, 0, 0, hx("4142"));
    // The first frame is 11 bytes long. The cuts after 4 and 9 bytes fall inside its length field
    // and its header, and the last piece completes it and brings the whole second frame.
    EXPECT_TRUE(front_->receive(f.left(4)).empty());
    EXPECT_TRUE(front_->receive(f.mid(4, 5)).empty());
    const auto out = front_->receive(f.mid(9));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(quint8(out[1].bytes[6]), 10);
    EXPECT_EQ(front_->bluetoothParameter(), hx("4142"));
    EXPECT_TRUE(front_->systemParameter().isEmpty());
}

TEST_F(CcidFrontTest, MalformedInputGetsNoAnswer)
{
    make();
    QByteArray bad = request(0x61, 1, 2, 0, 0, {});
    bad[bad.size() - 1] = static_cast<char>(bad.back() ^ 1);
    EXPECT_TRUE(front_->receive(bad).empty());
    EXPECT_EQ(key_->trace().linesStartingWith(QStringLiteral("ccid: check failed")).size(), 1);
    // A length beyond any request drops what came.
    QByteArray huge = request(0x6F, 2, 0, 0, 0, hx("00"));
    // Sets the length's highest byte, turning 2 into 0x7F000002. If the front waited for that many
    // bytes, the good request after it would be swallowed.
    huge[4] = '\x7F';
    EXPECT_TRUE(front_->receive(huge).empty());
    EXPECT_FALSE(one(request(0x61, 3, 2, 0, 0, {})).isEmpty());  // the stream recovers
}

TEST_F(CcidFrontTest, ScriptedFaults)
{
    make();
    const QByteArray ask = request(0x61, 7, 2, 0, 0, {});
    front_->injectFault(CcidFault::MoreTime);
    auto out = front_->receive(ask);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(quint8(out[0].bytes[7]), 0x80);
    EXPECT_GT(out[1].delaySeconds, 0);

    front_->injectFault(CcidFault::StaleSequence);
    out = front_->receive(ask);
    ASSERT_EQ(out.size(), 2u);
    // One less than the request's 7, with a correct check, so the sequence number alone gives the
    // frame away as old.
    EXPECT_EQ(quint8(out[0].bytes[6]), 6);
    EXPECT_TRUE(checks(out[0].bytes));

    front_->injectFault(CcidFault::LowBattery);
    const QByteArray low = one(ask);
    EXPECT_EQ(low[5], 0);
    EXPECT_TRUE(checks(low));

    front_->injectFault(CcidFault::BadCheck);
    EXPECT_FALSE(checks(one(ask)));

    front_->injectFault(CcidFault::Drop);
    EXPECT_TRUE(front_->receive(ask).empty());

    front_->injectFault(CcidFault::Split);
    out = front_->receive(ask);
    ASSERT_EQ(out.size(), 2u);
    // The two pieces are one frame, so the check holds only once they are joined.
    EXPECT_TRUE(checks(out[0].bytes + out[1].bytes));
}

}  // namespace
}  // namespace keysim
