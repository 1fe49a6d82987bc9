#pragma once

#include "tools/testbank/server/TestBank.h"

#include <QString>

#include <functional>

namespace qmxtest {

// The bank every client test in one process talks to: started on first use
// with the foundation services, over TLS on loopback.
class LocalBank {
public:
    static testbank::TestBank& shared();

    // Points the client at the bank: trust its CA ("net.caFiles"), use it as
    // the production base ("server.productionBase"), device online. Call in
    // each test's set-up (settings scopes of other fixtures reset these).
    static void configureClient();

    // Scripts and record cleared, foundation services back to their defaults.
    static void reset();

    // Turns the main run loop until pred() holds, at most `seconds` (real time).
    static bool runUntil(const std::function<bool()>& pred, double seconds = 10.0);

    static QString baseUrl();
    static QString urlFor(const QString& service);
};

}  // namespace qmxtest
