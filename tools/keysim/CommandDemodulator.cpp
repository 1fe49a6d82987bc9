#include "tools/keysim/CommandDemodulator.h"

#include <cstdlib>

namespace keysim {

namespace {

constexpr int kQuietLevel = 600;
constexpr int kQuietRun = 12;       // samples of quiet that end a signal
constexpr int kLeadHalves = 24;     // short half cycles needed before a start bit

}  // namespace

CommandDemodulator::CommandDemodulator(int sampleRate) : scale_(44100.0 / (sampleRate > 0 ? sampleRate : 44100)) {}

void CommandDemodulator::reset()
{
    sign_ = 0;
    run_ = 0;
    quiet_ = 0;
    state_ = State::Hunt;
    shortHalves_ = 0;
    haveFirstHalf_ = false;
    frame_.clear();
    expected_ = 0;
}

CommandDemodulator::Half CommandDemodulator::classify(int samples) const
{
    const double n = samples * scale_;
    if (n < 1.5 || n > 9.0)
        return Half::Invalid;
    return n < 4.5 ? Half::Short : Half::Long;
}

void CommandDemodulator::fail(const QString& why)
{
    ++errors_;
    lastError_ = why;
    state_ = State::Hunt;
    shortHalves_ = 0;
    haveFirstHalf_ = false;
    frame_.clear();
    expected_ = 0;
}

std::vector<CommandDemodulator::Frame> CommandDemodulator::feed(const std::int16_t* samples, std::size_t count)
{
    std::vector<Frame> out;
    for (std::size_t i = 0; i < count; ++i) {
        const int s = samples[i];
        if (std::abs(s) < kQuietLevel) {
            if (sign_ != 0) {
                ++run_;
                if (++quiet_ > kQuietRun) {
                    // Silence: whatever was under way has ended.
                    if (state_ == State::Data)
                        fail(QStringLiteral("signal ended inside a frame"));
                    reset();
                }
            }
            continue;
        }
        quiet_ = 0;
        const int sign = s > 0 ? 1 : -1;
        if (sign == sign_) {
            ++run_;
            continue;
        }
        if (sign_ != 0)
            endRun(out);
        sign_ = sign;
        run_ = 1;
    }
    return out;
}

void CommandDemodulator::endRun(std::vector<Frame>& out)
{
    onHalf(classify(run_), out);
}

void CommandDemodulator::onHalf(Half half, std::vector<Frame>& out)
{
    switch (state_) {
    case State::Hunt:
        if (half == Half::Short) {
            ++shortHalves_;
        } else if (half == Half::Long && shortHalves_ >= kLeadHalves) {
            state_ = State::StartBit;
        } else {
            shortHalves_ = 0;
        }
        return;
    case State::StartBit:
        if (half == Half::Long) {
            state_ = State::Data;
            haveFirstHalf_ = false;
            bitIndex_ = 0;
            bits_ = 0;
            frame_.clear();
            expected_ = 0;
        } else {
            state_ = State::Hunt;
            shortHalves_ = half == Half::Short ? 1 : 0;
        }
        return;
    case State::Data:
        if (half == Half::Invalid) {
            fail(QStringLiteral("bad cycle inside a frame"));
            return;
        }
        if (!haveFirstHalf_) {
            haveFirstHalf_ = true;
            firstHalf_ = half;
            return;
        }
        haveFirstHalf_ = false;
        if (half != firstHalf_) {
            fail(QStringLiteral("mixed cycle inside a frame"));
            return;
        }
        onBit(half == Half::Long ? 1 : 0, out);
        return;
    }
}

void CommandDemodulator::onBit(int bit, std::vector<Frame>& out)
{
    bits_ |= bit << bitIndex_;
    if (++bitIndex_ < 13)
        return;
    const int group = bits_;
    bitIndex_ = 0;
    bits_ = 0;
    // 8 data bits, four 0 bits, one 1 bit.
    if (((group >> 8) & 0x1F) != 0x10) {
        fail(QStringLiteral("byte framing bits wrong"));
        return;
    }
    onByte(static_cast<quint8>(group & 0xFF), out);
}

void CommandDemodulator::onByte(quint8 byte, std::vector<Frame>& out)
{
    frame_.append(static_cast<char>(byte));
    const int size = static_cast<int>(frame_.size());
    static const QByteArray magic = QByteArray::fromHex("0FF055AA");
    if (size <= 4) {
        if (frame_ != magic.left(size))
            fail(QStringLiteral("frame header wrong"));
        return;
    }
    if (size == 9) {
        const int version = static_cast<quint8>(frame_[6]);
        const int n = (static_cast<quint8>(frame_[7]) << 8) | static_cast<quint8>(frame_[8]);
        if (version != 1 && version != 2) {
            fail(QStringLiteral("frame version %1").arg(version));
            return;
        }
        expected_ = 9 + n + 1 + (version == 1 ? 11 : 0) + 1;
        if (n == 0 || expected_ > kMaxFrame) {
            fail(QStringLiteral("frame length %1").arg(n));
            return;
        }
    }
    if (size < 9 || size < expected_)
        return;

    const int version = static_cast<quint8>(frame_[6]);
    const int n = (static_cast<quint8>(frame_[7]) << 8) | static_cast<quint8>(frame_[8]);
    const QByteArray packet = frame_.mid(9, n);
    quint8 x = 0;
    for (char c : packet)
        x ^= static_cast<quint8>(c);
    bool ok = x == static_cast<quint8>(frame_[9 + n]);
    if (ok && version == 1) {
        quint8 t = 0;
        for (int i = 0; i < 10; ++i)
            t ^= static_cast<quint8>(frame_[10 + n + i]);
        ok = t == static_cast<quint8>(frame_[20 + n]);
    }
    ok = ok && frame_.back() == '\0';
    if (!ok) {
        fail(QStringLiteral("frame check failed"));
        return;
    }
    Frame f;
    f.id = static_cast<quint16>((static_cast<quint8>(frame_[4]) << 8) | static_cast<quint8>(frame_[5]));
    f.version = version;
    f.packet = packet;
    out.push_back(f);
    state_ = State::Hunt;
    shortHalves_ = 0;
    frame_.clear();
    expected_ = 0;
}

}  // namespace keysim
