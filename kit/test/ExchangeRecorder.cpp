/*
 * Turns an exchange's callbacks into plain fields that a test can check afterwards.
 */
#include "kit/test/ExchangeRecorder.h"

namespace kit::net {
void PrintTo(FailureKind kind, std::ostream* os)
{
    *os << toString(kind);
}
}  // namespace kit::net

namespace kit::test {

kit::net::Exchange::Callbacks ExchangeRecorder::callbacks()
{
    // The callbacks hold a bare `this`, so the recorder must be neither moved nor destroyed while
    // they can still run.
    return {
        [this](const kit::net::Exchange::Head& h) {
            events.push_back("headers");
            head = h;
        },
        [this](const QByteArray& piece) {
            // Pieces "ab" and "cd" in a row give one "data" event and the body "abcd".
            if (events.empty() || events.back() != "data")
                events.push_back("data");
            body += piece;
        },
        [this](int s) {
            events.push_back("complete");
            status = s;
            done = true;
        },
        [this](const kit::net::Failure& f) {
            events.push_back("failure");
            failure = f;
            done = true;
        },
    };
}

}  // namespace kit::test
