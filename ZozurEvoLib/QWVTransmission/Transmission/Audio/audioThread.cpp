/*
 * Runs one request and answer over the audio session on a worker thread, while the caller waits or
 * polls for completion. ThreadSend stores the arguments and starts the worker, which plays the
 * encoded packet and then loops over recv, choosing a replay, a previous-result request or an end
 * from the last receive code. The result, answer and play count are plain members written by the
 * worker, so they are to be read after completion. The global stop flag is consumed by the worker
 * that sees it, while the removal flag is left set.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/audioThread.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSessionCode.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVPrivateProtocol.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"

#include <array>
#include <cmath>

namespace {

constexpr std::uint32_t kRemoved = QWVValue(QWVTransportCode::Removed);
constexpr std::uint32_t kStopped = 14;
constexpr std::uint32_t kBadAnswer = 1;

}  // namespace

audioThread::~audioThread()
{
    // The worker uses this object until its last line, so the members must outlive it.
    join();
}

void audioThread::ThreadSend(std::vector<std::uint8_t> send, float timeout, bool isHandshake, bool isMulApdu,
                             bool isGetSubframe, bool isAppendProtocolHeader)
{
    myAudioSession = QWVAudioSession::shareAduioSession();
    mySendData = std::move(send);
    myTimeout = timeout;
    myIsHandshake = isHandshake;
    myIsMulApdu = isMulApdu;
    myIsGetSubframe = isGetSubframe;
    myIsAppendHeader = isAppendProtocolHeader;
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // worker has to be joined before this point.
    thread_ = std::thread([this] { sendOnThread(); });
}

void audioThread::join()
{
    if (thread_.joinable())
        thread_.join();
}

void audioThread::waitCompleted()
{
    // The worker may still be inside onCompleted_ when this returns; join() is what waits for its
    // end.
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return completed_.load(); });
}

void audioThread::setCompleted()
{
    {
        // Setting the flag under the mutex keeps a waiter from testing it, missing the notify and
        // then sleeping for good. The callback below runs outside the lock but on the worker, so
        // it must not join or destroy this object.
        std::lock_guard lock(mutex_);
        completed_ = true;
    }
    cv_.notify_all();
    if (onCompleted_)
        onCompleted_();
}

void audioThread::sendOnThread()
{
    using Code = QWVAudioSessionCode;
    // Short tries get more plays: a timeout of 500 gives 6 tries of 500, while 0 becomes 2000 with
    // 3 tries.
    const std::uint32_t perTry = myTimeout <= 0 ? 2000u : static_cast<std::uint32_t>(myTimeout);
    const std::uint64_t tries = perTry < 1000 ? 6 : 3;
    QWVAudioSession& session = *myAudioSession;

    std::uint32_t result = 0;
    std::uint32_t last = 0;  // the last receive code
    std::array<std::uint8_t, QWVAudioSession::kAnswerBytes> buffer{};
    std::uint32_t length = 0;

    if (QWVZozurEvoRemoved) {
        result = kRemoved;
    } else if (QWVStopTransmitByUser) {
        QWVStopTransmitByUser = 0;
        result = kStopped;
    } else {
        // Recording starts before encoding, so a failed encode also has to pass through
        // stopRecording below.
        session.startRecording(tries);
        auto packet = QWVPrivateProtocol::EncodeCmd(mySendData, myIsHandshake, myIsMulApdu, myIsGetSubframe,
                                                    myIsAppendHeader);
        if (!packet) {
            result = kBadAnswer;
        } else {
            session.playCmd(*packet, perTry, false);
            ++plays_;
            // n counts plays against tries, shared by time-outs and bad answers. With 3 tries, the
            // third failure finds n at 3 and ends the exchange. On the first pass last is 0, so
            // the loop goes straight to recv.
            std::uint64_t n = 1;
            bool previous = false;
            if (QWVZozurEvoRemoved)
                result = kRemoved;
            else
                for (;;) {
                    if (QWVStopTransmitByUser) {
                        QWVStopTransmitByUser = 0;
                        result = kStopped;
                        break;
                    }
                    if (last == QWVValue(Code::TryTimedOut)) {
                        if (n >= tries) {
                            result = QWVValue(Code::NoTriesLeft);
                            break;
                        }
                        ++n;
                        session.recoverRecording();
                        session.playCmd(*packet, perTry, previous);
                        ++plays_;
                    } else if (last == QWVValue(Code::AskPrevious) || last == QWVValue(Code::BadAnswer)) {
                        if (n >= tries) {
                            result = QWVValue(Code::NoTriesLeft);
                            break;
                        }
                        ++n;
                        const std::uint8_t again = 0x01;
                        // The request replaces packet, so a later time-out replays this request
                        // with previous set, not the original command. The key is thus not sent
                        // the command again once an answer came back garbled.
                        packet = QWVPrivateProtocol::EncodeCmd(std::span(&again, 1), true, false, false,
                                                               myIsAppendHeader);
                        if (!packet) {
                            result = kBadAnswer;
                            break;
                        }
                        previous = true;
                        session.recoverRecording();
                        session.playCmd(*packet, perTry, true);
                        ++plays_;
                    }
                    // The count is taken before recv, so input arriving between that check and the
                    // wait below already differs from seen.
                    const std::uint64_t seen = session.inputCount();
                    last = session.recv(buffer.data(), &length, myIsHandshake, myIsGetSubframe, myIsAppendHeader);
                    if (last == QWVValue(Code::Ok)) {
                        result = 0;
                        break;
                    }
                    // myAudioSession still holds the released session, which keeps the object
                    // alive for stopRecording after the loop.
                    if (last == QWVValue(Code::NoTriesLeft)) {
                        // The next exchange starts on a new sound card session.
                        QWVAudioSession::releaseAduioSession();
                        result = last;
                        break;
                    }
                    if (QWVZozurEvoRemoved) {
                        result = kRemoved;
                        break;
                    }
                    // Other retry codes go round at once, as the top of the loop has to play
                    // something for them.
                    if (last == QWVValue(Code::Waiting))
                        session.waitForInput(seen);
                }
        }
        if (result == kRemoved || result == kStopped) {
            session.pauseRecording();
            QWVAudioSession::pause(0.01);
        }
        session.stopRecording();
    }
    // Callers get the transport's time-out code in place of the session's own; other results pass
    // through unchanged. The answer is copied for result 0 alone, so recv_ gets nothing from a
    // failed exchange.
    result_ = result == QWVValue(Code::NoTriesLeft) ? QWVValue(QWVTransportCode::TimeOut) : result;
    if (result_ == 0)
        recv_.assign(buffer.begin(), buffer.begin() + length);
    QWVAudioSession::pause(0.01);
    setCompleted();
}
