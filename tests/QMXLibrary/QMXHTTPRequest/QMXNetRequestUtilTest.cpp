/*
 * Drives the library's request utilities from the call to what the user or the caller gets:
 * logout, the version check with its update alert, the error texts and the general request. The
 * request tests script an answer, start a request through the utility, turn the loop until it has
 * ended, and then read the recorded requests, alerts and opened addresses. A version reply has to
 * be scripted before the check runs. The URL opener and the general utility are shared by the
 * process, so the fixture puts in a fresh opener for each test.
 */
#include "QMXLibrary/QMXHTTPRequest/BankNetRequestUtil.h"
#include "QMXLibrary/QMXHTTPRequest/QMXNetRequestUtil.h"
#include "QMXLibrary/QMXHTTPRequest/QMXVersionGetDo.h"
#include "QMXLibrary/QMXHTTPRequest/QMXVersionPostDo.h"

#include "kit/core/AlertPresenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/RunLoop.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/server/FoundationServices.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/test/SettingsScope.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kit::test::ScriptedConnection;
using qmxtest::ScriptedBank;
using testbank::FoundationServices;
using testbank::Reply;
using testbank::Script;

namespace {

// The bank is reached through the scripted connection on the manual clock.
class NetRequestUtilTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;
    // Not owned here: UrlOpener holds the object. The pointer is good from SetUp until TearDown
    // puts another opener in its place.
    kit::test::RecordingUrlOpener* opener = nullptr;
    ScriptedBank scripted;

    void SetUp() override
    {
        kit::core::Paths::setHome(home.path());
        scripted.configureClient();
        scripted.reset();
        scripted.connection().script("refused.do", ScriptedConnection::Answer::fail(kit::net::FailureKind::CannotConnect));
        auto o = std::make_unique<kit::test::RecordingUrlOpener>();
        // Taken before the move, which leaves o empty.
        opener = o.get();
        kit::core::UrlOpener::setShared(std::move(o));
    }
    // Puts in a new recorder and not null, so anything opened later still ends in a recording.
    void TearDown() override { kit::core::UrlOpener::setShared(std::make_unique<kit::test::RecordingUrlOpener>()); }

    testbank::TestBank& bank() { return scripted.bank(); }
    static bool runUntil(const std::function<bool()>& pred) { return ScriptedBank::runUntil(pred); }
    static QString versionUrl() { return ScriptedBank::urlFor("common/public.do?action=act043"); }

    void scriptVersion(const std::string& status, const std::string& remark, const std::string& address)
    {
        bank().script("common/public.do?action=act043",
                      Script::replyWith(Reply::json(FoundationServices::versionReply(status, remark, address))));
    }
    // Runs the version check until its request has been answered.
    void runVersionCheck(QMXNetRequestUtil& util)
    {
        // Counts from here, not from zero, so the helper can run more than once in a test.
        const size_t before = bank().requestCount();
        util.versionControlWithUrl(versionUrl());
        EXPECT_EQ(bank().requestCount(), before) << "the check starts later, not inside the call";
        // Both conditions are needed. When the bank has counted the request, its reply may still
        // be on the way; once the utility has no running request, the reply has been handled and
        // any alert is up.
        ASSERT_TRUE(runUntil([&] { return bank().requestCount() == before + 1 && util.runningRequestCount() == 0; }));
    }
};

TEST_F(NetRequestUtilTest, LogoutPostsNoBodyAndHandsBackTheJsonReply)
{
    QMXNetRequestUtil util;
    QVariant reply;
    // Both callbacks set it, so a failed logout ends the wait and is then caught by the check on
    // status.
    bool done = false;
    util.startSafeQuitRequestWithUrl(ScriptedBank::urlFor("loginOut.do"), [&](const QVariant& v) {
        reply = v;
        done = true;
    }, [&](const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(reply.toMap().value("status").toString(), "1");
    auto seen = bank().requestsFor("loginOut.do");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].header("Content-Type"), "text/xml;charset=UTF-8");
}

TEST_F(NetRequestUtilTest, LogoutFailureGivesTheErrorAndShowsNothing)
{
    QMXNetRequestUtil util;
    std::optional<kit::net::Failure> error;
    bool done = false;
    util.startSafeQuitRequestWithUrl(ScriptedBank::urlFor("refused.do"),
                                     [&](const QVariant&) { done = true; }, [&](const auto& e) {
                                         error = e;
                                         done = true;
                                     });
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, kit::net::FailureKind::CannotConnect);
    // The utility hands the error to the caller and leaves it to decide what the user sees; the
    // version check, in contrast, shows its failures itself.
    EXPECT_TRUE(alerts.alerts().shown().empty());
}

TEST_F(NetRequestUtilTest, VersionRequestSendsTheVersionAndTheThemePackageName)
{
    // The folder exists but is empty for the first check, which must then send an empty fileName.
    QDir(home.path()).mkpath("Documents/ThemeZip");
    {
        QMXNetRequestUtil util;
        scriptVersion("0", "", "");
        runVersionCheck(util);
    }
    // The file is created empty and closed when the temporary goes away at the end of the
    // statement. Its name is all that matters here.
    QFile(QDir(home.path()).filePath("Documents/ThemeZip/blue.zip")).open(QIODevice::WriteOnly);
    {
        QMXNetRequestUtil util;
        runVersionCheck(util);
    }
    auto seen = bank().requestsFor("common/public.do?action=act043");
    ASSERT_EQ(seen.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(seen[i].header("Content-Type"), "text/xml;charset=UTF-8");
        QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(seen[i].body)).object();
        EXPECT_EQ(body.value("version").toString(), "1.0.0");
        // Request 0 was sent before the package existed and request 1 after it, so the name is
        // looked up for each check.
        EXPECT_EQ(body.value("fileName").toString(), i == 0 ? "" : "blue.zip");
    }
}

TEST_F(NetRequestUtilTest, RequiredUpdateShowsOneButtonThatOpensTheAddress)
{
    QMXNetRequestUtil util;
    // The remark passed in holds a backslash followed by the letter n, and the alert must show a
    // real line break in its place. Status "2" makes the update required: one button, no way to
    // decline.
    scriptVersion("2", "请更新\\n新版本", "https://127.0.0.1/download");
    runVersionCheck(util);
    ASSERT_EQ(alerts.alerts().openCount(), 1u);
    const auto& alert = alerts.alerts().top()->alert;
    EXPECT_TRUE(alert.title.isEmpty());
    EXPECT_EQ(alert.message, "请更新\n新版本");
    EXPECT_EQ(alert.buttonTitles(), QStringList{"确定"});
    ASSERT_TRUE(alerts.alerts().tap("确定"));
    EXPECT_EQ(opener->opened, QStringList{"https://127.0.0.1/download"});
}

TEST_F(NetRequestUtilTest, OptionalUpdateOpensTheAddressOnlyOnConfirm)
{
    for (const char* button : {"取消", "确定"}) {
        QMXNetRequestUtil util;
        // Opener and bank keep their records across the loop, so what the first button left behind
        // is removed before the second is tried.
        opener->opened.clear();
        bank().clearRequests();
        scriptVersion("1", "可选更新", "https://127.0.0.1/download");
        runVersionCheck(util);
        ASSERT_NE(alerts.alerts().top(), nullptr);
        EXPECT_EQ(alerts.alerts().top()->alert.buttonTitles(), (QStringList{"取消", "确定"}));
        ASSERT_TRUE(alerts.alerts().tap(QString(button)));
        // Cancelling must open nothing, confirming exactly one address.
        EXPECT_EQ(opener->opened.size(), QString(button) == "确定" ? 1 : 0) << button;
    }
}

TEST_F(NetRequestUtilTest, OnlySecureDownloadAddressesAreOpened)
{
    // Plain http, a script, another scheme and no address at all. The alert still appears for each
    // and can be confirmed, but the tap must not reach the opener.
    for (const char* address : {"http://127.0.0.1/download", "javascript:alert(1)", "itms-services://?action=x", ""}) {
        QMXNetRequestUtil util;
        bank().clearRequests();
        scriptVersion("2", "更新", address);
        runVersionCheck(util);
        ASSERT_NE(alerts.alerts().top(), nullptr) << address;
        alerts.alerts().tap("确定");
        EXPECT_TRUE(opener->opened.isEmpty()) << address;
    }
}

TEST_F(NetRequestUtilTest, NoUpdateOrAnUnreadableReplyShowsNothing)
{
    // Status "0", JSON that is not an object, bytes that cannot be read, and an HTML page with
    // status 500. The last one also takes the completion path, as any HTTP status does, so it
    // raises no failure alert either.
    const Script scripts[] = {
        Script::replyWith(Reply::json(FoundationServices::versionReply("0", "无更新", "https://127.0.0.1/d"))),
        Script::replyWith(Reply::json("[1,2,3]")),
        Script::garbled(),
        Script::replyWith(Reply::text("<html>error</html>", 500)),
    };
    for (const Script& s : scripts) {
        QMXNetRequestUtil util;
        bank().clearRequests();
        bank().script("common/public.do?action=act043", s);
        runVersionCheck(util);
        EXPECT_TRUE(alerts.alerts().shown().empty());
    }
}

TEST_F(NetRequestUtilTest, VersionFailureShowsTheLibraryAlert)
{
    QMXNetRequestUtil util;
    // Called directly because runVersionCheck waits for the bank to count a request, while this
    // failure is answered by the connection. The alert is the event to wait for.
    util.versionControlWithUrl(ScriptedBank::urlFor("refused.do"));
    ASSERT_TRUE(runUntil([&] { return !alerts.alerts().shown().empty(); }));
    EXPECT_EQ(alerts.alerts().shown()[0].alert.title, "温馨提示");
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "无法链接到服务器!");
}

TEST_F(NetRequestUtilTest, RequestErrorTexts)
{
    QMXNetRequestUtil util;
    util.requestError(kit::net::Failure{kit::net::FailureKind::TimedOut, 0, {}});
    util.requestError(kit::net::Failure{kit::net::FailureKind::NotConnected, 0, {}});
    // Without an error the text is the one for a server that cannot be reached, unlike
    // QMXHTTPRequest::netFail(nullptr), which shows the text for Other.
    util.requestError(std::nullopt);
    util.requestError(kit::net::Failure{kit::net::FailureKind::Trust, 0, {}});  // its own alert came before
    // Four calls but three alerts: the Trust failure adds none.
    ASSERT_EQ(alerts.alerts().shown().size(), 3u);
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "请求超时!");
    EXPECT_EQ(alerts.alerts().shown()[1].alert.message, "没有可用的网络链接,\n请检查网络链接!");
    EXPECT_EQ(alerts.alerts().shown()[2].alert.message, "无法链接到服务器!");
}

TEST_F(NetRequestUtilTest, AnAlertOutlivingItsUtilityDoesNothing)
{
    auto util = std::make_unique<QMXNetRequestUtil>();
    scriptVersion("2", "更新", "https://127.0.0.1/download");
    runVersionCheck(*util);
    // The alert stays open after its utility is gone. The button can still be tapped, but its
    // action must notice the loss and neither open the address nor touch the dead object.
    util.reset();
    ASSERT_TRUE(alerts.alerts().tap("确定"));
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(NetRequestUtilTest, VersionReplyRecordReadsOnlyTexts)
{
    // A status given as the number 2 reads as an empty text and is not converted to "2". The
    // typed-out line breaks in the remark become real ones.
    auto r = QMXVersionGetDo::initVersionGetDoWith({{"BAND_REMARK", "a\\nb\\nc"}, {"STATUS", 2}, {"DOWN_ADDRESS", ""}});
    EXPECT_EQ(r.versionMsg(), "a\nb\nc");
    EXPECT_EQ(r.versionStauts(), "");
    EXPECT_EQ(r.versionUrl(), "");
    // Needed besides the comparison above, since a null QString would also equal "".
    EXPECT_FALSE(r.versionUrl().isNull());
}

TEST_F(NetRequestUtilTest, BothGeneralRepliesReachTheLatestCallbacks)
{
    auto& util = BankNetRequestUtil::sharedInstance();
    EXPECT_EQ(&util, &BankNetRequestUtil::sharedInstance());
    // Keeps the reply back long enough for the second start to install its callbacks while the
    // first request is still open.
    bank().script("general.do", Script::delay(0.1));
    // Echoes the body, so each reply tells which request it answers.
    bank().handle("general.do", [](const testbank::RecordedRequest& r) { return Reply::json("{\"echo\":\"" + r.body + "\"}"); });
    QStringList first, second;
    util.startRequestWithUrl(ScriptedBank::urlFor("general.do"), "one",
                             [&](const QVariant& v) { first << v.toMap().value("echo").toString(); }, nullptr);
    // Replaces the callbacks but does not cancel the first request. Both replies therefore arrive
    // at second, as "one" and "two", and first stays empty.
    util.startRequestWithUrl(ScriptedBank::urlFor("general.do"), "two",
                             [&](const QVariant& v) { second << v.toMap().value("echo").toString(); }, nullptr);
    ASSERT_TRUE(runUntil([&] { return second.size() == 2; }));
    EXPECT_TRUE(first.isEmpty());
    // The order of arrival is not part of what is checked.
    second.sort();
    EXPECT_EQ(second, (QStringList{"one", "two"}));
}

TEST_F(NetRequestUtilTest, GeneralFailureHandsBackTheRequestWithItsError)
{
    auto& util = BankNetRequestUtil::sharedInstance();
    // Empty until the failure callback runs. A request without an error would store Other, which
    // ends the wait and then fails the comparison below.
    std::optional<kit::net::FailureKind> kind;
    util.startRequestWithUrl(ScriptedBank::urlFor("refused.do"), "x", nullptr,
                             [&](QMXHTTPRequest* r) { kind = r->error() ? r->error()->kind : kit::net::FailureKind::Other; });
    ASSERT_TRUE(runUntil([&] { return kind.has_value(); }));
    EXPECT_EQ(*kind, kit::net::FailureKind::CannotConnect);
    EXPECT_TRUE(alerts.alerts().shown().empty());
}

}  // namespace
