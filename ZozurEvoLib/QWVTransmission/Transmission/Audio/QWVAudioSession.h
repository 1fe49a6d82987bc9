#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoderChain.h"
#include "kit/media/AudioPort.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The sound card of the jack key: plays one encoded command at a time at
// 44.1 kHz and decodes what the 48 kHz input records, in the input's own
// callback. The transfer worker polls the receive state:
//
//   playCmd -> output buffers -> (the key) -> input buffers -> decoder chain
//   -> recvState (answer / ask previous) <- recv polls (time-outs per try)
class QWVAudioSession {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kInputRate = 48000;
    static constexpr std::size_t kBufferBytes = 4096;
    static constexpr int kBuffers = 3;
    static constexpr std::size_t kAnswerBytes = 2048;

    // Shared by the input callback and the worker; each field has one writer
    // at a time and is read and written whole. The answer bytes are locked.
    struct RecvState {
        std::atomic<std::uint8_t> received{0};
        std::atomic<std::uint32_t> timeoutMs{0};
        std::atomic<std::uint64_t> maxTries{0};
        std::atomic<std::uint64_t> playCount{0};
        std::atomic<std::uint8_t> timedOut{0};
        std::atomic<std::uint8_t> askPrevious{0};
        std::atomic<std::uint64_t> startTick{0};
        std::atomic<std::uint64_t> stopTime{0};
        std::atomic<std::uint8_t> tearingDown{0};
        std::mutex dataMutex;
        std::array<std::uint8_t, kAnswerBytes> data{};
        std::uint64_t length = 0;
    };

    using PortFactory = std::function<std::shared_ptr<kit::media::AudioPort>()>;
    // Where new sessions get their sound card (default: Qt Multimedia).
    static void setPortFactory(PortFactory factory);
    // Settle pauses of the session and the worker (default: the thread sleeps).
    static void setPause(std::function<void(double)> pause);
    static void pause(double seconds);

    static std::shared_ptr<QWVAudioSession> shareAduioSession();
    // The shared session if there is one (never makes one).
    static std::shared_ptr<QWVAudioSession> current();
    static void releaseAduioSession();
    // Milliseconds on the main run loop's clock.
    static std::uint64_t GetTickCount();

    ~QWVAudioSession();
    QWVAudioSession(const QWVAudioSession&) = delete;
    QWVAudioSession& operator=(const QWVAudioSession&) = delete;

    // 0 when the output started.
    std::uint32_t playCmd(const std::vector<std::uint8_t>& samples, std::uint32_t timeoutMs, bool isGetPreResult);
    void startRecording(std::uint64_t tries);
    void stopRecording();
    void pauseRecording();
    void recoverRecording();
    void setTimeOut() { state_.timedOut = 1; }
    void setGetPreResult() { state_.askPrevious = 1; }

    // dest holds at least kAnswerBytes bytes. A receive code (QWVAudioSessionCode).
    std::uint32_t recv(std::uint8_t* dest, std::uint32_t* recvLength, bool isHandshake, bool isGetPreResult,
                       bool isAppendHeader);
    bool getData(std::uint8_t* dest, std::uint32_t* recvLength);
    // The worker's pause between polls: until the input has delivered another
    // buffer (or a few milliseconds when none comes).
    void waitForInput(std::uint64_t seen);
    // Buffers the input has delivered so far.
    std::uint64_t inputCount();
    // The worker waits in waitForInput for a buffer after the last one.
    bool isWaitingForNextInput();

    RecvState& recvState() { return state_; }
    bool hasPort() const { return portOpen_; }
    kit::media::AudioPort* port() { return port_.get(); }
    // Buffers handed to the output for the current command (the priming ones included).
    int buffersQueued() const { return buffersQueued_; }

private:
    explicit QWVAudioSession(std::shared_ptr<kit::media::AudioPort> port);
    void SetupSend();
    void SetupRecv();
    std::size_t SendBufferCallback(std::int16_t* buffer, std::size_t capacity);
    void RecvCallback(const std::int16_t* samples, std::size_t count);

    std::shared_ptr<kit::media::AudioPort> port_;
    bool portOpen_ = false;

    std::mutex playMutex_;
    std::vector<std::uint8_t> mPlayBuffer;  // sized to each command
    std::uint32_t mPlayBufferLen = 0;
    std::uint32_t mPlayPtr = 0;
    std::uint8_t mIsDone = 1;
    std::atomic<int> buffersQueued_{0};

    RecvState state_;
    std::mutex decodeMutex_;
    AudioModemDecoderChain decoders_;
    std::mutex inputMutex_;
    std::condition_variable inputArrived_;
    std::uint64_t inputBuffers_ = 0;
    bool waiting_ = false;
    std::uint64_t waitingFor_ = 0;
};
