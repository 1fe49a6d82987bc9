#pragma once

#include <functional>

// Hands a piece of user-interface work from a worker thread to the main
// thread and waits until it has run. Called on the main thread itself it runs
// the work at once, so a hand-over never waits on its own thread.
class QWVCallDelegate {
public:
    // The thread that counts as main: the one that calls this.
    static void adoptCurrentThreadAsMain();
    static void performOnMainAndWait(const std::function<void()>& work);
    // Turns the main run loop until `done` holds; every hand-over wakes it.
    // While the application quits, `onQuit` runs on every pass: it ends the
    // work waited for (the wait itself must still see it done).
    static void runMainUntil(const std::function<bool()>& done, const std::function<void()>& onQuit = {});
    // On the manual clock time stands still while a worker runs, unless this
    // says the worker waits for time only (a transport paced by the loop's
    // timers): then the clock moves to the loop's next timer. Tests.
    static void setTimeMovesWhile(std::function<bool()> waitingForTime);
};
