#pragma once

#include "ZozurEvoLib/QWVExceptionHandler.h"
#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"
#include "ZozurEvoLib/QWVSignFlow.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kit/core/Paths.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tools/keysim/Card.h"

#include <QString>
#include <QTemporaryDir>

// The API against the simulated key behind Key (a test fixture with
// start(config), sim_ and keyTransport()), registered as the audio
// transport, with Documents in a fresh home.
template <class Key>
class ApiOn : public Key {
protected:
    QTemporaryDir home_;

    ApiOn()
    {
        kit::core::Paths::setHome(home_.path());
        QWVErrorCode = 0;
        isKeyConnect = 0;
    }

    ~ApiOn() override
    {
        QWVKeyTransport::reset();
        QWVExceptionHandler::reset();
        QWVSignFlow::setMaker(nullptr);
        isDeviceBusy = 0;
    }

    void startKey(keysim::KeySimConfig config = keysim::test::standardConfig())
    {
        this->start(std::move(config));
        QWVKeyTransport::setTransport(QWVKeyTransport::Audio, this->keyTransport());
    }

    template <typename F>
    void onCard(F&& fn)
    {
        this->sim_->withCard([&](keysim::Card& c) {
            fn(c.config());
            return 0;
        });
    }

    QString error() const { return ZozurEvoLib::lastError(); }
};
