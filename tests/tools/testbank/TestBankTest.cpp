// The bank server checked with an independent client (the server library's
// own), so that its behaviour does not rest on the client under test.
#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/TestBank.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <thread>

using testbank::FoundationServices;
using testbank::Reply;
using testbank::Script;
using testbank::TestBank;

namespace {

// One started bank serves the whole suite, and SetUp clears its scripts and record so that counts
// begin at zero in each test. The services are not installed again between tests, so a test that
// replaces a handler has to reckon with the tests that run after it.
class TestBankTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bank_ = new TestBank();
        FoundationServices::install(*bank_);
        ASSERT_TRUE(bank_->start());
    }
    static void TearDownTestSuite()
    {
        delete bank_;
        bank_ = nullptr;
    }
    void SetUp() override
    {
        bank_->clearScripts();
        bank_->clearRequests();
    }

    // The client trusts the bank's CA file and checks the certificate against the host it was
    // given, so the host matters as well as the port. The timeouts, 5 seconds to connect and 10 to
    // read, turn a silent bank into a failed test instead of a stuck one.
    static std::unique_ptr<httplib::SSLClient> client(int port, const std::string& host = "127.0.0.1")
    {
        auto c = std::make_unique<httplib::SSLClient>(host, port);
        c->set_ca_cert_path(bank_->caFile().c_str());
        c->enable_server_certificate_verification(true);
        c->set_connection_timeout(5, 0);
        c->set_read_timeout(10, 0);
        return c;
    }
    static std::string path(const std::string& service) { return "/" + bank_->basePath() + "/" + service; }
    static QJsonObject json(const std::string& body)
    {
        // Text that is not a JSON object gives an empty object, so a bad body shows up as a failed
        // comparison of values.
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }

    static TestBank* bank_;
};

TestBank* TestBankTest::bank_ = nullptr;

TEST_F(TestBankTest, ServesItsServicesOverTlsThatItsCaVerifiesForBothLoopbackNames)
{
    // Both names reach the same port, so the one certificate presented there must be valid for the
    // address and for the host name.
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        auto res = client(bank_->port(), host)->Post(path("loginOut.do"), "", "text/xml;charset=UTF-8");
        ASSERT_TRUE(res) << host << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(json(res->body).value("status").toString(), "1");
    }
}

TEST_F(TestBankTest, FaultListenersPresentCertificatesThatFailVerification)
{
    for (int port : {bank_->untrustedPort(), bank_->wrongNamePort(), bank_->expiredPort()}) {
        auto res = client(port)->Post(path("loginOut.do"), "", "text/xml");
        EXPECT_FALSE(res) << "port " << port;
        // The kind of error matters: a listener that was not running would also give no result,
        // but with a connection error.
        EXPECT_EQ(res.error(), httplib::Error::SSLServerVerification) << "port " << port;
    }
    // Verification fails during the handshake, before an HTTP request is sent, so the bank has
    // nothing to record.
    EXPECT_EQ(bank_->requestCount(), 0u);
}

TEST_F(TestBankTest, RefusedPortRefusesConnections)
{
    auto res = client(bank_->refusedPort())->Get("/");
    ASSERT_FALSE(res);
    // The connection itself must fail; an error from the TLS handshake would mean that something
    // accepted it.
    EXPECT_EQ(res.error(), httplib::Error::Connection);
}

TEST_F(TestBankTest, RecordsMethodPathQueryHeadersAndBody)
{
    httplib::Headers headers{{"X-Probe", "yes"}};
    // The value of x is the UTF-8 form of one Chinese character. The record keeps the query as it
    // was sent, while param() returns the decoded text.
    auto res = client(bank_->port())->Post(path("common/public.do?action=act041&x=%E4%B8%AD"), headers,
                                           "{\"a\":1}", "application/json;charset=UTF-8");
    ASSERT_TRUE(res);
    auto recorded = bank_->requests();
    ASSERT_EQ(recorded.size(), 1u);
    const auto& r = recorded[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/ent_bank/common/public.do");
    EXPECT_EQ(r.service, "common/public.do");
    EXPECT_EQ(r.query, "action=act041&x=%E4%B8%AD");
    EXPECT_EQ(r.param("action"), "act041");
    EXPECT_EQ(r.param("x"), "中");
    // The name is written in lower case here to show that header() finds it whatever its case.
    EXPECT_EQ(r.header("content-type"), "application/json;charset=UTF-8");
    EXPECT_EQ(r.header("X-Probe"), "yes");
    // The client sent no such header, so the record must not show one that was added on the
    // server's side.
    EXPECT_EQ(r.header("REMOTE_ADDR"), "");
    EXPECT_EQ(r.body, "{\"a\":1}");
    // The request also carried x, so a filter needs to name only some of the query's parameters. A
    // different value for a named parameter rules the request out.
    EXPECT_EQ(bank_->requestsFor("common/public.do?action=act041").size(), 1u);
    EXPECT_EQ(bank_->requestsFor("common/public.do?action=act043").size(), 0u);
}

TEST_F(TestBankTest, RoutesByPathAndTheMostSpecificQuery)
{
    // This handler names no query and takes what no closer handler claims: act041 still reaches
    // the foundation service's own handler, while act999 falls back to this one.
    bank_->handle("common/public.do", [](const auto&) { return Reply::json("{\"which\":\"any\"}"); });
    auto c = client(bank_->port());
    EXPECT_EQ(json(c->Post(path("common/public.do?action=act041"), "", "text/xml")->body).value("status").toString(), "1");
    EXPECT_EQ(json(c->Post(path("common/public.do?action=act999"), "", "text/xml")->body).value("which").toString(), "any");
    auto missing = c->Post(path("nowhere.do"), "", "text/xml");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("404"), std::string::npos);
    // The service exists, but under another base path, so its name alone must not be enough to
    // reach it.
    auto outside = c->Get("/other/loginOut.do");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);
}

TEST_F(TestBankTest, ScriptedReplyServesItsCountThenTheHandlerAnswersAgain)
{
    // The count is 2, so the first two requests get the 500 and the third reaches the installed
    // handler again.
    bank_->script("loginOut.do", Script::replyWith(Reply::text("<html>down</html>", 500), 2));
    auto c = client(bank_->port());
    for (int i = 0; i < 2; ++i) {
        auto res = c->Post(path("loginOut.do"), "", "text/xml");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500);
        EXPECT_EQ(res->body, "<html>down</html>");
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html;charset=UTF-8");
    }
    auto res = c->Post(path("loginOut.do"), "", "text/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST_F(TestBankTest, ClosedConnectionGivesNoReply)
{
    bank_->script("loginOut.do", Script::close());
    auto res = client(bank_->port())->Post(path("loginOut.do"), "", "text/xml");
    EXPECT_FALSE(res);
    // The request is recorded even though its connection is closed without an answer, so a test
    // can still tell that it arrived.
    EXPECT_EQ(bank_->requestCount(), 1u);
}

TEST_F(TestBankTest, GarbledBodyIsNeitherUtf8NorJson)
{
    bank_->script("loginOut.do", Script::garbled());
    auto res = client(bank_->port())->Post(path("loginOut.do"), "", "text/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    QByteArray body = QByteArray::fromStdString(res->body);
    // Decoding replaces invalid bytes with U+FFFD, so encoding the text again gives the same bytes
    // only if the body was valid UTF-8.
    EXPECT_FALSE(QString::fromUtf8(body).toUtf8() == body);
    EXPECT_TRUE(QJsonDocument::fromJson(body).isNull());
    // Looks like a success reply to a reader that skips bad bytes.
    EXPECT_TRUE(body.contains("{\"status\":\"1\","));
    // A zero byte this early also catches readers that treat the body as a C string, as they would
    // stop after two bytes.
    EXPECT_EQ(body.at(2), '\0');
}

TEST_F(TestBankTest, HangEndsWhenReleased)
{
    bank_->script("loginOut.do", Script::hang());
    int status = 0;
    // The call blocks until the bank answers, so it runs in a thread of its own while the test
    // releases it.
    std::thread t([&] {
        auto res = client(bank_->port())->Post(path("loginOut.do"), "", "text/xml");
        status = res ? res->status : -1;
    });
    // The release must come after the request has arrived, or there may be no hanging request yet
    // for it to end.
    ASSERT_TRUE(bank_->waitForRequests(1, 10));
    bank_->releaseHangs();
    // status is a plain int written by the thread, so it may be read only after the join.
    t.join();
    // A released request gets a real reply with status 503; -1 would mean that the connection
    // ended without one.
    EXPECT_EQ(status, 503);
}

TEST_F(TestBankTest, DelayThenTheHandlersReply)
{
    bank_->script("loginOut.do", Script::delay(0.05));
    auto res = client(bank_->port())->Post(path("loginOut.do"), "", "text/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(json(res->body).value("status").toString(), "1");
}

TEST_F(TestBankTest, PagedListServesThePageAskedForInTheBody)
{
    struct Row {
        int pageNO, pageSize;
        int rows;
        int firstId;
    };
    // The service's list has 25 entries. Page 3 of 10 skips 20 and holds ids 21 to 25; page 4
    // would skip 30 and is an empty page, not an error. The first id of 0 in that row is not
    // compared.
    const Row table[] = {{1, 10, 10, 1}, {3, 10, 5, 21}, {4, 10, 0, 0}, {1, 30, 25, 1}};
    auto c = client(bank_->port());
    for (const Row& row : table) {
        // The page number is sent as a JSON number and the page size as a string, so both forms
        // have to be understood.
        std::string body = "{\"pageNO\":" + std::to_string(row.pageNO) + ",\"pageSize\":\"" + std::to_string(row.pageSize) + "\"}";
        auto res = c->Post(path("test/pagedList.do"), body, "text/xml;charset=UTF-8");
        ASSERT_TRUE(res);
        QJsonObject o = json(res->body);
        EXPECT_EQ(o.value("H_RSP_CODE").toString(), "1");
        EXPECT_EQ(o.value("TOT_NUM").toString(), "25");
        QJsonArray list = o.value("LIST").toArray();
        EXPECT_EQ(list.size(), row.rows) << "page " << row.pageNO;
        if (row.rows > 0) {
            EXPECT_EQ(list.first().toObject().value("id").toString(), QString::number(row.firstId));
        }
    }
    // Pages count from 1, so page 0 gets an error code instead of a list.
    auto bad = c->Post(path("test/pagedList.do"), "{\"pageNO\":0}", "text/xml");
    ASSERT_TRUE(bad);
    EXPECT_NE(json(bad->body).value("H_RSP_CODE").toString(), "1");
}

TEST(FoundationServicesTest, PageFieldsOutOfRangeGetTheErrorReply)
{
    struct Row {
        const char* body;
        const char* code;
        int rows;
    };
    // The rows sit on and beyond the limits: page 1000000 and size 500 are accepted, 1000001 and
    // 501 are not. Fractions are judged by their whole part, so 500.9 passes as 500 while 0.5
    // fails as 0. Numbers too large for 64 bits must be refused, not wrapped into range. Values
    // that are not numbers, "x" and true, fall back to the first page of 10.
    const Row table[] = {
        {R"({"pageNO":"9223372036854775807","pageSize":500})", "E001", 0},
        {R"({"pageNO":9223372036854775807,"pageSize":500})", "E001", 0},
        {R"({"pageNO":1e300,"pageSize":10})", "E001", 0},
        {R"({"pageNO":-1e300,"pageSize":10})", "E001", 0},
        {R"({"pageNO":1,"pageSize":1e300})", "E001", 0},
        {R"({"pageNO":1000001,"pageSize":10})", "E001", 0},
        {R"({"pageNO":1,"pageSize":501})", "E001", 0},
        {R"({"pageNO":0.5,"pageSize":10})", "E001", 0},
        {R"({"pageNO":"-3","pageSize":10})", "E001", 0},
        {R"({"pageNO":"99999999999999999999","pageSize":10})", "E001", 0},
        {R"({"pageNO":1,"pageSize":"-99999999999999999999"})", "E001", 0},
        {R"({"pageNO":1000000,"pageSize":500})", "1", 0},
        {R"({"pageNO":1000000.5,"pageSize":500.9})", "1", 0},
        {R"({"pageNO":3,"pageSize":10})", "1", 5},
        {R"({"pageNO":"x","pageSize":true})", "1", 10},
    };
    for (const Row& row : table) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(FoundationServices::pagedListReply(row.body, 25).c_str())).object();
        EXPECT_EQ(o.value("H_RSP_CODE").toString(), row.code) << row.body;
        EXPECT_EQ(o.value("LIST").toArray().size(), row.rows) << row.body;
    }
}

TEST(TestBankInProcessTest, ServesHandlersScriptsAndTestEndpointsWithoutASocket)
{
    TestBank bank;
    FoundationServices::install(bank);
    const Reply page = bank.serveInProcess("POST", "/ent_bank/test/pagedList.do?x=%41", R"({"pageNO":3,"pageSize":10})");
    EXPECT_EQ(page.status, 200);
    // The reply is compared with the static function's output for the same body and a total of 25,
    // so the routing must pass the body on unchanged.
    EXPECT_EQ(page.body, FoundationServices::pagedListReply(R"({"pageNO":3,"pageSize":10})", 25));
    ASSERT_EQ(bank.requests().size(), 1u);
    // The escape %41 is the letter A, so parameters are decoded without a socket too.
    EXPECT_EQ(bank.requests()[0].param("x"), "A");

    // The test endpoints lie outside the bank's base path and must work in process as they do over
    // the network.
    const Reply set = bank.serveInProcess("POST", "/__testbank/script",
                                          R"({"service":"loginOut.do","mode":"reply","status":404,"body":"gone"})");
    EXPECT_EQ(set.status, 200);
    const Reply gone = bank.serveInProcess("POST", "/ent_bank/loginOut.do", "");
    EXPECT_EQ(gone.status, 404);
    // An unknown service also gives 404, so the body is what shows that the script answered.
    EXPECT_EQ(gone.body, "gone");
    EXPECT_EQ(bank.serveInProcess("GET", "/ent_bank/unknown.do", "").status, 404);
}

TEST_F(TestBankTest, TestEndpointScriptsAndListsRequests)
{
    auto c = client(bank_->port());
    auto set = c->Post("/__testbank/script", "{\"service\":\"loginOut.do\",\"mode\":\"reply\",\"status\":404,\"body\":\"gone\"}",
                       "application/json");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    auto res = c->Post(path("loginOut.do"), "abc", "text/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body, "gone");
    auto list = c->Get("/__testbank/requests");
    ASSERT_TRUE(list);
    QJsonArray arr = QJsonDocument::fromJson(QByteArray::fromStdString(list->body)).array();
    // The earlier call to the script endpoint is not in the list, so calls to the test endpoints
    // do not disturb what a test counts.
    ASSERT_EQ(arr.size(), 1);
    EXPECT_EQ(arr[0].toObject().value("body").toString(), "abc");
    // An unknown mode is refused with 400, so a misspelt script is noticed when it is set.
    auto bad = c->Post("/__testbank/script", "{\"service\":\"x\",\"mode\":\"explode\"}", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

TEST(TestBankLifecycle, PlainHttpOnlyWhenAskedFor)
{
    TestBank tls;
    ASSERT_TRUE(tls.start());
    // Port 0 stands for a listener that is not open, here and for the fault listeners below.
    EXPECT_EQ(tls.httpPort(), 0);

    TestBank::Options options;
    options.plainHttp = true;
    options.faultListeners = false;
    TestBank bank(options);
    FoundationServices::install(bank);
    ASSERT_TRUE(bank.start());
    ASSERT_GT(bank.httpPort(), 0);
    EXPECT_EQ(bank.untrustedPort(), 0);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    EXPECT_EQ(bank.baseUrl("127.0.0.1", bank.httpPort()).rfind("http://", 0), 0u);
    httplib::Client c("127.0.0.1", bank.httpPort());
    auto res = c.Post("/ent_bank/loginOut.do", "", "text/xml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // Closing on plain HTTP: the announced body never comes.
    bank.script("loginOut.do", Script::close());
    auto closed = c.Post("/ent_bank/loginOut.do", "", "text/xml");
    EXPECT_FALSE(closed && closed->body.size() == 64);
}

TEST(TestBankLifecycle, StopEndsHangingRequestsAndFreesThePorts)
{
    TestBank bank;
    ASSERT_TRUE(bank.start());
    // No services are installed on this bank, so the script alone decides what happens to the
    // request.
    bank.script("x.do", Script::hang());
    // The port is read before the stop, after which port() gives 0.
    const int port = bank.port();
    std::thread t([&] {
        httplib::SSLClient c("127.0.0.1", port);
        // This test is about the connection ending, so the certificate is not checked.
        c.enable_server_certificate_verification(false);
        c.set_read_timeout(20, 0);
        c.Post("/ent_bank/x.do", "", "text/xml");
    });
    ASSERT_TRUE(bank.waitForRequests(1, 10));
    bank.stop();
    // The thread's read timeout is 20 seconds. The join is reached only after stop() has returned,
    // which it must do with a request still hanging.
    t.join();
    EXPECT_FALSE(bank.isRunning());
    EXPECT_EQ(bank.port(), 0);
}

}  // namespace

namespace {

TEST_F(TestBankTest, CountsGetsPerPathBeyondWhatTheRecordKeeps)
{
    TestBank::Options options;
    // Five requests follow but the record keeps two, so a count taken from the record would fall
    // short.
    options.maxRecorded = 2;
    options.faultListeners = false;
    TestBank small(options);
    testbank::BridgeTestPage::install(small);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(small.serveInProcess("GET", "/ent_bank/bridge/page.html?n=1", "").status, 200);
    small.serveInProcess("POST", "/ent_bank/bridge/page.html", "");
    small.serveInProcess("GET", "/ent_bank/other.do", "");
    EXPECT_EQ(small.requests().size(), 2u);
    // The three GETs count under the path without its query, and the POST to the same path is left
    // out.
    EXPECT_EQ(small.getCount("/ent_bank/bridge/page.html"), 3u);
    // other.do has no handler, yet its GET is counted: the count covers requests made, not
    // requests served.
    EXPECT_EQ(small.getCount("/ent_bank/other.do"), 1u);
    EXPECT_EQ(small.getCount("/ent_bank/never.do"), 0u);
    small.clearRequests();
    // Clearing the record also resets the counts per path.
    EXPECT_EQ(small.getCount("/ent_bank/bridge/page.html"), 0u);
}

TEST_F(TestBankTest, TheBridgePageIsServedAndEveryPostedCallbackIsKept)
{
    // The page goes on the suite's shared bank, so it stays there for tests that run later.
    testbank::BridgeTestPage::install(*bank_);
    auto page = client(bank_->port())->Get(path(testbank::BridgeTestPage::pageService));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("function getWebkitEventCode()"), std::string::npos);
    EXPECT_NE(page->body.find("function getWebkitEvent()"), std::string::npos);
    // The second body mixes a single quote with an escaped double quote, which would come back
    // changed if the bank parsed or quoted the text again.
    for (const char* body : {"{\"args\":[\"a\"]}", "{\"args\":[\"'\\\"\"]}"})
        ASSERT_TRUE(client(bank_->port())->Post(path(testbank::BridgeTestPage::callbackService), body, "application/json"));
    // Each post is answered before the next is sent, so the order of the kept callbacks is fixed
    // and can be compared.
    EXPECT_EQ(testbank::BridgeTestPage::callbacks(*bank_),
              (std::vector<std::string>{"{\"args\":[\"a\"]}", "{\"args\":[\"'\\\"\"]}"}));
}

}  // namespace
