// The audio session's receive state, play buffer and volume rule, with the
// simulated key's pipe as the sound card.

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSessionCode.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVPrivateProtocol.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"

#include <cstring>

namespace {

using Code = QWVAudioSessionCode;

// Each test starts a standard key and then takes the shared session. Answers reach recv either
// from the simulated key or, through deliver, straight from the test, which allows malformed ones.
class AudioSession : public AudioJackFixture {
protected:
    void SetUp() override
    {
        start();
        session = QWVAudioSession::shareAduioSession();
    }

    std::uint32_t poll(bool isHandshake = false, bool isSubframe = false)
    {
        // Cleared first, so that a length left by an earlier poll cannot pass for this one's.
        length = 0;
        return session->recv(buffer, &length, isHandshake, isSubframe, true);
    }

    // An answer as if the input had decoded it.
    void deliver(const QByteArray& answer)
    {
        // Plays the input's part: the bytes and their length are written under the data mutex, and
        // the received flag is raised only afterwards. Raised earlier, it could announce an answer
        // that is not complete yet.
        auto& s = session->recvState();
        {
            std::lock_guard lock(s.dataMutex);
            std::memcpy(s.data.data(), answer.constData(), std::size_t(answer.size()));
            s.length = std::uint64_t(answer.size());
        }
        s.received = 1;
    }

    // Samples the key does not take for a command.
    static std::vector<std::uint8_t> noise(std::size_t bytes) { return std::vector<std::uint8_t>(bytes, 0); }

    // This reference keeps the shared session alive, so a test that wants the session gone must
    // reset it as well as release the shared one.
    std::shared_ptr<QWVAudioSession> session;
    std::uint8_t buffer[QWVAudioSession::kAnswerBytes];
    std::uint32_t length = 0;
};

TEST_F(AudioSession, ReceiveCodesOverATryAndItsTimeOut)
{
    // Three tries are allowed. The first play's 2000 ms have passed after 2.1 s, which ends that
    // try only. Two more plays bring the count to three, so the next time-out is final and
    // recording stops.
    session->startRecording(3);
    session->playCmd(noise(64), 2000, false);
    EXPECT_EQ(poll(), QWVValue(Code::Waiting));
    clock_.advance(2.1);
    EXPECT_EQ(poll(), QWVValue(Code::TryTimedOut));
    session->playCmd(noise(64), 2000, false);
    session->playCmd(noise(64), 2000, false);
    clock_.advance(2.1);
    EXPECT_EQ(poll(), QWVValue(Code::NoTriesLeft));
    EXPECT_FALSE(port_->listening());
}

TEST_F(AudioSession, AskingForThePreviousResultIsNotAPlay)
{
    session->startRecording(3);
    session->playCmd(noise(64), 2000, false);
    // The last argument marks a request for the previous result. It goes out without using up a
    // try, so the count stays at 1.
    session->playCmd(noise(64), 2000, true);
    EXPECT_EQ(session->recvState().playCount.load(), 1u);
}

TEST_F(AudioSession, TheVolumeIsRaisedBelow089)
{
    // Below 0.89 both the system volume and the output gain become 0.9; from 0.89 up both stay as
    // they were.
    const struct {
        double level;
        double after;
        double gain;
    } cases[] = {{0.5, 0.9, 0.9}, {0.88, 0.9, 0.9}, {0.89, 0.89, 1.0}, {1.0, 1.0, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        port_->setSystemVolume(c.level);
        // Reset for each row, or the 0.9 gain set by a row below the limit would still be there
        // when the next one is checked.
        port_->setOutputVolume(1.0);
        session->playCmd(noise(64), 2000, false);
        EXPECT_DOUBLE_EQ(port_->systemVolume(), c.after);
        EXPECT_DOUBLE_EQ(port_->outputVolume(), c.gain);
    }
}

TEST_F(AudioSession, AnswersThatAreReadOrRefused)
{
    // A complete answer has its declared length plus 3 bytes: 5F0005130090001F declares 5 and has
    // 8. The row declaring 3 is complete with its 6 bytes, so only the minimum of 4 refuses it.
    // The type 2 row has the right length too and is refused for its status FF.
    const struct {
        const char* name;
        QByteArray answer;
        bool isHandshake;
        bool isSubframe;
        std::uint32_t code;
        std::uint32_t length;
    } cases[] = {
        {"a plain answer", QByteArray::fromHex("5F0005130090001F"), false, false, 0, 8},
        {"not 5F", QByteArray::fromHex("600005130090001F"), false, false, QWVValue(Code::BadAnswer), 0},
        {"shorter than its length", QByteArray::fromHex("5F00091300900000"), false, false, QWVValue(Code::BadAnswer), 0},
        {"declared length under 4", QByteArray::fromHex("5F0003130000"), false, false, QWVValue(Code::BadAnswer), 0},
        {"type 2 rejected", QByteArray::fromHex("5F000502FF00AABB"), false, false, QWVValue(Code::BadAnswer), 0},
        // L = 9, byte 8 = 8, 21 bytes: taken with L = 18.
        {"a handshake answer with its block", QByteArray::fromHex("5F0009120001020308010203040506070809000000"),
         true, false, 0, 21},
        // Fewer than two bytes is a bad answer, not a poll without end.
        {"one byte", QByteArray::fromHex("5F"), false, false, QWVValue(Code::BadAnswer), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again gives each row fresh tries; otherwise the plays of earlier rows would add
        // up to the limit of three.
        session->startRecording(3);
        session->playCmd(noise(64), 2000, false);
        deliver(c.answer);
        EXPECT_EQ(poll(c.isHandshake, c.isSubframe), c.code);
        if (c.code == 0) {
            // The length is compared for accepted answers only; the 0 in the refused rows is not
            // checked.
            EXPECT_EQ(length, c.length);
        }
        // The answer is consumed either way.
        EXPECT_EQ(poll(c.isHandshake, c.isSubframe), QWVValue(Code::Waiting));
    }
}

TEST_F(AudioSession, ACommandLongerThanTheOldPlayBufferIsPlayedWhole)
{
    session->startRecording(3);
    session->playCmd(noise(300000), 2000, false);
    // Samples are 16 bits wide, so 300000 bytes are 150000 samples. They fill 73 buffers of 4096
    // bytes and part of another, which the rounding up counts as 74.
    EXPECT_EQ(port_->samplesPlayed(), 150000u);
    EXPECT_EQ(session->buffersQueued(), int((300000 + 4095) / 4096));
}

TEST_F(AudioSession, AShortCommandIsPlayedFromThePrimingBuffers)
{
    const std::uint8_t apdu[] = {0x00, 0xA4, 0x00, 0x00};
    const auto samples = QWVPrivateProtocol::EncodeCmd(apdu, false, false, false, true);
    ASSERT_TRUE(samples);
    // Keeps the premise of the test: the command has to fit in three buffers. If the encoding grew
    // past that, this would fail before the queue count could mislead.
    ASSERT_LE(samples->size(), 3 * QWVAudioSession::kBufferBytes);
    session->startRecording(3);
    session->playCmd(*samples, 2000, false);
    EXPECT_EQ(std::size_t(session->buffersQueued()), (samples->size() + 4095) / 4096);
}

TEST_F(AudioSession, WithoutASoundCardTheExchangeTimesOut)
{
    // The order matters. The test's own reference goes first, then the shared one, so that the
    // transfer below has to open the sound card anew and meets the refusal.
    session.reset();
    QWVAudioSession::releaseAduioSession();
    port_->setRefuseOpen(true);
    const std::uint8_t three = 3;
    std::uint8_t answer[64];
    std::uint32_t len = sizeof answer;
    // The missing card shows up as an ordinary time-out after the tries, with nothing played.
    EXPECT_EQ(es_transmit(&three, 1, answer, &len, 0, true, false, 2, true), QWVValue(QWVTransportCode::TimeOut));
    EXPECT_EQ(port_->plays(), 0);
}

}  // namespace
