#pragma once

namespace testbank {

class TestBank;

// "page/tolv/welcome.html", the page the client opens after a login: a
// bridge page (BridgeTestPage's script, callbacks to "bridge/callback"), so
// that a test can raise the commands a welcome page sends (25: back to the
// page remembered before the login).
class WelcomePage {
public:
    static constexpr const char* service = "page/tolv/welcome.html";

    static void install(TestBank& bank);
};

}  // namespace testbank
