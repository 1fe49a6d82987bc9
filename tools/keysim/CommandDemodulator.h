#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace keysim {

// Hears the phone's commands: 16-bit mono samples (44.1 kHz from the phone)
// carrying a square-wave FSK signal, bit 0 one cycle of 3 + 3 samples and
// bit 1 one cycle of 6 + 6. After a run of 0 bits a 1 bit starts the frame;
// each byte follows as 8 bits, least significant first, four 0 bits and one
// 1 bit. The frame is 0F F0 55 AA, id, version (1: trailer follows, 2: none),
// 2-byte length, the packet, its XOR, [10 trailer bytes and their XOR], 00.
// Works on any chunking of the input; polarity does not matter.
class CommandDemodulator {
public:
    struct Frame {
        quint16 id = 0;
        int version = 0;
        QByteArray packet;
    };

    static constexpr int kMaxFrame = 1100;

    explicit CommandDemodulator(int sampleRate = 44100);

    std::vector<Frame> feed(const std::int16_t* samples, std::size_t count);
    void reset();

    int errorCount() const { return errors_; }
    const QString& lastError() const { return lastError_; }

private:
    enum class Half { Short, Long, Invalid };
    enum class State { Hunt, StartBit, Data };

    void endRun(std::vector<Frame>& out);
    void onHalf(Half half, std::vector<Frame>& out);
    void onBit(int bit, std::vector<Frame>& out);
    void onByte(quint8 byte, std::vector<Frame>& out);
    void fail(const QString& why);
    Half classify(int samples) const;

    double scale_;  // input samples to 44.1 kHz samples
    int sign_ = 0;
    int run_ = 0;
    int quiet_ = 0;
    State state_ = State::Hunt;
    int shortHalves_ = 0;
    bool haveFirstHalf_ = false;
    Half firstHalf_ = Half::Short;
    int bitIndex_ = 0;
    int bits_ = 0;
    QByteArray frame_;
    int expected_ = 0;
    int errors_ = 0;
    QString lastError_;
};

}  // namespace keysim
