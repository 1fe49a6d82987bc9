// The signing-key API over the whole audio path to the simulated key in
// memory: the jack transport registered for the API, the worker, the audio
// session, the modem and the key's pipe, on the manual clock.

#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "tests/ZozurEvoLib/KeyApiCases.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJackFixture.h"

namespace {

// The simulated key over the jack.
class KeyOverAudio : public AudioJackFixture {
protected:
    ~KeyOverAudio() override { QWVSignUi::setHooks({}); }

    // Command and batch packets the key took beyond the session key.
    int exchanges() const
    {
        const auto& t = sim_->trace();
        return int(t.linesStartingWith(QStringLiteral("packet: batch")).size()
                   + t.linesStartingWith(QStringLiteral("packet: command")).size()
                   - t.linesStartingWith(QStringLiteral("cmd: 00 47 47 4B 80 (session key)")).size());
    }
    void clearExchanges() { sim_->trace().clear(); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(OverAudio, KeyApi, KeyOverAudio);

}  // namespace
