// The deposit-rate prefetch against the local bank, reached through the
// scripted connection on the manual clock.
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"

#include "kit/core/AlertPresenter.h"
#include "kit/core/Settings.h"
#include "kit/core/RunLoop.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/server/FoundationServices.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using qmxtest::ScriptedBank;
using testbank::Reply;
using testbank::Script;

namespace {

// The rates and the running request live in the process-wide QMXMBankGlobal, so it is reset before
// and after each test. waitView records the show and hide calls in the order they come.
class DepositRatePrefetchTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;
    ScriptedBank scripted;
    std::vector<std::string> waitView;

    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
        QMXMBankGlobal::sharedData().reset();
        QMXHTTPRequest::setRootWaitViewHooks([this] { waitView.push_back("show"); }, [this] { waitView.push_back("hide"); });
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they have to be removed before it is destroyed;
        // otherwise a later request would call into a dead object.
        QMXHTTPRequest::setRootWaitViewHooks(nullptr, nullptr);
        QMXMBankGlobal::sharedData().reset();
    }
    testbank::TestBank& bank() { return scripted.bank(); }

    // Turns the loop (moving the manual clock) until the prefetch has ended.
    bool waitForReply()
    {
        // A missing request counts as not ended, so the wait succeeds only when a request exists
        // and has stopped loading.
        return ScriptedBank::runUntil([] {
            auto* r = QMXMBankGlobal::sharedData().DepositRequest();
            return r && !r->isLoading();
        });
    }
};

TEST_F(DepositRatePrefetchTest, FirstCallAnswersNoneAndTheReplyArrivesLater)
{
    // Nothing is held yet, so the answer is empty, but the call has started the request: the wait
    // view is already shown before the loop turns.
    EXPECT_FALSE(QMXMBankGlobal::GetRateTypeDeposit());
    EXPECT_EQ(waitView, (std::vector<std::string>{"show"}));
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(waitView, (std::vector<std::string>{"show", "hide"}));
    auto held = QMXMBankGlobal::sharedData().DepositDict();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->value("status").toString(), "1");

    // The second call answers at once with the held dictionary and still sends a new request,
    // which is why two requests are counted below.
    auto second = QMXMBankGlobal::GetRateTypeDeposit();
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *held);
    // Lets the second request finish before the bank's list is read.
    ASSERT_TRUE(waitForReply());

    auto seen = bank().requestsFor("common/public.do?action=act041");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(DepositRatePrefetchTest, OnlyASuccessfulReplyReplacesTheRates)
{
    QMXMBankGlobal::GetRateTypeDeposit();
    ASSERT_TRUE(waitForReply());
    const auto good = QMXMBankGlobal::sharedData().DepositDict();
    ASSERT_TRUE(good);
    // The rates survive a refusal with status "0", a status that is the number 1 instead of the
    // text "1", an array, and an empty body. The good rates are compared after each one, so a
    // single wrong replacement is reported with its body.
    for (const char* body : {R"({"status":"0","message":"系统维护"})", R"({"status":1})", "[1]", ""}) {
        bank().script("common/public.do?action=act041", Script::replyWith(Reply::json(body)));
        QMXMBankGlobal::GetRateTypeDeposit();
        ASSERT_TRUE(waitForReply()) << body;
        EXPECT_EQ(QMXMBankGlobal::sharedData().DepositDict(), good) << body;
    }
    // An answered request raises no alert, not even when the refusal carries a message.
    EXPECT_TRUE(alerts.alerts().shown().empty());
}

TEST_F(DepositRatePrefetchTest, AFailureShowsTheNetworkAlertAndKeepsTheRates)
{
    // Sets the rates directly, so the closed connection below meets a value that it could wrongly
    // erase.
    QMXMBankGlobal::sharedData().setDepositDict(QVariantMap{{"status", "1"}});
    bank().script("common/public.do?action=act041", Script::close());
    QMXMBankGlobal::GetRateTypeDeposit();
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(alerts.alerts().shown().size(), 1u);
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "链接服务器失败!");
    EXPECT_EQ(waitView.back(), "hide");
    EXPECT_EQ(QMXMBankGlobal::sharedData().DepositDict(), (QVariantMap{{"status", "1"}}));
}

}  // namespace
