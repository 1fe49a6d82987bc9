// The connection double keeps the exchange contract that the layers above
// rely on, on the manual clock.
#include "kit/test/ScriptedConnection.h"

#include "kit/core/RunLoop.h"
#include "kit/net/NetworkSession.h"
#include "kit/test/ExchangeRecorder.h"
#include "kit/test/ManualClockScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kit::net::ConnectionFactory;
using kit::net::Exchange;
using kit::net::Failure;
using kit::net::FailureKind;
using kit::test::ScriptedConnection;
using Answer = ScriptedConnection::Answer;

namespace {

using Events = kit::test::ExchangeRecorder;

// The clock scope is declared before the connection double, so it is constructed first and
// destroyed last: the double lives wholly inside the time the manual clock is in place.
class ScriptedConnectionTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    ScriptedConnection net;

    // The online override lives in a shared session, so it outlasts a test. An ASSERT that stops
    // the offline row early would leave later tests offline without this reset.
    void TearDown() override { kit::net::NetworkSession::shared().setOnline(std::nullopt); }

    // Builds a request that trusts bank.test alone; a URL on another host is therefore refused,
    // which the refusal test uses.
    static Exchange::Request to(const QString& url, double timeout = 30)
    {
        Exchange::Request r;
        r.url = QUrl(url);
        r.method = "POST";
        r.timeoutSeconds = timeout;
        r.trustedHosts = {"bank.test"};
        return r;
    }
};

TEST_F(ScriptedConnectionTest, ItIsTheFactoryForItsLifetime)
{
    EXPECT_EQ(&ConnectionFactory::current(), &net);
    {
        ScriptedConnection inner;
        EXPECT_EQ(&ConnectionFactory::current(), &inner);
    }
    EXPECT_EQ(&ConnectionFactory::current(), &net) << "the replaced factory is back";
}

TEST_F(ScriptedConnectionTest, AReplyArrivesInOrderAfterItsDelayNeverInsideStart)
{
    // The body is scripted as two pieces, "ab" and "cd", due 2 seconds after start().
    Answer answer = Answer::reply("ab", 201, {{"Content-Type", "text/plain"}}).after(2);
    answer.pieces.push_back("cd");
    net.script("x.do", answer);
    Events e;
    auto c = ConnectionFactory::makeExchange(to("https://bank.test/ent_bank/x.do"), e.callbacks());
    c->start();
    EXPECT_TRUE(e.events.empty());
    EXPECT_TRUE(c->isRunning());
    // 1.9 seconds is still short of the delay of 2; the next step brings the total to 2.1 and the
    // whole reply comes in that one advance.
    time.advance(1.9);
    EXPECT_TRUE(e.events.empty());
    time.advance(0.2);
    EXPECT_EQ(e.events, (std::vector<std::string>{"headers", "data", "complete"}));
    EXPECT_EQ(e.status, 201);
    EXPECT_EQ(e.head.status, 201);
    EXPECT_EQ(e.body, "abcd");
    // The header was scripted as "Content-Type"; finding it in lower case shows that the lookup
    // ignores case.
    EXPECT_EQ(c->head().value("content-type"), "text/plain");
    EXPECT_EQ(c->receivedBytes(), 4);
    EXPECT_FALSE(c->isRunning());
    ASSERT_EQ(net.records().size(), 1u);
    EXPECT_EQ(net.records()[0].end, ScriptedConnection::End::Completed);
}

TEST_F(ScriptedConnectionTest, ScriptsMatchByPathSuffixAndRunOut)
{
    // The last argument limits this script to one use, so the second request finds it spent and
    // falls through to the responder.
    net.script("x.do", Answer::reply("two"), 1);
    net.setResponder([](const Exchange::Request&) { return Answer::reply("responder"); });
    std::vector<QByteArray> bodies;
    for (int i = 0; i < 2; ++i) {
        Events e;
        auto c = ConnectionFactory::makeExchange(to("https://bank.test/ent_bank/x.do"), e.callbacks());
        c->start();
        // Even a reply without delay needs a turn of the loop, and it has to come before the
        // exchange dies at the end of this pass.
        time.advance(0);
        bodies.push_back(e.body);
    }
    EXPECT_EQ(bodies, (std::vector<QByteArray>{"two", "responder"}));
    EXPECT_EQ(net.requestsTo("x.do").size(), 2u);
}

TEST_F(ScriptedConnectionTest, FailuresHangsAndTimeOutsRunOnTheClock)
{
    struct Case {
        const char* name;
        Answer answer;
        double advance;
        std::vector<std::string> expected;
        std::optional<FailureKind> kind;
    };
    // Requests here time out after 10 seconds. The last row advances to 30, past both the time-out
    // at 10 and the reply due at 20, so its single failure also shows that the late reply is
    // dropped.
    const Case cases[] = {
        {"failure", Answer::fail(FailureKind::CannotConnect).after(1), 1, {"failure"}, FailureKind::CannotConnect},
        {"hang times out", Answer::hang(), 10, {"failure"}, FailureKind::TimedOut},
        {"hang before its time-out", Answer::hang(), 9.9, {}, std::nullopt},
        {"slower than the time-out", Answer::reply("late").after(20), 30, {"failure"}, FailureKind::TimedOut},
    };
    for (const Case& c : cases) {
        // Removes the previous row's script, which names the same path and could otherwise answer
        // this row.
        net.clearScripts();
        net.script("x.do", c.answer);
        // The recorder is declared before the exchange, so it is destroyed after it; the callbacks
        // never outlive what they write to, even in the row that is still waiting.
        Events e;
        auto x = ConnectionFactory::makeExchange(to("https://bank.test/ent_bank/x.do", 10), e.callbacks());
        x->start();
        time.advance(c.advance);
        EXPECT_EQ(e.events, c.expected) << c.name;
        if (c.kind) {
            ASSERT_TRUE(e.failure) << c.name;
            EXPECT_EQ(e.failure->kind, *c.kind) << c.name;
        }
    }
}

TEST_F(ScriptedConnectionTest, RefusesWhatAConnectionRefusesBeforeSending)
{
    struct Case {
        const char* name;
        QString url;
        bool offline;
        FailureKind kind;
    };
    // Each row breaks one condition and keeps the others: the ftp URL names the trusted host, and
    // the offline row is otherwise a request that could be sent.
    const Case cases[] = {
        {"not http", "ftp://bank.test/x.do", false, FailureKind::Other},
        {"offline", "https://bank.test/x.do", true, FailureKind::NotConnected},
        {"other host", "https://elsewhere.test/x.do", false, FailureKind::Trust},
    };
    for (const Case& c : cases) {
        // An empty optional lifts the override, while false forces the session offline.
        kit::net::NetworkSession::shared().setOnline(c.offline ? std::optional<bool>(false) : std::nullopt);
        Events e;
        auto x = ConnectionFactory::makeExchange(to(c.url), e.callbacks());
        x->start();
        // A refusal keeps the same contract as a reply: it is reported on a later turn, not from
        // inside start().
        EXPECT_TRUE(e.events.empty()) << c.name;
        time.advance(0);
        ASSERT_TRUE(e.failure) << c.name;
        EXPECT_EQ(e.failure->kind, c.kind) << c.name;
    }
    EXPECT_EQ(net.requestCount(), 0u) << "nothing reached a server";
}

TEST_F(ScriptedConnectionTest, CancelRestartAndDestructionEndDeliveries)
{
    net.script("x.do", Answer::reply("body").after(1));
    Events e;
    auto c = ConnectionFactory::makeExchange(to("https://bank.test/ent_bank/x.do"), e.callbacks());
    c->start();
    c->cancel();
    // The second cancel finds nothing running and must leave the record as Cancelled.
    c->cancel();
    time.advance(5);
    EXPECT_TRUE(e.events.empty());
    EXPECT_EQ(net.records()[0].end, ScriptedConnection::End::Cancelled);

    c->start();
    time.advance(0.5);
    // The clock stands at 0.5 of the first attempt. Its reply was due at 1 and the new one at 1.5,
    // both within the next advance, so a single set of events proves the first was dropped.
    c->start();  // the first attempt never answers
    time.advance(1);
    EXPECT_EQ(e.events, (std::vector<std::string>{"headers", "data", "complete"}));
    EXPECT_EQ(e.body, "body") << "the first attempt never answers";

    c->start();
    // Destroys the exchange while its reply is still pending; the event count must stay at the
    // three from before.
    c.reset();
    time.advance(5);
    EXPECT_EQ(e.events.size(), 3u);
    EXPECT_EQ(net.openCount(), 0u);
    EXPECT_EQ(kit::core::RunLoop::main().pendingCount(), 0u) << "no task outlives its exchange";
}

TEST_F(ScriptedConnectionTest, ACallbackMayDestroyItsExchange)
{
    for (const char* stage : {"headers", "data", "complete"}) {
        net.script("x.do", Answer::reply("body"));
        std::unique_ptr<Exchange> c;
        std::vector<std::string> seen;
        // Destroys the exchange from inside its own callback at the chosen stage. Later callbacks
        // would append to seen, so its last entry tells whether delivery stopped there.
        auto hit = [&](const char* now) {
            seen.push_back(now);
            if (std::string(now) == stage)
                c.reset();
        };
        c = ConnectionFactory::makeExchange(to("https://bank.test/ent_bank/x.do"),
                                            {[&](const Exchange::Head&) { hit("headers"); }, [&](const QByteArray&) { hit("data"); },
                                             [&](int) { hit("complete"); }, [&](const Failure&) { hit("failure"); }});
        c->start();
        // 60 seconds also passes the default time-out of 30, so a time-out left behind by the
        // destroyed exchange would show up as "failure".
        time.advance(60);
        EXPECT_FALSE(c) << stage;
        EXPECT_EQ(seen.back(), stage);
    }
}

TEST_F(ScriptedConnectionTest, AReplyOverTheLimitFails)
{
    net.script("x.do", Answer::reply(QByteArray(5000, 'x')));
    Events e;
    auto r = to("https://bank.test/ent_bank/x.do");
    r.maxBodyBytes = 1000;
    auto c = ConnectionFactory::makeExchange(r, e.callbacks());
    c->start();
    time.advance(0);
    ASSERT_TRUE(e.failure);
    EXPECT_EQ(e.failure->kind, FailureKind::Other);
    // Part of the body may be delivered before the limit is noticed, but not more than the 1000
    // bytes allowed.
    EXPECT_LE(e.body.size(), 1000);
}

}  // namespace
