#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/monitorTestApi.h"
#include "tests/support/PcmPipeAudioPort.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/KeyDevice.h"
#include "tools/keysim/PcmPipe.h"

#include <functional>
#include <memory>
#include <thread>

// The simulated key on an in-memory jack: the key and its PCM pipe, the
// client's sound card over the pipe as the audio session's port and the
// monitor's route, the audio transport as the shared one, and the maker's
// key the channel checks the card with. Stepped pacing moves one buffer per
// buffer time of kit's clock; real time runs on the wall clock.
class SimulatedKeyJack {
public:
    explicit SimulatedKeyJack(keysim::PcmPipe::Pacing pacing) : pacing_(pacing)
    {
        auto& s = kit::core::Settings::shared();
        const auto& maker = keysim::test::makerKey();
        s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + QString::fromLatin1(maker.modulus().toHex()));
        s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + QString::fromLatin1(maker.exponent().toHex()));
        QWVAudioManager::setLoopThread(std::this_thread::get_id());
    }
    ~SimulatedKeyJack() { pull(); }
    SimulatedKeyJack(const SimulatedKeyJack&) = delete;
    SimulatedKeyJack& operator=(const SimulatedKeyJack&) = delete;

    // Plugs in a key made of `config`.
    void start(keysim::KeySimConfig config)
    {
        sim_ = std::make_unique<keysim::KeySim>(std::move(config));
        device_ = std::make_unique<keysim::KeyDevice>(*sim_);
        pipe_ = std::make_unique<keysim::PcmPipe>(*device_, pacing_);
        port_ = std::make_unique<PcmPipeAudioPort>(*pipe_, pacing_);
        if (beforeStep_)
            port_->setBeforeStep(beforeStep_);
        PcmPipeAudioPort* port = port_.get();
        QWVAudioSession::setPortFactory([port] { return std::shared_ptr<kit::media::AudioPort>(port, [](auto*) {}); });
        monitor::setRouteSource(port);
        setTransmitType(2);
        // As the API's presence query does before the first command.
        monitor::theMonitor().startMonitor();
        QWVTransport::setShared(&transport_);
    }
    // Pulls the key out: no shared transport or session, the monitor and the
    // transport's flags as at the start, the port and the pipe gone.
    void pull()
    {
        QWVTransport::setShared(nullptr);
        QWVAudioSession::releaseAduioSession();
        QWVAudioSession::setPortFactory({});
        monitorTestApi::reset();
        port_.reset();
        pipe_.reset();
        device_.reset();
    }

    QWVTransport* keyTransport() { return &transport_; }

    kit::test::SettingsScope settings_;
    std::unique_ptr<keysim::KeySim> sim_;
    std::unique_ptr<keysim::KeyDevice> device_;
    std::unique_ptr<keysim::PcmPipe> pipe_;
    std::unique_ptr<PcmPipeAudioPort> port_;
    QWVAudioTransport transport_;

protected:
    // Run by the port before the pipe moves a buffer (stepped pacing).
    std::function<void()> beforeStep_;

private:
    keysim::PcmPipe::Pacing pacing_;
};
