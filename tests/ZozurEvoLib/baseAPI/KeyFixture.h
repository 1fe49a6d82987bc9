#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransport.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/ZozurEvoLib/baseAPI/KeySimTransport.h"
#include "tests/ZozurEvoLib/baseAPI/ScriptedKey.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"

#include <gtest/gtest.h>

#include <memory>

// The card commands against a simulated key in memory (or a scripted one).
class KeyFixture : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    std::unique_ptr<keysim::KeySim> sim_;
    std::unique_ptr<KeySimTransport> transport_;
    std::unique_ptr<ScriptedKey> scripted_;

    KeyFixture() { useMakerKey(keysim::test::makerKey()); }

    ~KeyFixture() override
    {
        QWVTransport::setShared(nullptr);
        QWVSignUi::setHooks({});
        isScreenNomal = 0;
        isScreenReverse = 0;
        lastSwitchOn = 0;
    }

    static void useMakerKey(const keysim::RsaKey& key)
    {
        auto& s = kit::core::Settings::shared();
        s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + QString::fromLatin1(key.modulus().toHex()));
        s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + QString::fromLatin1(key.exponent().toHex()));
    }

    void start(keysim::KeySimConfig config = keysim::test::standardConfig())
    {
        QWVTransport::setShared(nullptr);
        transport_.reset();
        sim_ = std::make_unique<keysim::KeySim>(std::move(config));
        transport_ = std::make_unique<KeySimTransport>(*sim_, clock_);
        QWVTransport::setShared(transport_.get());
    }

    QWVTransport* keyTransport() { return transport_.get(); }

    ScriptedKey& scripted()
    {
        QWVTransport::setShared(nullptr);
        scripted_ = std::make_unique<ScriptedKey>(clock_);
        QWVTransport::setShared(scripted_.get());
        return *scripted_;
    }

    // The plain commands the card ran, as "80 FC 22 00 Le 01".
    QStringList commands() const
    {
        QStringList out;
        for (const QString& line : sim_->trace().linesStartingWith(QStringLiteral("cmd: ")))
            out << line.mid(5);
        return out;
    }

    // The commands that begin with `head` ("80 D6"). A search anywhere in the
    // text would also find those bytes inside a command's enciphered data.
    QStringList commandsStartingWith(const QString& head) const
    {
        QStringList out;
        for (const QString& line : commands()) {
            if (line.startsWith(head))
                out << line;
        }
        return out;
    }

    // The same with long data left out: "10 2A 90 80 Lc 1C2".
    QStringList commandHeads() const
    {
        QStringList out;
        for (const QString& line : commands()) {
            const QStringList t = line.split(' ');
            const int n = t.size() > 5 && t[4] == QLatin1String("Lc") ? t[5].toInt(nullptr, 16) : 0;
            if (n > 8) {
                QStringList kept = t.mid(0, 6);
                kept += t.mid(6 + n);
                out << kept.join(' ');
            } else {
                out << line;
            }
        }
        return out;
    }

    void clearTrace() { sim_->trace().clear(); }

    // The PIN-information batch and VERIFY, as the PIN commands send them;
    // the key signs only after this in the same session. 0 on success.
    static std::uint32_t verifyPin(const QByteArray& pin = keysim::test::kPin) { return keysteps::verifyPin(pin); }
};
