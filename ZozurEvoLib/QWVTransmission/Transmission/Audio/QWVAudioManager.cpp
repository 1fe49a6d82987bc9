/*
 * Runs one exchange on an audioThread and makes it synchronous for the caller. send counts the
 * exchange as running, starts the worker, turns the main run loop or blocks until the worker has
 * completed, and joins it before reading its result. The completion callback lowers the count
 * again, and isSettled reads that count together with the session's waiting state.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/audioThread.h"
#include "kit/core/RunLoop.h"

#include <atomic>

namespace {

std::atomic<std::thread::id> g_loopThread{std::this_thread::get_id()};
std::atomic<int> g_lastPlays{0};
std::atomic<int> g_running{0};

}  // namespace

void QWVAudioManager::setLoopThread(std::thread::id id)
{
    g_loopThread = id;
}

bool QWVAudioManager::onLoopThread()
{
    return std::this_thread::get_id() == g_loopThread.load();
}

bool QWVAudioManager::isSettled()
{
    if (g_running.load() == 0)
        return true;
    auto session = QWVAudioSession::current();
    return session && session->isWaitingForNextInput();
}

int QWVAudioManager::lastPlays()
{
    return g_lastPlays.load();
}

std::uint64_t QWVAudioManager::send(const std::vector<std::uint8_t>& send, std::vector<std::uint8_t>& recv,
                                    float timeout, bool isHandshake, bool isMulApdu, bool isGetSubframe,
                                    bool isAppendProtocolHeaer)
{
    audioThread worker;
    const bool onLoop = onLoopThread();
    ++g_running;
    worker.setOnCompleted([onLoop] {
        --g_running;
        // The empty task gives the waiting run loop something to handle, so that runUntil looks at
        // its condition again.
        if (onLoop)
            kit::core::RunLoop::main().post([] {});
    });
    worker.ThreadSend(send, timeout, isHandshake, isMulApdu, isGetSubframe, isAppendProtocolHeaer);
    if (onLoop) {
        // No exchange outlives its tries; the bound only guards a dead loop.
        while (!kit::core::RunLoop::main().runUntil([&] { return worker.isTransmitCompleted(); }, 3600.0)) {
        }
    } else {
        worker.waitCompleted();
    }
    worker.join();
    g_lastPlays = worker.plays();
    // A failed exchange leaves recv as it was; a successful one appends to what recv already
    // holds.
    if (worker.dwTransmitResult() != 0)
        return worker.dwTransmitResult();
    recv.insert(recv.end(), worker.QWVRecvBuf().begin(), worker.QWVRecvBuf().end());
    return 0;
}
