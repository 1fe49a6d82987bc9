// Hostile answers from the jack: what the decoders hand the audio session,
// through its receive checks and the transport's head checks.

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"

#include <algorithm>
#include <cstring>

// Places up to kAnswerBytes of input in the receive state of one process-wide audio session, then
// runs recv with three flags taken from the first byte. Only an answer for which recv returns 0
// goes on to takeAnswer. The session is set up once, with a null port and a pause that returns at
// once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::shared_ptr<QWVAudioSession> session = [] {
        QWVAudioSession::setPortFactory([] { return std::shared_ptr<kit::media::AudioPort>(); });
        QWVAudioSession::setPause([](double) {});
        return QWVAudioSession::shareAduioSession();
    }();
    if (size < 1)
        return 0;
    const bool isHandshake = data[0] & 1;
    const bool isSubframe = data[0] & 2;
    const bool isAppendHeader = data[0] & 4;
    const std::size_t n = std::min<std::size_t>(size - 1, QWVAudioSession::kAnswerBytes);
    auto& s = session->recvState();
    {
        std::lock_guard lock(s.dataMutex);
        std::memcpy(s.data.data(), data + 1, n);
        s.length = n;
    }
    // Set after the bytes and length are in place, so recv finds a complete answer.
    s.received = 1;
    std::uint8_t out[QWVAudioSession::kAnswerBytes];
    std::uint32_t len = 0;
    if (session->recv(out, &len, isHandshake, isSubframe, isAppendHeader) == 0) {
        std::vector<std::uint8_t> answer(out, out + len), recv;
        bool more = false;
        QWVAudioTransport::takeAnswer(answer, isHandshake, recv, &more);
    }
    return 0;
}
