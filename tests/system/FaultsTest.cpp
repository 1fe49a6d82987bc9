// Faults of the whole: each ends in the network alert or a clear error, the
// client keeps running (it still answers and ends cleanly), and the home
// folder holds no half-written file.
#include "tests/system/SystemTest.h"

namespace {

class FaultsTest : public SystemTest {
protected:
    // Into the loan-rate table, whose one request (with the wait view over
    // the window) the fault meets.
    void openLoanRates()
    {
        ASSERT_TRUE(client_->waitForTexts(kTabs + QStringList{"账户查询"}));
        ASSERT_TRUE(client_->tap("手机银行"));
        ASSERT_TRUE(client_->waitForText("金融工具"));
        ASSERT_TRUE(client_->tap("金融工具"));
        ASSERT_TRUE(client_->waitForText("贷款利率"));
        ASSERT_TRUE(client_->tap("贷款利率"));
    }

    // How often the fault's alert may show: exactly once, or until it is gone
    // (every alert going with its button).
    enum class Shown { Once, UntilGone };

    // The alert is shown and goes with its button; the client still answers.
    void expectAlertAndAlive(const QString& message, Shown shown = Shown::UntilGone)
    {
        EXPECT_TRUE(client_->waitForTexts({"温馨提示", message})) << client_->texts().join(' ').toStdString();
        if (shown == Shown::Once) {
            EXPECT_TRUE(client_->tap("确定"));
            EXPECT_TRUE(client_->waitUntil([&] { return !client_->texts().contains(message); }, 10));
            // No second alert follows within a short settle.
            EXPECT_FALSE(client_->waitUntil(
                [&] {
                    const QStringList texts = client_->texts();
                    return texts.contains("温馨提示") || texts.contains(message);
                },
                3))
                << client_->texts().join(' ').toStdString();
        } else {
            EXPECT_TRUE(client_->waitUntil(
                [&] { return !client_->texts().contains(message) || (client_->tap("确定") && false); }, 10));
        }
        EXPECT_TRUE(client_->tap("我的最爱"));
        EXPECT_TRUE(client_->waitForText("账户查询"));
    }
};

TEST_F(FaultsTest, BankStoppingMidSessionEndsInTheNetworkAlert)
{
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(client_->waitForTexts(kTabs + QStringList{"账户查询"}));
    bank_->stop();
    openLoanRates();
    expectAlertAndAlive("无法链接到服务器!");
    EXPECT_EQ(client_->quit(), 0) << client_->output().toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

TEST_F(FaultsTest, HangingReplyEndsInTheTimeOutAlert)
{
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(bank_->script("common/public.do?action=act042", "hang"));
    openLoanRates();
    // The request's own 20 s time-out.
    expectAlertAndAlive("请求超时!");
    bank_->post("release", {});
    EXPECT_EQ(client_->quit(), 0) << client_->output().toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

TEST_F(FaultsTest, PageFromAnotherOriginIsRefusedAndTheClientGoesOn)
{
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(client_->waitForTexts(kTabs + QStringList{"账户查询"}));
    ASSERT_TRUE(client_->tap("生活助手"));
    ASSERT_TRUE(client_->waitForText("积分换礼"));
    ASSERT_TRUE(client_->tap("积分换礼"));
    ASSERT_TRUE(client_->waitForPage("/page/store/points.html")) << client_->pages().join(' ').toStdString();
    // The page moves itself to a host the client does not serve (the bank's
    // CA, another name).
    const QString elsewhere =
        QStringLiteral("https://localhost:%1/ent_bank/page/store/points.html").arg(bank_->port("wrongNamePort"));
    ASSERT_TRUE(client_->command("eval location.href = '" + elsewhere + "'; 'moved'").value("ok").toBool());
    expectAlertAndAlive("客户端页面加载失败\n请检查网络环境", Shown::Once);
    EXPECT_EQ(client_->quit(), 0) << client_->output().toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

}  // namespace
