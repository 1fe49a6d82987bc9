#pragma once

#include "kit/net/Exchange.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kit::net {
// Failure kinds print their names in test messages.
void PrintTo(FailureKind kind, std::ostream* os);
}  // namespace kit::net

namespace kit::test {

// Records what an exchange delivers: the order of its callbacks ("headers",
// "data" once for a run of pieces, "complete" or "failure"), the head, the
// body, the status or failure.
struct ExchangeRecorder {
    std::vector<std::string> events;
    kit::net::Exchange::Head head;
    QByteArray body;
    int status = -1;
    std::optional<kit::net::Failure> failure;
    bool done = false;

    kit::net::Exchange::Callbacks callbacks();
};

}  // namespace kit::test
