#pragma once

#include <string>

namespace testbank {

class KeyboardRecordReader;
class TestBank;

// The pages a person meets in the demo, one per menu address (the welcome
// page after a login is WelcomePage's). Each carries the page bridge's two functions, so the
// client's 0.1 s tick reads them like the bank's own pages. The transfer page
// asks for its password through the client's secure keyboard (command 12) and
// posts the enciphered record to "trans/transfer.do"; the page shows the
// bank's answer. With a keyboard reader the bank reads the record (the typed
// password and the server time inside) and refuses one it cannot read; what
// it read is on the loopback page "/__testbank/transfers" (a JSON list of
// {"amount", "typed", "time", "error"}, oldest first, the latest 1000).
class DemoBankPages {
public:
    static constexpr const char* transferPage = "page/tolv/trans/transLists.html";
    static constexpr const char* transferService = "trans/transfer.do";

    // A path below the base with its page title.
    struct Page {
        const char* path;
        const char* title;
    };

    static std::string html(const std::string& title, bool transferForm);
    // `passwords` (may be none) must outlive the bank.
    static void install(TestBank& bank, const KeyboardRecordReader* passwords = nullptr);
};

}  // namespace testbank
