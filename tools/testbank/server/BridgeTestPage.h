#pragma once

#include <string>
#include <vector>

namespace testbank {

class TestBank;

// A page for the client's page bridge, served at "bridge/page.html" below
// the bank's base. The page keeps a queue of events that a test (or the page
// itself) raises and hands them out the two ways bank pages do:
//   raiseWebkitEvent(code, name, bare)  queues one event; bare: the bare form
//   raiseWebkitEvents(n, ms, code)       the page raises n events, ms apart
//   getWebkitEventCode()                 JSON {"code","name"} (taking the
//                                        event), or the bare code (kept until
//                                        getWebkitEvent()), "0" when idle
//   getWebkitEvent()                     the bare event's argument, taking it
//   webkitCallCounts()                   {"code": n, "event": n} as JSON text
//   recordCallback(...)                  posts {"args": [...], "latencyMs": t}
//                                        to "bridge/callback" (t: from the
//                                        last taken event's raise to now)
// The bank answers each posted callback and keeps it in its record.
class BridgeTestPage {
public:
    static constexpr const char* pageService = "bridge/page.html";
    static constexpr const char* callbackService = "bridge/callback";

    static void install(TestBank& bank);
    static std::string html();
    // The same page under another heading, posting its callbacks to
    // `callbackUrl` (relative to the page).
    static std::string html(const std::string& heading, const std::string& callbackUrl);
    // The bodies posted back, oldest first.
    static std::vector<std::string> callbacks(const TestBank& bank);
};

}  // namespace testbank
