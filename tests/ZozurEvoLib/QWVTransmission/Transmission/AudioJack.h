#pragma once

#include "ZozurEvoLib/QWVCallDelegate.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/SimulatedKeyJack.h"
#include "tests/tools/keysim/TestKeys.h"

#include <thread>

// The manual clock as the jack's first base: made before, and gone after,
// everything that runs on it.
struct ManualClockFirst {
    kit::test::ManualClockScope clock_;
};

// The card commands over the whole audio path to the simulated key in
// memory: transport, worker, audio session, modem, the key's pipe. Time is
// kit's manual clock; the pipe moves one buffer per buffer time.
class AudioJack : public ManualClockFirst, public SimulatedKeyJack {
public:
    AudioJack() : SimulatedKeyJack(keysim::PcmPipe::Pacing::Stepped)
    {
        // Settle pauses do not wait on the wall clock here.
        QWVAudioSession::setPause([](double) {});
        // A command run by the API's worker moves test time only while the
        // audio waits for the next buffer.
        QWVCallDelegate::setTimeMovesWhile([] { return QWVAudioManager::isSettled(); });
        // Time moves one buffer only once the worker has taken the last one.
        beforeStep_ = [] {
            for (int spins = 0; spins < 2000000 && !QWVAudioManager::isSettled(); ++spins)
                std::this_thread::yield();
        };
    }

    ~AudioJack()
    {
        QWVCallDelegate::setTimeMovesWhile({});
        pull();
        QWVAudioSession::setPause({});
    }

    // A key already in is pulled out first.
    void start(keysim::KeySimConfig config = keysim::test::standardConfig())
    {
        pull();
        SimulatedKeyJack::start(std::move(config));
    }

    double now() const { return kit::core::RunLoop::main().clock().now(); }
};
