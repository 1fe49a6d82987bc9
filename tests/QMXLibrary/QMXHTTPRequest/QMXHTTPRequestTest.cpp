// The request object against the local bank. Most tests reach the bank
// through the scripted connection on the manual clock; what only a real TLS
// exchange shows (the bytes on the wire, refused certificates, the accepted
// host) runs over loopback and waits for the exchange's own end.
#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include "kit/core/AlertPresenter.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/net/NetworkSession.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/protect/ProtectedFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kit::net::FailureKind;
using kit::test::ScriptedConnection;
using qmxtest::LocalBank;
using qmxtest::ScriptedBank;
using testbank::Reply;
using testbank::Script;

namespace {

// Writes its delegate calls as text into the list events points to. The test owns that list and
// may let its blocks write there too, which puts block and delegate calls into one sequence. The
// pointer is used without a check, so it must be set before the request starts.
class Recorder : public QMXHTTPRequestDelegate {
public:
    std::vector<std::string>* events = nullptr;
    void request(QMXHTTPRequest*, const QVariantMap&) override { events->push_back("delegate headers"); }
    void request(QMXHTTPRequest*, const QByteArray&) override
    {
        // Folds adjacent entries alone. If a data block writes to the same list, its entry comes
        // between two delegate entries, and every delivered piece of the body then adds its own
        // pair.
        if (events->empty() || events->back() != "delegate data")
            events->push_back("delegate data");
    }
    void requestFinished(QMXHTTPRequest* r) override
    {
        // The loading state is read during the call, so the text itself records whether the
        // request still counted as running at that moment.
        events->push_back(r->isLoading() ? "delegate finished (loading)" : "delegate finished");
    }
    void requestFailed(QMXHTTPRequest* r) override
    {
        events->push_back(r->isLoading() ? "delegate failed (loading)" : "delegate failed");
    }
};

// On the scripted bank: time is the manual clock's, every wait ends on an
// event or on the loop running out of work.
class HTTPRequestTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them; the
    // scripted bank and the scopes live entirely within the manual clock.
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;
    ScriptedBank scripted;
    int waitViewHides = 0;

    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
        // The hook captures this fixture, which is why TearDown has to take it out again before
        // the object goes away.
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, [this] { ++waitViewHides; });
    }
    void TearDown() override
    {
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr);
        // The session is shared by the process. A test that forces it offline would otherwise hand
        // that state to the next one.
        kit::net::NetworkSession::shared().setOnline(std::nullopt);
    }

    testbank::TestBank& bank() { return scripted.bank(); }
    static QString urlFor(const QString& service) { return ScriptedBank::urlFor(service); }

    // The limit of 120 seconds lies well beyond a request's default time-out of 20, so a reply
    // that hangs ends as a failed request before the wait gives up.
    static bool runUntil(const std::function<bool()>& pred, double seconds = 120)
    {
        return ScriptedBank::runUntil(pred, seconds);
    }
    bool settle() { return scripted.settle(); }

    // Starts the request and turns the loop until one of its callbacks ran.
    bool runToEnd(QMXHTTPRequest& r, bool& done)
    {
        // The blocks must be installed before this call, and one of them has to set done. A test
        // that sets it in the completion block alone therefore gets false back when the request
        // fails.
        r.start();
        return runUntil([&] { return done; });
    }
};

// Over TLS on loopback: network I/O is real, so the run loop turns on the
// real clock, until the exchange has ended.
class HTTPRequestOverTlsTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;
    int waitViewHides = 0;

    void SetUp() override
    {
        LocalBank::configureClient();
        LocalBank::reset();
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, [this] { ++waitViewHides; });
    }
    void TearDown() override
    {
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr);
        kit::net::NetworkSession::shared().setOnline(std::nullopt);
        LocalBank::shared().releaseHangs();
    }

    testbank::TestBank& bank() { return LocalBank::shared(); }

    bool runToEnd(QMXHTTPRequest& r, bool& done)
    {
        r.start();
        // The limit of 15 seconds is below the default time-out of 20, so an exchange that hangs
        // makes this return false before the request would report its own time-out.
        return LocalBank::runUntil([&] { return done; }, 15);
    }

    static QString on(int port, const QString& service, const QString& host = "127.0.0.1")
    {
        return QString("https://%1:%2/ent_bank/%3").arg(host).arg(port).arg(service);
    }
};

TEST_F(HTTPRequestTest, RequestWithURLGivesTheDocumentedDefaults)
{
    auto r = QMXHTTPRequest::requestWithURL("https://127.0.0.1/ent_bank/x.do");
    EXPECT_EQ(r->urlString(), "https://127.0.0.1/ent_bank/x.do");
    EXPECT_EQ(r->requestMethod(), "POST");
    EXPECT_EQ(r->contentType(), "text/xml");
    EXPECT_EQ(r->charType(), "charset=UTF-8");
    EXPECT_EQ(r->cachePolicy(), 1u);
    EXPECT_DOUBLE_EQ(r->timeoutInterval(), 20.0);
    EXPECT_FALSE(r->isLoading());
    // With nothing appended there is no body, and before a reply there is no response string; both
    // are absent values, not empty ones.
    EXPECT_FALSE(r->postData());
    EXPECT_FALSE(r->responseString());
    EXPECT_TRUE(r->didFinishSelector());
    EXPECT_TRUE(r->didFailSelector());
    // The protected subclass's constructor still makes a plain request.
    auto plain = QMXCryptHttpRequest::requestWithURL("https://127.0.0.1/x");
    // Because the factory yields the base type even when called through the subclass, the tests of
    // the protected format further down construct QMXCryptHttpRequest directly.
    EXPECT_EQ(dynamic_cast<QMXCryptHttpRequest*>(plain.get()), nullptr);
}

TEST_F(HTTPRequestOverTlsTest, SendsMethodBodyAndTheJoinedContentType)
{
    // A null contentType leaves the request's default in place, and a null body means that
    // appendPostData is not called at all. The expected header is the two parts joined by a
    // semicolon: "application/json" and "charset=UTF-8" give "application/json;charset=UTF-8".
    struct Case {
        const char* name;
        QString contentType;
        QByteArray body;
        std::string expectedType;
    };
    const Case cases[] = {
        {"defaults", {}, "<a/>", "text/xml;charset=UTF-8"},
        {"json keeps the default char type", "application/json", "{\"k\":\"值\"}", "application/json;charset=UTF-8"},
        {"no body", "application/json", {}, "application/json;charset=UTF-8"},
    };
    for (const Case& c : cases) {
        // Forgets the requests of the previous case, so that the count of one below speaks for
        // this case alone.
        bank().clearRequests();
        auto r = QMXHTTPRequest::requestWithURL(LocalBank::urlFor("loginOut.do"));
        if (!c.contentType.isEmpty())
            r->setContentType(c.contentType);
        if (!c.body.isNull())
            r->appendPostData(c.body);
        bool done = false;
        r->setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
        // Failure sets done as well, so a failed exchange ends the wait at once and is then caught
        // by the checks on what the bank received.
        r->setFailureBlock([&](QMXHTTPRequest*) { done = true; });
        ASSERT_TRUE(runToEnd(*r, done)) << c.name;
        auto seen = bank().requestsFor("loginOut.do");
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].method, "POST") << c.name;
        EXPECT_EQ(seen[0].header("Content-Type"), c.expectedType) << c.name;
        // Qt compares a null byte array equal to an empty one, so the case without a body matches
        // the empty body the bank recorded.
        EXPECT_EQ(QByteArray::fromStdString(seen[0].body), c.body) << c.name;
    }
}

TEST_F(HTTPRequestTest, CompletionRunsCallbacksInOrderWhileStillLoading)
{
    std::vector<std::string> events;
    Recorder delegate;
    delegate.events = &events;
    auto r = QMXHTTPRequest::requestWithURL(urlFor("common/public.do?action=act041"));
    r->setDelegate(&delegate);
    bool done = false;
    QVariantMap headers;
    r->setHeadersReceivedBlock([&](const QVariantMap& h) {
        headers = h;
        events.push_back("headers block");
    });
    r->setDataReceivedBlock([&](const QByteArray&) {
        // Folds adjacent entries like the recorder does. Since block and delegate alternate, the
        // expected list with a single pair of data entries holds for a body handed over in one
        // piece.
        if (events.empty() || events.back() != "data block")
            events.push_back("data block");
    });
    r->setCompletionBlock([&](QMXHTTPRequest* req) {
        events.push_back(req->isLoading() ? "completion (loading)" : "completion");
        done = true;
    });
    ASSERT_TRUE(runToEnd(*r, done));
    // The completion block sets done before the delegate's finish call and while the request is
    // still loading. The loop may have to turn further before the last event and the final state
    // can be checked.
    runUntil([&] { return !r->isLoading(); }, 10);
    // At each stage the block runs before the delegate, and both finishing calls still see the
    // request as loading. Code in these callbacks must not take isLoading() as a sign that the
    // reply is incomplete.
    EXPECT_EQ(events, (std::vector<std::string>{"headers block", "delegate headers", "data block", "delegate data",
                                                "completion (loading)", "delegate finished (loading)"}));
    EXPECT_FALSE(r->isLoading());
    EXPECT_FALSE(QMXHTTPRequest::networkActivity());
    EXPECT_EQ(headers.value("Content-Type").toString(), "application/json;charset=UTF-8");
    EXPECT_EQ(r->totalLength(), r->responseData().size());
    ASSERT_TRUE(r->responseString());
    // Finding Chinese text in the string shows that the body was decoded as UTF-8 and not byte by
    // byte.
    EXPECT_TRUE(r->responseString()->contains("活期"));
}

TEST_F(HTTPRequestTest, AnyHttpStatusTakesTheCompletionPathWithItsBody)
{
    // An HTTP error status is still an answer from the server. The failure path is for exchanges
    // that gave no usable reply, so callers have to look at responseStatusCode() themselves.
    bank().script("missing.do", Script::replyWith(Reply::text("<html><body>Not Found</body></html>", 404)));
    auto r = QMXHTTPRequest::requestWithURL(urlFor("missing.do"));
    bool completed = false, failed = false;
    r->setCompletionBlock([&](QMXHTTPRequest*) { completed = true; });
    r->setFailureBlock([&](QMXHTTPRequest*) { failed = true; });
    r->start();
    // Waits for either outcome, so that a request taking the wrong path fails the check on
    // completed at once and does not run into the time limit.
    ASSERT_TRUE(runUntil([&] { return completed || failed; }));
    EXPECT_TRUE(completed);
    EXPECT_EQ(r->responseStatusCode(), 404);
    EXPECT_EQ(r->responseString(), QString("<html><body>Not Found</body></html>"));
    EXPECT_TRUE(alerts.alerts().shown().empty());
}

TEST_F(HTTPRequestTest, ResponseStringIsEmptyForAnEmptyBodyAndNoneForBadBytesOrFailure)
{
    // An expected value of nullopt means there is no string at all, while QString("") means a
    // string that is present and empty. The completes field keeps the two ways to nullopt apart:
    // bytes that are not UTF-8 still complete, a closed connection fails.
    struct Case {
        const char* name;
        Script script;
        bool completes;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"empty body", Script::replyWith(Reply::json("")), true, QString("")},
        {"not UTF-8", Script::garbled(), true, std::nullopt},
        {"closed before a reply", Script::close(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        bank().script("probe.do", c.script);
        auto r = QMXHTTPRequest::requestWithURL(urlFor("probe.do"));
        bool completed = false, failed = false;
        r->setCompletionBlock([&](QMXHTTPRequest*) { completed = true; });
        r->setFailureBlock([&](QMXHTTPRequest*) { failed = true; });
        r->start();
        ASSERT_TRUE(runUntil([&] { return completed || failed; })) << c.name;
        EXPECT_EQ(completed, c.completes) << c.name;
        EXPECT_EQ(r->responseString(), c.expected) << c.name;
        // QString compares null and empty as equal, so the comparison above would accept a null
        // string; this check demands one that is empty but not null.
        if (c.expected) {
            EXPECT_FALSE(r->responseString()->isNull()) << c.name;
        }
    }
}

TEST_F(HTTPRequestTest, NetFailShowsTheTextOfEachFailureKind)
{
    // The prepare function arranges one failure and returns the address that will meet it. It has
    // to run after scripted.reset() and before start().
    struct Case {
        const char* name;
        std::function<QString(ScriptedBank&)> prepare;
        FailureKind kind;
        QString message;
    };
    const Case cases[] = {
        {"time-out", [](ScriptedBank& b) {
             b.bank().script("slow.do", Script::hang());
             return urlFor("slow.do");
         },
         FailureKind::TimedOut, "请求超时!"},
        {"offline", [](ScriptedBank&) {
             kit::net::NetworkSession::shared().setOnline(false);
             return urlFor("loginOut.do");
         },
         FailureKind::NotConnected, "没有可用的网络链接,\n请检查网络链接!"},
        {"refused", [](ScriptedBank& b) {
             // This answer is scripted on the connection, which reports the failure itself; the
             // hung and closed cases are scripted on the bank.
             b.connection().script("refused.do", ScriptedConnection::Answer::fail(FailureKind::CannotConnect));
             return urlFor("refused.do");
         },
         FailureKind::CannotConnect, "无法链接到服务器!"},
        {"closed", [](ScriptedBank& b) {
             b.bank().script("loginOut.do", Script::close());
             return urlFor("loginOut.do");
         },
         FailureKind::Other, "链接服务器失败!"},
    };
    for (const Case& c : cases) {
        scripted.reset();
        alerts.alerts().clear();
        std::vector<std::string> events;
        Recorder delegate;
        delegate.events = &events;
        auto r = QMXHTTPRequest::requestWithURL(c.prepare(scripted));
        // Half a second on the manual clock. The hung case is the one that depends on it; the
        // others are expected to end with a kind of their own.
        r->setTimeoutInterval(0.5);
        r->setDelegate(&delegate);
        bool done = false;
        r->setFailureBlock([&](QMXHTTPRequest* req) {
            events.push_back("failure block");
            // The request does not show these failures by itself: the single alert counted below
            // comes from this call, made by the owner of the request.
            QMXHTTPRequest::netFail(req);
            done = true;
        });
        ASSERT_TRUE(runToEnd(*r, done)) << c.name;
        // Takes back the offline state set by the second case. Without this the refused case would
        // end as NotConnected.
        kit::net::NetworkSession::shared().setOnline(std::nullopt);
        // Failure follows the same order as completion: first the block, then the delegate, with
        // the request still loading when the delegate is told.
        EXPECT_EQ(events, (std::vector<std::string>{"failure block", "delegate failed (loading)"})) << c.name;
        EXPECT_FALSE(r->isLoading());
        ASSERT_TRUE(r->error()) << c.name;
        EXPECT_EQ(r->error()->kind, c.kind) << c.name;
        ASSERT_EQ(alerts.alerts().shown().size(), 1u) << c.name;
        const auto& alert = alerts.alerts().shown()[0].alert;
        EXPECT_EQ(alert.title, "温馨提示");
        EXPECT_EQ(alert.message, c.message) << c.name;
        EXPECT_EQ(alert.buttonTitles(), QStringList{"确定"});
        EXPECT_FALSE(r->responseString());
    }
    // The counter is not set back inside the loop, so four failed cases with one hide each must
    // add up to 4.
    EXPECT_EQ(waitViewHides, static_cast<int>(std::size(cases)));
}

TEST_F(HTTPRequestOverTlsTest, RefusedServerCertificateShowsOneAlertAndEndsOnTheFailurePath)
{
    struct Case {
        const char* name;
        std::function<QString(testbank::TestBank&)> url;
    };
    const Case cases[] = {
        {"unknown issuer", [](testbank::TestBank& b) { return on(b.untrustedPort(), "loginOut.do"); }},
        {"wrong name", [](testbank::TestBank& b) { return on(b.wrongNamePort(), "loginOut.do"); }},
        {"expired", [](testbank::TestBank& b) { return on(b.expiredPort(), "loginOut.do"); }},
        // A valid certificate, but not the configured server's host.
        {"other host", [](testbank::TestBank& b) { return on(b.port(), "loginOut.do", "localhost"); }},
    };
    for (const Case& c : cases) {
        LocalBank::reset();
        alerts.alerts().clear();
        waitViewHides = 0;
        auto r = QMXHTTPRequest::requestWithURL(c.url(bank()));
        bool completed = false, failed = false;
        r->setCompletionBlock([&](QMXHTTPRequest*) { completed = true; });
        r->setFailureBlock([&](QMXHTTPRequest* req) {
            failed = true;
            // Called just as an app would call it, yet it adds no alert: netFailMessage has no
            // text for Trust. The one alert found below is raised by the refusal of the
            // certificate itself.
            QMXHTTPRequest::netFail(req);
        });
        r->start();
        ASSERT_TRUE(LocalBank::runUntil([&] { return completed || failed; })) << c.name;
        EXPECT_TRUE(failed) << c.name;
        EXPECT_EQ(r->error()->kind, FailureKind::Trust) << c.name;
        ASSERT_EQ(alerts.alerts().shown().size(), 1u) << c.name;
        EXPECT_EQ(alerts.alerts().shown()[0].alert.title, "温馨提示");
        EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "服务器SSL证书已过期或证书非法") << c.name;
        // The counter is set to 0 for each case, so this shows that refusal and netFail together
        // hide the wait view once, not twice.
        EXPECT_EQ(waitViewHides, 1) << c.name;
        EXPECT_EQ(bank().requestCount(), 0u) << c.name << ": nothing may reach an untrusted server";
    }
}

TEST_F(HTTPRequestOverTlsTest, TheConfiguredHostIsAcceptedByEitherName)
{
    // The same host and port were refused in the test before, under the default configuration.
    // Naming localhost in the base address is what makes them acceptable, so the check follows the
    // setting and not a fixed name. It has to be set before the request starts.
    kit::core::Settings::shared().set("server.productionBase",
                                      QString("https://localhost:%1/ent_bank").arg(bank().port()));
    auto r = QMXHTTPRequest::requestWithURL(on(bank().port(), "loginOut.do", "localhost"));
    bool done = false;
    r->setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
    ASSERT_TRUE(runToEnd(*r, done));
    EXPECT_TRUE(alerts.alerts().shown().empty());
}

TEST_F(HTTPRequestTest, CancleEndsWithoutCallbacks)
{
    auto idle = QMXHTTPRequest::requestWithURL(urlFor("loginOut.do"));
    idle->cancle();  // never started: harmless
    EXPECT_FALSE(idle->isLoading());

    bank().script("slow.do", Script::hang());
    auto r = QMXHTTPRequest::requestWithURL(urlFor("slow.do"));
    bool called = false;
    r->setCompletionBlock([&](QMXHTTPRequest*) { called = true; });
    r->setFailureBlock([&](QMXHTTPRequest*) { called = true; });
    r->start();
    EXPECT_TRUE(r->isLoading());
    // Waits until the bank has the request, so that the cancel hits an exchange under way and not
    // one still to be sent.
    ASSERT_TRUE(runUntil([&] { return bank().requestCount() == 1; }));
    r->cancle();
    // Loading and network activity must have ended as soon as cancle() returns, before the loop
    // turns again.
    EXPECT_FALSE(r->isLoading());
    EXPECT_FALSE(QMXHTTPRequest::networkActivity());
    // Gives a late callback the chance to run; without this the check that none was called would
    // prove little.
    ASSERT_TRUE(settle());
    EXPECT_EQ(scripted.connection().records().back().end, ScriptedConnection::End::Cancelled);
    EXPECT_FALSE(called);
}

TEST_F(HTTPRequestTest, StartOnARunningRequestStartsAfreshWithoutCallbacksForTheFirst)
{
    // The first request hangs and the second is answered by the handler below, so the text with
    // "2" can come from the second start alone.
    bank().script("twice.do", Script::hang(1));
    bank().handle("twice.do", [](const testbank::RecordedRequest&) { return Reply::json("{\"n\":\"2\"}"); });
    auto r = QMXHTTPRequest::requestWithURL(urlFor("twice.do"));
    int completions = 0;
    r->setCompletionBlock([&](QMXHTTPRequest*) { ++completions; });
    r->start();
    ASSERT_TRUE(runUntil([&] { return bank().requestCount() == 1; }));
    // Uses the same object while its first exchange is still open. The first exchange is cancelled
    // without a word to the blocks, which stay installed and serve the second one.
    r->start();
    ASSERT_TRUE(runUntil([&] { return completions > 0; }));
    // A completion left over from the first exchange would turn up here and raise the count to 2.
    ASSERT_TRUE(settle());
    EXPECT_EQ(scripted.connection().records().front().end, ScriptedConnection::End::Cancelled);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(r->responseString(), QString("{\"n\":\"2\"}"));
}

TEST_F(HTTPRequestTest, AnOwnerMayDestroyTheRequestInsideItsCallbacks)
{
    for (const char* stage : {"headers", "data", "completion"}) {
        auto r = QMXHTTPRequest::requestWithURL(urlFor("loginOut.do"));
        std::vector<std::string> events;
        // This closure belongs to the test, not to the request, so it survives the reset. The
        // blocks do nothing after calling it, and the request in turn must not touch its own
        // members once a block has destroyed it.
        auto hit = [&](const char* now) {
            events.push_back(now);
            if (std::string(now) == stage)
                r.reset();
        };
        r->setHeadersReceivedBlock([&](const QVariantMap&) { hit("headers"); });
        r->setDataReceivedBlock([&](const QByteArray&) { hit("data"); });
        r->setCompletionBlock([&](QMXHTTPRequest*) { hit("completion"); });
        r->start();
        runUntil([&] { return !r; }, 10);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(r) << stage;
        // The destroyed request must stay silent: for "data" the list may hold headers and data,
        // but no completion after them.
        EXPECT_EQ(events.back(), stage);
    }
}

TEST_F(HTTPRequestTest, AnOwnerMayDestroyTheRequestInsideItsFailureCallback)
{
    bank().script("slow.do", Script::hang());
    scripted.connection().script("untrusted.do", ScriptedConnection::Answer::fail(FailureKind::Trust));
    // Covers three origins of a failure: the clock, the connection's refusal, and a host other
    // than the configured one. Each may unwind through different code, and each has to survive
    // losing the request in its callback.
    struct Case {
        const char* name;
        QString url;
        double timeout;
    };
    const Case cases[] = {
        {"time-out", urlFor("slow.do"), 0.3},
        {"refused certificate", urlFor("untrusted.do"), 10},
        {"other host", "https://localhost/ent_bank/loginOut.do", 10},
    };
    for (const Case& c : cases) {
        auto r = QMXHTTPRequest::requestWithURL(c.url);
        r->setTimeoutInterval(c.timeout);
        int failures = 0;
        r->setFailureBlock([&](QMXHTTPRequest* req) {
            ++failures;
            // Must come before the reset, because req points to the object that r owns and is
            // dangling afterwards.
            QMXHTTPRequest::netFail(req);
            r.reset();
        });
        r->start();
        runUntil([&] { return !r; }, 10);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(failures, 1) << c.name;
        // The activity state is static and outlives the request, so it must be given back even
        // when the object dies inside its own callback.
        EXPECT_FALSE(QMXHTTPRequest::networkActivity()) << c.name;
    }
}

TEST_F(HTTPRequestTest, CancleInsideAHeadersOrDataBlockStopsTheDelegateToo)
{
    for (const char* stage : {"headers", "data"}) {
        auto r = QMXHTTPRequest::requestWithURL(urlFor("loginOut.do"));
        std::vector<std::string> events;
        Recorder delegate;
        delegate.events = &events;
        r->setDelegate(&delegate);
        // After a cancel neither completion nor failure is reported, so the wait needs a flag of
        // its own.
        bool cancelled = false;
        auto hit = [&](const char* now) {
            events.push_back(now);
            if (std::string(now) == stage) {
                r->cancle();
                cancelled = true;
            }
        };
        r->setHeadersReceivedBlock([&](const QVariantMap&) { hit("headers"); });
        r->setDataReceivedBlock([&](const QByteArray&) { hit("data"); });
        r->setCompletionBlock([&](QMXHTTPRequest*) { events.push_back("completion"); });
        r->setFailureBlock([&](QMXHTTPRequest*) { events.push_back("failure"); });
        r->start();
        ASSERT_TRUE(runUntil([&] { return cancelled; }, 10)) << stage;
        ASSERT_TRUE(settle());
        // The delegate's call for the same stage comes after the block's, so a cancel inside the
        // block must hold back that call as well as all later stages.
        EXPECT_EQ(events.back(), stage) << "a callback followed the cancel at " << stage;
        EXPECT_FALSE(r->isLoading());
    }
}

TEST_F(HTTPRequestTest, ADestroyedDelegateIsSkipped)
{
    std::vector<std::string> events;
    auto delegate = std::make_unique<Recorder>();
    delegate->events = &events;
    auto r = QMXHTTPRequest::requestWithURL(urlFor("loginOut.do"));
    r->setDelegate(delegate.get());
    bool done = false;
    r->setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
    r->start();
    // Destroyed after start() but before the loop turns, so the request meets a delegate that was
    // there at the start and is gone at the first callback. The request does not own it and must
    // notice the loss: delegate() gives null, not a stale pointer.
    delegate.reset();
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(r->delegate(), nullptr);
}

TEST_F(HTTPRequestTest, NetFailTextsByKind)
{
    EXPECT_EQ(QMXHTTPRequest::netFailMessage({FailureKind::Other, 0, {}}), QString("链接服务器失败!"));
    // No text, because a refused certificate has already shown its own alert; a second one would
    // repeat it.
    EXPECT_EQ(QMXHTTPRequest::netFailMessage({FailureKind::Trust, 0, {}}), std::nullopt);
    // A null request is accepted and treated like a failure of kind Other. The two netFailMessage
    // calls above show nothing by themselves, so this accounts for the single alert.
    QMXHTTPRequest::netFail(nullptr);
    ASSERT_EQ(alerts.alerts().shown().size(), 1u);
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "链接服务器失败!");
}

// The bank's side of the protected format is its own code, written apart.
testbank::protect::ProtectedFormat bankFormat()
{
    // Reads key and vector from the settings at each call, so both sides work with the same
    // values; a test must call this while the settings the client used are still in place.
    return testbank::protect::ProtectedFormat(
        kit::core::Settings::shared().string("crypto.messageKey").toStdString(),
        kit::core::Settings::shared().string("crypto.messageVector").toStdString());
}

TEST_F(HTTPRequestTest, ProtectedReplyIsReadFromRsp)
{
    auto protectedText = bankFormat().encode("{\"status\":\"1\",\"message\":\"成功\"}");
    ASSERT_TRUE(protectedText);
    struct Case {
        std::string body;
        std::optional<QString> expected;
    };
    // The first body carries a properly protected text. The others fail one step each: a text that
    // does not decode, a value that is a number, and an array where an object is needed. Each must
    // give no string, not an empty or a raw one.
    const Case cases[] = {{"{\"RSP\":\"" + *protectedText + "\"}", QString("{\"status\":\"1\",\"message\":\"成功\"}")},
                          {"{\"RSP\":\"0ABC\"}", std::nullopt},
                          {"{\"RSP\":12}", std::nullopt},
                          {"[1,2]", std::nullopt}};
    for (const Case& c : cases) {
        bank().script("crypt.do", Script::replyWith(Reply::json(c.body)));
        QMXCryptHttpRequest r;
        r.setUrlString(urlFor("crypt.do"));
        r.setRequestMethod("POST");
        bool done = false;
        // Only completion sets done, so a true result from runToEnd also shows that an unreadable
        // reply still completes. Callers learn of it from the absent string.
        r.setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
        ASSERT_TRUE(runToEnd(r, done));
        EXPECT_EQ(r.responseString(), c.expected) << c.body;
    }
}

TEST_F(HTTPRequestTest, ProtectedBodyReachesTheBankAndOpensThere)
{
    bank().script("crypt.do", Script::replyWith(Reply::json("{}")));
    QMXCryptHttpRequest r;
    r.setUrlString(urlFor("crypt.do"));
    r.setRequestMethod("POST");
    // Governs the outgoing body. The test above leaves it unset and still gets RSP decoded.
    r.setCrypt(true);
    r.appendPostData(QString("{\"pwd\":\"秘密\"}").toUtf8());
    bool done = false;
    r.setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
    ASSERT_TRUE(runToEnd(r, done));
    auto seen = bank().requestsFor("crypt.do");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body.find("pwd"), std::string::npos);
    // The field name must be absent from the bytes sent, and the bank's separate code must recover
    // the exact original, so an error shared by the client's two directions cannot hide here.
    EXPECT_EQ(bankFormat().decode(seen[0].body), std::optional<std::string>("{\"pwd\":\"秘密\"}"));
}

TEST_F(HTTPRequestTest, ABodyThatCannotBeProtectedIsNeverSent)
{
    kit::core::Settings::shared().set("crypto.messageKey", "");
    kit::core::Settings::shared().set("crypto.messageVector", "");
    QMXCryptHttpRequest r;
    r.setUrlString(urlFor("crypt.do"));
    r.setRequestMethod("POST");
    r.setCrypt(true);
    r.appendPostData("secret");
    bool failed = false;
    // Only failure sets the flag, so runToEnd returning true means that the request ended on the
    // failure path.
    r.setFailureBlock([&](QMXHTTPRequest*) { failed = true; });
    ASSERT_TRUE(runToEnd(r, failed));
    // Counts requests to any service. Falling back to sending the body in plain form would show up
    // here.
    EXPECT_EQ(bank().requestCount(), 0u);
}

TEST_F(HTTPRequestTest, TheDefaultTimeOutIsTwentySecondsOnTheLoopClock)
{
    bank().script("slow.do", Script::hang());
    auto r = QMXHTTPRequest::requestWithURL(urlFor("slow.do"));
    bool failed = false;
    r->setFailureBlock([&](QMXHTTPRequest* req) {
        failed = true;
        QMXHTTPRequest::netFail(req);
    });
    r->start();
    // Stops just short of the limit: 19.9 is below 20, and another 0.2 makes 20.1, which is past
    // it. The clock is moved by hand because runUntil would not tell when the failure came.
    time.advance(19.9);
    EXPECT_FALSE(failed);
    time.advance(0.2);
    ASSERT_TRUE(failed);
    ASSERT_EQ(alerts.alerts().shown().size(), 1u);
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "请求超时!");
}

}  // namespace
