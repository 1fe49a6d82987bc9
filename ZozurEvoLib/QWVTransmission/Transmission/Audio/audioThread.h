#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One audio exchange on a thread of its own: play, poll the receive state,
// replay after a time-out, ask for the previous result after a garbled
// answer, end on a stop or when the key is pulled out.
class audioThread {
public:
    audioThread() = default;
    ~audioThread();
    audioThread(const audioThread&) = delete;
    audioThread& operator=(const audioThread&) = delete;

    // Starts the worker; `done` runs on the worker once the result is in.
    void ThreadSend(std::vector<std::uint8_t> send, float timeout, bool isHandshake, bool isMulApdu,
                    bool isGetSubframe, bool isAppendProtocolHeader);
    bool isTransmitCompleted() const { return completed_.load(); }
    // Blocks until the worker has finished (any thread but the worker's).
    void waitCompleted();
    void join();

    std::uint32_t dwTransmitResult() const { return result_; }
    const std::vector<std::uint8_t>& QWVRecvBuf() const { return recv_; }
    // Plays of this exchange (replays and previous-result requests included).
    int plays() const { return plays_; }

    // Called on completion, on the worker (the waiting loop's wake-up).
    void setOnCompleted(std::function<void()> fn) { onCompleted_ = std::move(fn); }

private:
    void sendOnThread();
    void setCompleted();

    bool myIsHandshake = false;
    bool myIsMulApdu = false;
    bool myIsGetSubframe = false;
    float myTimeout = 0;
    std::vector<std::uint8_t> mySendData;
    bool myIsAppendHeader = false;
    std::shared_ptr<QWVAudioSession> myAudioSession;

    std::uint32_t result_ = 0;
    std::vector<std::uint8_t> recv_;
    int plays_ = 0;
    std::function<void()> onCompleted_;
    std::atomic<bool> completed_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    std::thread thread_;
};
