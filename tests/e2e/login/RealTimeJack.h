#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"
#include "tests/support/PcmPipeAudioPort.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/KeyDevice.h"
#include "tools/keysim/PcmPipe.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

// The simulated key on an in-memory jack that runs in real time.
class RealTimeJack : public ::testing::Test {
protected:
    kit::test::SettingsScope settings_;
    std::unique_ptr<keysim::KeySim> sim_;
    std::unique_ptr<keysim::KeyDevice> device_;
    std::unique_ptr<keysim::PcmPipe> pipe_;
    std::unique_ptr<PcmPipeAudioPort> port_;
    QWVAudioTransport transport_;

    RealTimeJack()
    {
        auto& s = kit::core::Settings::shared();
        const auto& maker = keysim::test::makerKey();
        s.set("zozur.channel.makerModulus", "hex:" + QString::fromLatin1(maker.modulus().toHex()));
        s.set("zozur.channel.makerExponent", "hex:" + QString::fromLatin1(maker.exponent().toHex()));
        QWVAudioManager::setLoopThread(std::this_thread::get_id());
    }
    ~RealTimeJack() override
    {
        QWVTransport::setShared(nullptr);
        QWVAudioSession::releaseAduioSession();
        QWVAudioSession::setPortFactory({});
        monitor::setRouteSource(nullptr);
        port_.reset();
    }

    void start(keysim::KeySimConfig config)
    {
        sim_ = std::make_unique<keysim::KeySim>(std::move(config));
        device_ = std::make_unique<keysim::KeyDevice>(*sim_);
        pipe_ = std::make_unique<keysim::PcmPipe>(*device_, keysim::PcmPipe::Pacing::RealTime);
        port_ = std::make_unique<PcmPipeAudioPort>(*pipe_, keysim::PcmPipe::Pacing::RealTime);
        PcmPipeAudioPort* port = port_.get();
        QWVAudioSession::setPortFactory([port] { return std::shared_ptr<kit::media::AudioPort>(port, [](auto*) {}); });
        monitor::setRouteSource(port);
        setTransmitType(2);
        monitor::theMonitor().startMonitor();
        QWVTransport::setShared(&transport_);
    }
    QWVTransport* keyTransport() { return &transport_; }
};
