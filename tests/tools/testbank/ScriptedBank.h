#pragma once

#include "kit/test/ScriptedConnection.h"
#include "tools/testbank/server/TestBank.h"

#include <QString>

#include <functional>

namespace qmxtest {

// The local bank's services, scripts and record without a socket: a bank
// that is never started answers through a ScriptedConnection, so delays and
// hangs pass on the run loop's clock (the test's manual clock). A fixture
// member; the client is pointed at it for the member's lifetime.
class ScriptedBank {
public:
    ScriptedBank();
    ~ScriptedBank();
    ScriptedBank(const ScriptedBank&) = delete;
    ScriptedBank& operator=(const ScriptedBank&) = delete;

    testbank::TestBank& bank() { return bank_; }
    kit::test::ScriptedConnection& connection() { return connection_; }

    // Points the client at the bank ("server.productionBase"), device
    // online. Call in each test's set-up, after its settings scope.
    void configureClient();
    // Scripts and record cleared, foundation services back to their defaults.
    void reset();

    // Turns the main run loop until pred() holds; with the manual clock the
    // clock moves to each due task, so `seconds` are clock seconds.
    static bool runUntil(const std::function<bool()>& pred, double seconds = 120);
    // Runs until nothing is left to deliver: no work on the run loop (a
    // ticker's next beat is none), every exchange ended.
    bool settle();

    static QString baseUrl();
    static QString urlFor(const QString& service);

private:
    testbank::TestBank bank_;
    kit::test::ScriptedConnection connection_;
};

}  // namespace qmxtest
