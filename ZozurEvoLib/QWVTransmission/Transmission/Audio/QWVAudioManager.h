#pragma once

#include <cstdint>
#include <thread>
#include <vector>

// One synchronous audio exchange: the worker runs on its own thread while
// the caller waits. On the main loop's thread the caller turns the run loop
// meanwhile (the interface keeps being served, and on kit's manual clock
// time moves on); any other thread simply blocks.
class QWVAudioManager {
public:
    static std::uint64_t send(const std::vector<std::uint8_t>& send, std::vector<std::uint8_t>& recv, float timeout,
                              bool isHandshake, bool isMulApdu, bool isGetSubframe, bool isAppendProtocolHeaer);
    // The thread whose callers turn the main run loop while they wait.
    static void setLoopThread(std::thread::id id);
    static bool onLoopThread();
    // No exchange runs, or its worker waits for the next input buffer: a
    // stepped sound card may move on (tests keep time and worker in step).
    static bool isSettled();
    // Plays of the last exchange (tests, benchmarks).
    static int lastPlays();
};
