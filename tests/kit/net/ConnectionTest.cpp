// Connections against the local bank over TLS on loopback. Network I/O is
// real, so these tests turn the run loop on the real clock until an awaited
// event, with a bound; time-outs run on the manual clock.
#include "kit/net/Connection.h"

#include "kit/core/RunLoop.h"
#include "kit/net/NetworkSession.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/ExchangeRecorder.h"
#include "tests/tools/testbank/LocalBank.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkCookie>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using kit::net::Connection;
using kit::net::Failure;
using kit::net::FailureKind;
using kit::net::NetworkSession;
using qmxtest::LocalBank;
using testbank::Reply;
using testbank::Script;

namespace {

using Recorder = kit::test::ExchangeRecorder;

// The bank and the session are shared by the process, so each test sets up the client and resets
// the bank first.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalBank::configureClient();
        LocalBank::reset();
    }
    // Clears what the offline test forces; otherwise the tests after it would fail as not
    // connected.
    void TearDown() override { NetworkSession::shared().setOnline(std::nullopt); }

    testbank::TestBank& bank() { return LocalBank::shared(); }

    static Connection::Request post(const QString& url, const QByteArray& body = {})
    {
        Connection::Request r;
        r.url = QUrl(url);
        r.method = "POST";
        r.body = body;
        // Shorter than the 15 s bound in run(), so a silent server ends as a reported time-out
        // before the bound is missed.
        r.timeoutSeconds = 10;
        return r;
    }
    // For tests that need a certain port or host name; the others take LocalBank::urlFor().
    static QString on(int port, const QString& service, const QString& host = "127.0.0.1")
    {
        return QString("https://%1:%2/ent_bank/%3").arg(host).arg(port).arg(service);
    }

    // Runs one exchange to its end (bounded).
    Recorder run(Connection::Request request)
    {
        // Declared before the connection, whose callbacks write into it, so it is destroyed after
        // it.
        Recorder rec;
        Connection c(std::move(request), rec.callbacks());
        c.start();
        EXPECT_TRUE(LocalBank::runUntil([&] { return rec.done; }, 15)) << "the exchange did not end";
        EXPECT_FALSE(c.isRunning());
        return rec;
    }

    // One more exchange on the shared session, run to its end: whatever an
    // exchange ended before it still had on its way has arrived by then.
    void runAFollowingExchange()
    {
        Recorder next = run(post(LocalBank::urlFor("loginOut.do")));
        EXPECT_EQ(next.status, 200);
    }
};

TEST_F(ConnectionTest, PostCarriesMethodHeadersAndBodyAndCompletesInOrder)
{
    auto req = post(LocalBank::urlFor("loginOut.do"), "{\"k\":\"值\"}");
    req.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json;charset=UTF-8")));
    Recorder rec = run(req);
    // The exact list also shows that nothing was reported twice and nothing came after the end.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"headers", "data", "complete"}));
    EXPECT_EQ(rec.status, 200);
    EXPECT_EQ(rec.head.value("content-type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(rec.body.contains("\"status\":\"1\""));

    // The bank's own record shows what crossed the wire, with the non-ASCII body unchanged byte
    // for byte.
    auto seen = bank().requestsFor("loginOut.do");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(seen[0].body, "{\"k\":\"值\"}");
}

TEST_F(ConnectionTest, EveryHttpStatusCompletesWithItsBody)
{
    struct Case {
        int status;
        const char* body;
    };
    // An error status completes like a 200, body included; failure is kept for exchanges that
    // break or never get a reply.
    const Case cases[] = {{404, "<html>404 Not Found</html>"}, {500, "{\"oops\":1}"}, {400, "bad"}, {302, "moved"},
                          {418, "teapot"}, {503, "busy"}};
    for (const Case& c : cases) {
        Reply reply = Reply::text(c.body, c.status);
        // Gives the 302 somewhere to go. A client that followed it would try port 1 and not end
        // with the scripted status and body.
        reply.headers.push_back({"Location", "https://127.0.0.1:1/elsewhere"});
        bank().script("probe.do", Script::replyWith(reply));
        Recorder rec = run(post(LocalBank::urlFor("probe.do")));
        EXPECT_EQ(rec.events.back(), "complete") << c.status;
        EXPECT_EQ(rec.status, c.status);
        EXPECT_EQ(rec.body, QByteArray(c.body)) << c.status;
    }
    // The redirect was not followed.
    EXPECT_EQ(bank().requestCount(), std::size(cases));
}

TEST_F(ConnectionTest, EmptyBodyCompletesWithoutData)
{
    bank().script("empty.do", Script::replyWith(Reply::json("")));
    Recorder rec = run(post(LocalBank::urlFor("empty.do")));
    // No bytes means no data callback at all, not one with an empty array, so a receiver must not
    // wait for data before it handles the end.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"headers", "complete"}));
    EXPECT_TRUE(rec.body.isEmpty());
}

TEST_F(ConnectionTest, FailuresReportTheirKind)
{
    // make gets the bank so that it can script it and choose a port just before the run.
    // reachesServer says whether a request was recorded: where trust fails, the exchange must end
    // before the request is sent.
    struct Case {
        const char* name;
        std::function<Connection::Request(testbank::TestBank&)> make;
        FailureKind expected;
        bool reachesServer;
    };
    const Case cases[] = {
        {"refused", [](testbank::TestBank& b) { return post(on(b.refusedPort(), "loginOut.do")); }, FailureKind::CannotConnect, false},
        {"closed", [](testbank::TestBank& b) {
             // The bank takes the request and hangs up without a reply, so this row alone counts
             // as having reached it.
             b.script("loginOut.do", Script::close());
             return post(on(b.port(), "loginOut.do"));
         },
         FailureKind::Other, true},
        {"unknown issuer", [](testbank::TestBank& b) { return post(on(b.untrustedPort(), "loginOut.do")); }, FailureKind::Trust, false},
        {"wrong name", [](testbank::TestBank& b) { return post(on(b.wrongNamePort(), "loginOut.do")); }, FailureKind::Trust, false},
        {"expired", [](testbank::TestBank& b) { return post(on(b.expiredPort(), "loginOut.do")); }, FailureKind::Trust, false},
        {"other host", [](testbank::TestBank& b) {
             auto r = post(on(b.port(), "loginOut.do", "localhost"));
             // The same port and host name pass in TheConfiguredHostIsTrusted, so what fails here
             // is the list of trusted hosts.
             r.trustedHosts = {"127.0.0.1"};
             return r;
         },
         FailureKind::Trust, false},
        {"not http", [](testbank::TestBank&) { return post("ftp://127.0.0.1/x"); }, FailureKind::Other, false},
    };
    for (const Case& c : cases) {
        // Must come before make, which may script the bank; it also brings the request count back
        // to zero for this row.
        LocalBank::reset();
        Recorder rec = run(c.make(bank()));
        ASSERT_TRUE(rec.failure.has_value()) << c.name;
        EXPECT_EQ(rec.failure->kind, c.expected) << c.name << ": " << rec.failure->description.toStdString();
        EXPECT_EQ(rec.events.back(), "failure") << c.name;
        EXPECT_EQ(bank().requestCount() > 0, c.reachesServer) << c.name;
        bank().releaseHangs();
    }
}

TEST_F(ConnectionTest, ARequestWithABodyIsNeverSentTwice)
{
    // Warm a kept-alive connection, then have the server drop the next request.
    run(post(LocalBank::urlFor("loginOut.do"), "warm"));
    // An HTTP client may resend a request when a reused connection drops, which could carry out a
    // transfer twice. The empty body is tried too, since a POST without one must not be repeated
    // either.
    for (QByteArray body : {QByteArray("{\"pay\":\"100.00\"}"), QByteArray()}) {
        // Drops the warm-up or the previous round, so that the count below is this transfer's
        // alone.
        bank().clearRequests();
        // Just the first request is dropped. A resend would be answered, and the missing failure
        // would give it away.
        bank().script("transfer.do", Script::close(1));
        Recorder rec = run(post(LocalBank::urlFor("transfer.do"), body));
        ASSERT_TRUE(rec.failure) << "the request was sent again and answered";
        EXPECT_EQ(rec.failure->kind, FailureKind::Other);
        EXPECT_EQ(bank().requestCount(), 1u);
    }
}

TEST_F(ConnectionTest, OfflineDeviceFailsAsNotConnectedWithoutTouchingTheServer)
{
    // The loopback server would still answer, so the failure must come from the session's state
    // before anything is sent.
    NetworkSession::shared().setOnline(false);
    Recorder rec = run(post(LocalBank::urlFor("loginOut.do")));
    ASSERT_TRUE(rec.failure);
    EXPECT_EQ(rec.failure->kind, FailureKind::NotConnected);
    EXPECT_EQ(bank().requestCount(), 0u);
}

TEST_F(ConnectionTest, TheConfiguredHostIsTrusted)
{
    auto r = post(on(bank().port(), "loginOut.do", "localhost"));
    // Host names match without regard to case: the URL says localhost.
    r.trustedHosts = {"LOCALHOST"};
    Recorder rec = run(r);
    EXPECT_EQ(rec.status, 200);
}

TEST_F(ConnectionTest, CancelEndsTheExchangeWithoutCallbacks)
{
    bank().script("slow.do", Script::hang());
    Recorder rec;
    Connection c(post(LocalBank::urlFor("slow.do")), rec.callbacks());
    c.start();
    // Waits until the bank holds the request, so that the cancel meets an exchange in flight and
    // not one still to be sent.
    ASSERT_TRUE(LocalBank::runUntil([&] { return bank().requestCount() == 1; }));
    c.cancel();
    EXPECT_FALSE(c.isRunning());
    // Released after the cancel, the late reply may still set out. The exchange that follows gives
    // it time to arrive before the recorder is checked.
    bank().releaseHangs();
    runAFollowingExchange();
    EXPECT_TRUE(rec.events.empty());
    c.cancel();  // twice is harmless
}

TEST_F(ConnectionTest, StartAgainCancelsTheRunningExchange)
{
    // The first request hangs and the second goes to the handler, so a body with n = 2 can come
    // from the second start alone.
    bank().script("once.do", Script::hang(1));
    bank().handle("once.do", [](const testbank::RecordedRequest&) { return Reply::json("{\"n\":2}"); });
    Recorder rec;
    Connection c(post(LocalBank::urlFor("once.do")), rec.callbacks());
    c.start();
    ASSERT_TRUE(LocalBank::runUntil([&] { return bank().requestCount() == 1; }));
    c.start();
    ASSERT_TRUE(LocalBank::runUntil([&] { return rec.done; }));
    // Lets the first reply go once the second exchange is done; if it leaked through, it would add
    // events to the list below.
    bank().releaseHangs();
    runAFollowingExchange();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"headers", "data", "complete"}));
    EXPECT_EQ(rec.body, "{\"n\":2}");
}

TEST_F(ConnectionTest, ACallbackMayDestroyItsConnection)
{
    // Each round destroys the connection inside a different callback, while its code is still on
    // the stack. No callback may follow, so the last event must be the stage itself.
    for (const char* stage : {"headers", "data", "complete"}) {
        std::unique_ptr<Connection> c;
        std::vector<std::string> events;
        // Belongs to the loop body and not to the connection, so it is still whole after the
        // reset, and it touches nothing more on its way out.
        auto kill = [&](const char* now) {
            events.push_back(now);
            if (std::string(now) == stage)
                c.reset();
        };
        Connection::Callbacks cb{[&](const Connection::Head&) { kill("headers"); },
                                 [&](const QByteArray&) { kill("data"); },
                                 [&](int) { kill("complete"); },
                                 [&](const Failure&) { kill("failure"); }};
        c = std::make_unique<Connection>(post(LocalBank::urlFor("loginOut.do")), cb);
        c->start();
        // Waits for the pointer and not for an end event, because after a reset in "headers" no
        // completion comes.
        LocalBank::runUntil([&] { return !c; }, 10);
        ASSERT_FALSE(c) << stage;
        runAFollowingExchange();
        EXPECT_EQ(events.back(), stage);
    }
}

TEST_F(ConnectionTest, DestroyingARunningConnectionGivesNoCallback)
{
    bank().script("slow.do", Script::hang());
    bool called = false;
    {
        // The four callbacks set one flag, so a call of whatever kind shows.
        Connection c(post(LocalBank::urlFor("slow.do")), {[&](auto&) { called = true; }, [&](auto&) { called = true; },
                                                          [&](int) { called = true; }, [&](auto&) { called = true; }});
        c.start();
        // The block ends here with the request still held by the bank, so the destructor has to
        // end a running exchange.
        ASSERT_TRUE(LocalBank::runUntil([&] { return bank().requestCount() == 1; }));
    }
    bank().releaseHangs();
    runAFollowingExchange();
    EXPECT_FALSE(called);
}

TEST_F(ConnectionTest, ResettingTheSessionEndsItsManagerAndExchangesAtOnce)
{
    bank().script("slow.do", Script::hang());
    Recorder rec;
    Connection c(post(LocalBank::urlFor("slow.do")), rec.callbacks());
    c.start();
    ASSERT_TRUE(LocalBank::runUntil([&] { return bank().requestCount() == 1; }));
    QPointer<QNetworkAccessManager> old = &NetworkSession::shared().manager();
    // No event loop turns between the reset and the checks, so the manager must be deleted and the
    // failure reported within this call. The QPointer turns null when the manager is destroyed; a
    // deferred delete would leave it set.
    NetworkSession::shared().reset();
    EXPECT_TRUE(old.isNull()) << "the manager outlived the reset";
    ASSERT_TRUE(rec.failure) << "the running exchange never ended";
    EXPECT_EQ(rec.failure->kind, FailureKind::Other);
    EXPECT_FALSE(c.isRunning());
    bank().releaseHangs();
    LocalBank::configureClient();
    runAFollowingExchange();
}

TEST_F(ConnectionTest, AReplyOverTheLimitFails)
{
    bank().script("big.do", Script::replyWith(Reply::json(std::string(5000, 'x'))));
    auto r = post(LocalBank::urlFor("big.do"));
    r.maxBodyBytes = 1000;
    Recorder rec = run(r);
    ASSERT_TRUE(rec.failure);
    EXPECT_EQ(rec.failure->kind, FailureKind::Other);
    // Up to 1000 of the 5000 bytes may have been handed over before the failure, so data received
    // so far is no whole reply until completion.
    EXPECT_LE(rec.body.size(), 1000);
}

TEST_F(ConnectionTest, GarbledBytesArriveAsTheyAre)
{
    bank().script("loginOut.do", Script::garbled());
    Recorder rec = run(post(LocalBank::urlFor("loginOut.do")));
    EXPECT_EQ(rec.status, 200);
    // 0xff never occurs in UTF-8, so these bytes would not survive being decoded to text and
    // encoded again.
    EXPECT_TRUE(rec.body.startsWith("\xff\xfe"));
}

TEST_F(ConnectionTest, RequestsShareOneCookieJarAndOneKeptAliveConnection)
{
    bank().script("cookie.do", Script::replyWith([] {
        Reply r = Reply::json("{}");
        // Each run makes a new Connection, so the cookie can come back just through a jar they
        // share. Secure restricts it to https.
        r.headers.push_back({"Set-Cookie", "JSESSIONID=abc123; Path=/; Secure"});
        return r;
    }()));
    run(post(LocalBank::urlFor("cookie.do")));
    for (int i = 0; i < 5; ++i)
        run(post(LocalBank::urlFor("loginOut.do")));
    auto seen = bank().requestsFor("loginOut.do");
    ASSERT_EQ(seen.size(), 5u);
    // Holds the client's port as the bank saw it. A new TCP connection would normally come from
    // another port, so five requests with one port mean one connection.
    std::set<int> ports;
    for (const auto& r : seen) {
        EXPECT_NE(r.header("Cookie").find("JSESSIONID=abc123"), std::string::npos);
        ports.insert(r.remotePort);
    }
    EXPECT_EQ(ports.size(), 1u) << "sequential requests should reuse one connection";
}

// Turns Qt's event loop only (the manual clock stands still) until pred()
// holds; bounded so that a broken exchange fails the test.
bool processEventsUntil(const std::function<bool()>& pred)
{
    // Counts real milliseconds; the manual clock stands still here and could never end the wait.
    QDeadlineTimer bound(15000);
    while (!pred() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Asks once more, so that a condition met in the last pass still counts when the time has run
    // out.
    return pred();
}

TEST(ConnectionManualClockTest, TheTimeOutRunsOnTheLoopClock)
{
    // Comes before the connection starts, so that its time-out is set on the manual clock. The
    // test does without the fixture and therefore configures the client and resets the bank
    // itself.
    kit::test::ManualClockScope time;
    LocalBank::configureClient();
    LocalBank::reset();
    LocalBank::shared().script("slow.do", Script::hang());
    Recorder rec;
    Connection::Request r;
    r.url = QUrl(LocalBank::urlFor("slow.do"));
    r.method = "POST";
    r.timeoutSeconds = 20;
    Connection c(r, rec.callbacks());
    c.start();
    // The request reached the server, which does not answer.
    ASSERT_TRUE(processEventsUntil([] { return LocalBank::shared().requestCount() == 1; }));
    // 19.9 s stays short of the 20 s limit and another 0.2 s crosses it. The failure must arrive
    // within the second advance, as nothing else runs before it is checked.
    time.advance(19.9);
    EXPECT_FALSE(rec.done);
    time.advance(0.2);
    ASSERT_TRUE(rec.failure);
    EXPECT_EQ(rec.failure->kind, FailureKind::TimedOut);
    EXPECT_EQ(rec.events.back(), "failure");
    // The bank outlives this test, so the held request must not be left to the next one.
    LocalBank::shared().releaseHangs();
}

TEST(ConnectionKinds, TransportErrorsMapToKinds)
{
    // The numbers are those of QNetworkReply::NetworkError. A host that is not found falls under
    // Other, not CannotConnect.
    EXPECT_EQ(Connection::failureKindFor(1), FailureKind::CannotConnect);  // connection refused
    EXPECT_EQ(Connection::failureKindFor(4), FailureKind::TimedOut);
    EXPECT_EQ(Connection::failureKindFor(6), FailureKind::Trust);
    EXPECT_EQ(Connection::failureKindFor(7), FailureKind::NotConnected);  // temporary network failure
    EXPECT_EQ(Connection::failureKindFor(2), FailureKind::Other);         // remote closed
    EXPECT_EQ(Connection::failureKindFor(3), FailureKind::Other);         // host not found
}

}  // namespace

// A peer that answers every request with fixed bytes and closes; plain HTTP
// on loopback, for replies the local bank cannot send (broken framing).
class RawPeer {
public:
    explicit RawPeer(QByteArray reply) : reply_(std::move(reply))
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        // The handlers hold this, so the peer must stay alive while the exchange runs. The pending
        // sockets are children of the server and go with it.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The request is read and dropped: the reply is the same whatever was asked.
                    s->readAll();
                    s->write(reply_);
                    // Closes once the written bytes are out, where abort() would discard them.
                    s->disconnectFromHost();
                });
                // Deleted later, because the socket is still emitting this signal.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1/ent_bank/raw.do").arg(server_.serverPort()); }

private:
    // Destroyed after server_, whose sockets write it, as members go in reverse order.
    QByteArray reply_;
    QTcpServer server_;
};

TEST_F(ConnectionTest, ABodyBrokenAfterTheStatusLineFails)
{
    // The status line and headers are sound; the body is cut short or does
    // not decompress.
    const QByteArray replies[] = {
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n10\r\nhello",
        "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\nConnection: close\r\n\r\nnot gzip at!",
    };
    // The first reply announces a chunk of hex 10, 16 bytes, and sends 5. The second has the right
    // length of 12, so just the decompression can fail. In both the 200 has already arrived, which
    // shows that a good status does not make a complete reply.
    for (const QByteArray& bytes : replies) {
        RawPeer peer(bytes);
        Recorder rec = run(post(peer.url()));
        EXPECT_TRUE(rec.failure.has_value()) << bytes.toStdString() << " completed with " << rec.body.toStdString();
        EXPECT_EQ(rec.events.back(), "failure");
    }
}
