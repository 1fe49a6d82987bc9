#pragma once

#include <string>

namespace testbank {

class TestBank;

// The pages the bank web screen's session commands open, each a bridge page
// (BridgeTestPage's script, callbacks to "bridge/callback"):
//   page/tolv/qybank/mainLists.html   the enterprise main list page
//   page/tolv/bankweb/return.html     a page to come back to after a login
// Their GETs are in the bank's record (getCount of the whole path).
class BankWebPages {
public:
    static constexpr const char* mainListService = "page/tolv/qybank/mainLists.html";
    static constexpr const char* returnService = "page/tolv/bankweb/return.html";

    static void install(TestBank& bank);
};

}  // namespace testbank
