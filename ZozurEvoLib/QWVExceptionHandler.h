#pragma once

#include <functional>

// The library's two platform guards: the microphone permission and the
// phone-call interrupt of a running signature.
class QWVExceptionHandler {
public:
    // YES unless the platform's record-permission request answered NO
    // before it returned.
    static bool getMicrophoneGranted();
    // Replaces the call centre: from now on an incoming call while a
    // signature runs stops the running exchange.
    static void TelephoneHandler();

    // Platform side. The request calls its completion with the user's
    // answer, at once or later; none means the platform asks nothing.
    using PermissionRequest = std::function<void(std::function<void(bool granted)> completion)>;
    static void setRecordPermissionRequest(PermissionRequest request);

    enum class CallState { Connected, Dialing, Disconnected, Incoming };
    // A call event of the call centre (its own thread).
    static void callEvent(CallState state);

    static void reset();  // tests
};
