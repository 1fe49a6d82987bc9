#pragma once

#include "ZozurEvoLib/QWVCallDelegate.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "kit/core/Settings.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/monitorTestApi.h"
#include "tests/support/PcmPipeAudioPort.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/KeyDevice.h"
#include "tools/keysim/PcmPipe.h"

#include <memory>
#include <thread>

// The card commands over the whole audio path to the simulated key in
// memory: transport, worker, audio session, modem, the key's pipe. Time is
// kit's manual clock; the pipe moves one buffer per buffer time.
class AudioJack {
public:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    std::unique_ptr<keysim::KeySim> sim_;
    std::unique_ptr<keysim::KeyDevice> device_;
    std::unique_ptr<keysim::PcmPipe> pipe_;
    std::unique_ptr<PcmPipeAudioPort> port_;
    QWVAudioTransport transport_;

    AudioJack()
    {
        auto& s = kit::core::Settings::shared();
        const auto& maker = keysim::test::makerKey();
        s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + QString::fromLatin1(maker.modulus().toHex()));
        s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + QString::fromLatin1(maker.exponent().toHex()));
        QWVAudioManager::setLoopThread(std::this_thread::get_id());
        // Settle pauses do not wait on the wall clock here.
        QWVAudioSession::setPause([](double) {});
        // A command run by the API's worker moves test time only while the
        // audio waits for the next buffer.
        QWVCallDelegate::setTimeMovesWhile([] { return QWVAudioManager::isSettled(); });
    }

    ~AudioJack()
    {
        QWVCallDelegate::setTimeMovesWhile({});
        QWVTransport::setShared(nullptr);
        QWVAudioSession::releaseAduioSession();
        QWVAudioSession::setPortFactory({});
        QWVAudioSession::setPause({});
        monitorTestApi::reset();
        port_.reset();
    }
    AudioJack(const AudioJack&) = delete;
    AudioJack& operator=(const AudioJack&) = delete;

    void start(keysim::KeySimConfig config = keysim::test::standardConfig())
    {
        QWVTransport::setShared(nullptr);
        QWVAudioSession::releaseAduioSession();
        monitorTestApi::reset();
        port_.reset();
        pipe_.reset();
        device_.reset();
        sim_ = std::make_unique<keysim::KeySim>(std::move(config));
        device_ = std::make_unique<keysim::KeyDevice>(*sim_);
        pipe_ = std::make_unique<keysim::PcmPipe>(*device_, keysim::PcmPipe::Pacing::Stepped);
        port_ = std::make_unique<PcmPipeAudioPort>(*pipe_, keysim::PcmPipe::Pacing::Stepped);
        // Time moves one buffer only once the worker has taken the last one.
        port_->setBeforeStep([] {
            for (int spins = 0; spins < 2000000 && !QWVAudioManager::isSettled(); ++spins)
                std::this_thread::yield();
        });
        PcmPipeAudioPort* port = port_.get();
        QWVAudioSession::setPortFactory([port] { return std::shared_ptr<kit::media::AudioPort>(port, [](auto*) {}); });
        monitor::setRouteSource(port);
        setTransmitType(2);
        // As the API's presence query does before the first command.
        monitor::theMonitor().startMonitor();
        QWVTransport::setShared(&transport_);
    }

    QWVTransport* keyTransport() { return &transport_; }

    double now() const { return kit::core::RunLoop::main().clock().now(); }
};
