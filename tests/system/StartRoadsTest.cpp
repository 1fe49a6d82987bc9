// The overview's roads walked on the real client program: start-up into the
// four tabs with the bank's menus (and from the cache on the next start), the
// exchange-rate list as the road of one request.
#include "tests/system/SystemTest.h"

namespace {

class StartRoadsTest : public SystemTest {};

TEST_F(StartRoadsTest, StartsIntoTheFourTabsWithTheBanksMenusAndNextTimeFromTheCache)
{
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(client_->waitForTexts(kTabs)) << client_->texts().join(' ').toStdString();
    // The favourites grid shows the bank's default favourites.
    EXPECT_TRUE(client_->waitForTexts({"账户查询", "转账汇款"})) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(client_->tap("手机银行"));
    EXPECT_TRUE(client_->waitForTexts({"企业网银", "电子签约", "金融工具"})) << client_->texts().join(' ').toStdString();
    EXPECT_TRUE(bank_->services().contains("common/bankMenu.do"));
    ASSERT_TRUE(client_->snapshot(screen("system-bank-tab")));

    // Next start: the bank drops the menu request; the client says so, and
    // the cached reply fills the tabs.
    ASSERT_TRUE(bank_->script("common/bankMenu.do", "close"));
    ASSERT_TRUE(restartClient());
    ASSERT_TRUE(client_->waitForTexts(kTabs));
    ASSERT_TRUE(client_->waitForText("客户端菜单加载失败\n请检查网络环境")) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(client_->tap("确定"));
    ASSERT_TRUE(client_->tap("手机银行"));
    EXPECT_TRUE(client_->waitForTexts({"企业网银", "电子签约", "金融工具"})) << client_->texts().join(' ').toStdString();
    EXPECT_EQ(homeFolder().halfWritten(), QStringList());
}

TEST_F(StartRoadsTest, ExchangeRateListShowsTheBanksRates)
{
    ASSERT_TRUE(startClient());
    ASSERT_TRUE(client_->waitForTexts(kTabs + QStringList{"账户查询"}));
    ASSERT_TRUE(client_->tap("手机银行"));
    ASSERT_TRUE(client_->waitForText("金融工具")) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(client_->tap("金融工具"));
    ASSERT_TRUE(client_->waitForText("外汇牌价")) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(client_->tap("外汇牌价"));
    EXPECT_TRUE(client_->waitForTexts({"美元/人民币", "欧元/人民币", "英镑/人民币"})) << client_->texts().join(' ').toStdString();
    ASSERT_TRUE(client_->snapshot(screen("system-exchange-rates")));
}

}  // namespace
