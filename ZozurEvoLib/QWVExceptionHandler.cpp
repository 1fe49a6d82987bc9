#include "ZozurEvoLib/QWVExceptionHandler.h"

#include "ZozurEvoLib/QWVKeyTransport.h"
#include "ZozurEvoLib/QWVLibraryState.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// The call centre as the library keeps it: one handler, replaced by every
// signing.
struct CallCentre {
    std::function<void(QWVExceptionHandler::CallState)> handler;
};

struct Guards {
    std::mutex mutex;
    QWVExceptionHandler::PermissionRequest request;
    std::shared_ptr<CallCentre> callCentre;
};

Guards& guards()
{
    static Guards g;
    return g;
}

}  // namespace

bool QWVExceptionHandler::getMicrophoneGranted()
{
    PermissionRequest request;
    {
        std::lock_guard lock(guards().mutex);
        request = guards().request;
    }
    if (!request)
        return true;
    // A completion that runs after the request returned no longer changes
    // this answer, so it holds the answer by a shared handle.
    auto granted = std::make_shared<std::atomic<bool>>(true);
    request([granted](bool answer) { granted->store(answer); });
    return granted->load();
}

void QWVExceptionHandler::TelephoneHandler()
{
    auto centre = std::make_shared<CallCentre>();
    centre->handler = [](CallState state) {
        if (state == CallState::Incoming && QWV_SignController.load())
            QWVKeyTransport::stopTransmit();
    };
    std::lock_guard lock(guards().mutex);
    guards().callCentre = std::move(centre);
}

void QWVExceptionHandler::setRecordPermissionRequest(PermissionRequest request)
{
    std::lock_guard lock(guards().mutex);
    guards().request = std::move(request);
}

void QWVExceptionHandler::callEvent(CallState state)
{
    std::shared_ptr<CallCentre> centre;
    {
        std::lock_guard lock(guards().mutex);
        centre = guards().callCentre;
    }
    if (centre && centre->handler)
        centre->handler(state);
}

void QWVExceptionHandler::reset()
{
    std::lock_guard lock(guards().mutex);
    guards().request = nullptr;
    guards().callCentre.reset();
}
