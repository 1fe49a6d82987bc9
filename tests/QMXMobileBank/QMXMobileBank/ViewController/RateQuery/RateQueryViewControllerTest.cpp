// The deposit and loan rate tables against the test bank.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateTableViewCell.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "tools/testbank/server/FoundationServices.h"

using namespace kit::ui;
using testbank::Reply;
using testbank::Script;

namespace {

// Opens the rate screen for a given type against the scripted bank and reads back what the user
// would see: title, date line, rows, frame, alerts and waiting view. The type is set before the
// push because it decides both the service asked and the title. The push runs the request, so
// results can be read right after it, except where the bank hangs and the test waits for the
// client to give up. The logs of alerts and of the waiting view run on across screens, so tests
// that open several screens clear them or count from a mark.
class RateQueryViewControllerTest : public FinanceScreenTest {
protected:
    RateQueryViewController* open(int type)
    {
        auto screen = QMXViewController::create<RateQueryViewController>();
        screen->setRateType(type);
        return push(std::move(screen));
    }
    // The label is found by its tag in the loaded view; the static cast relies on that tag
    // belonging to a label.
    static QString header(RateQueryViewController& s)
    {
        return static_cast<Label*>(s.view()->viewWithTag(RateQueryViewController::kHeaderTag))->text();
    }
    static View* frameOf(RateQueryViewController& s) { return s.view()->viewWithTag(RateQueryViewController::kFrameTag); }
    // The cell is built by the screen for this call and freed at its end, so the texts are copied
    // out. A cell of another kind gives a pair of empty strings, which then fails the comparison.
    static std::pair<QString, QString> row(RateQueryViewController& s, int r)
    {
        auto cell = s.cellForRow(*s.tableOfBankAffairs(), {0, r});
        auto* rate = dynamic_cast<RateTableViewCell*>(cell.get());
        return rate ? std::pair{rate->labTitle()->text(), rate->labRate()->text()} : std::pair<QString, QString>{};
    }
};

TEST_F(RateQueryViewControllerTest, EachTypeAsksItsServiceAndShowsItsTitle)
{
    const struct {
        int type;
        const char* title;
        const char* service;
        std::size_t rows;
    } cases[] = {
        {RateQueryViewController::kDepositRates, "存款利率", "common/public.do?action=act041", 12},
        {RateQueryViewController::kLoanRates, "贷款利率", "common/public.do?action=act042", 7},
    };
    for (const auto& c : cases) {
        bank().clearRequests();
        // Without this the second screen would find "show", "hide" twice in the log.
        waitView.clear();
        RateQueryViewController* s = open(c.type);
        EXPECT_EQ(s->title(), QString::fromUtf8(c.title));
        const auto seen = bank().requestsFor(c.service);
        ASSERT_EQ(seen.size(), 1u) << c.service;
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
        EXPECT_EQ(seen[0].body, "");
        EXPECT_EQ(waitView, (std::vector<std::string>{"show", "hide"}));
        EXPECT_EQ(s->arrOfRate().size(), c.rows);
        EXPECT_EQ(header(*s), QStringLiteral("最后更新时间：2015-10-24"));
        EXPECT_TRUE(messages().isEmpty());
    }
    // A type other than the two has no service, which is what the next test builds on.
    EXPECT_EQ(RateQueryViewController::serviceFor(3), QString());
}

TEST_F(RateQueryViewControllerTest, AnotherTypeAsksNoServiceAndSaysTheRequestFailed)
{
    bank().clearRequests();
    RateQueryViewController* s = open(3);
    EXPECT_EQ(s->title(), QString());
    // Nothing is sent, yet the user gets the same alert as for a lost connection, and the waiting
    // view is shown and hidden as usual.
    EXPECT_TRUE(bank().requests().empty());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("温馨提示|链接服务器失败!")});
    EXPECT_TRUE(s->arrOfRate().empty());
    EXPECT_EQ(waitView, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(RateQueryViewControllerTest, RowsShowTheKindWithItsBasisAndTheRateWithFourDecimals)
{
    bank().script("common/public.do?action=act042",
                  Script::replyWith(Reply::json(
                      R"({"status":"1","result":{"rate":[)"
                      R"({"updateDate":"2016-01-01","storageName":"S","intBasis":"B","korrRate":"2.75"},)"
                      R"({"updateDate":"2017-01-01","storageName":"活期","korrRate":"0.35"},)"
                      R"({"storageName":"T","intBasis":"B","korrRate":""},)"
                      R"("not a row",)"
                      R"({"storageName":7,"intBasis":"B","korrRate":"abc"}]}})")));
    RateQueryViewController* s = open(RateQueryViewController::kLoanRates);
    // Five entries come in and the bare string is dropped, so the last object becomes row 3.
    ASSERT_EQ(s->arrOfRate().size(), 4u);
    EXPECT_EQ(row(*s, 0), (std::pair<QString, QString>{"S(B)", "2.7500%"}));
    // A missing basis leaves the brackets empty.
    EXPECT_EQ(row(*s, 1), (std::pair<QString, QString>{"活期()", "0.3500%"}));
    // An empty rate is shown as zero, and so is "abc" in the next row, where the name given as a
    // number comes out empty.
    EXPECT_EQ(row(*s, 2), (std::pair<QString, QString>{"T(B)", "0.0000%"}));
    EXPECT_EQ(row(*s, 3), (std::pair<QString, QString>{"(B)", "0.0000%"}));
    // The first row's date only.
    EXPECT_EQ(header(*s), QStringLiteral("最后更新时间：2016-01-01"));
}

TEST_F(RateQueryViewControllerTest, TheFrameFitsShortTablesAndLongOnesScroll)
{
    const double full = RateQueryViewController::frameHeight();
    // 568 - 64 - 49 - 40 = 415 points is the most the frame may take.
    EXPECT_EQ(full, 568 - 64 - 49 - 40);
    RateQueryViewController* loans = open(RateQueryViewController::kLoanRates);
    // 7 rows of 40 make 280 points, less than 415, so the frame shrinks to them and the table has
    // nothing to scroll.
    EXPECT_EQ(frameOf(*loans)->frame(), QRectF(10, 100, 300, 7 * 40));
    EXPECT_FALSE(loans->tableOfBankAffairs()->isUserInteractionEnabled());
    nav->popViewController(false);
    RateQueryViewController* deposits = open(RateQueryViewController::kDepositRates);
    // 12 rows of 40 would make 480 points, so the frame stops at 415 and the table must take
    // touches to reach the last rows.
    EXPECT_EQ(frameOf(*deposits)->frame(), QRectF(10, 100, 300, full));
    EXPECT_TRUE(deposits->tableOfBankAffairs()->isUserInteractionEnabled());
    EXPECT_EQ(deposits->tableOfBankAffairs()->rectForRow({0, 1}).height(), RateQueryViewController::kRowHeight);
}

TEST_F(RateQueryViewControllerTest, EveryFailureShowsItsTextAndLeavesTheTableEmpty)
{
    // A number 1 as status is not the string "1" and counts as a refusal, even with a row in the
    // reply. An accepted reply without rows is no failure: the table stays empty and no alert
    // comes.
    const struct {
        const char* name;
        Script script;
        const char* message;  // nullptr: nothing shown
    } cases[] = {
        {"connection closed", Script::close(), "链接服务器失败!"},
        {"no answer in time", Script::hang(), "请求超时!"},
        {"not JSON", Script::replyWith(Reply::text("<html>维护中</html>")), "无法连接到服务器！"},
        {"a JSON list", Script::replyWith(Reply::json("[1]")), "无法连接到服务器！"},
        {"garbled bytes", Script::garbled(), "无法连接到服务器！"},
        {"refused with a message",
         Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("系统维护中"))), "系统维护中"},
        {"refused without one", Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply(""))),
         "服务器异常！"},
        {"status as a number", Script::replyWith(Reply::json(R"({"status":1,"result":{"rate":[{"korrRate":"1"}]}})")),
         "服务器异常！"},
        {"no rows", Script::replyWith(Reply::json(R"({"status":"1","result":{"rate":[]}})")), nullptr},
        {"no list", Script::replyWith(Reply::json(R"({"status":"1","result":"none"})")), nullptr},
    };
    for (const auto& c : cases) {
        scripted.reset();
        waitView.clear();
        // Alerts of earlier cases stay in the list, so just those after this mark belong to the
        // present one.
        const qsizetype before = messages().size();
        bank().script("common/public.do?action=act041", c.script);
        RateQueryViewController* s = open(RateQueryViewController::kDepositRates);
        // No reply will come here. The request ends with the client's own timeout, so the loop
        // waits for loading to stop before the alert is looked for.
        if (c.script.mode == testbank::Script::Mode::Hang)
            qmxtest::ScriptedBank::runUntil([s] { return !s->reqOfRateQuery()->isLoading(); });
        settle();
        const QStringList shown = messages().mid(before);
        if (c.message)
            EXPECT_EQ(shown, QStringList{QStringLiteral("温馨提示|") + QString::fromUtf8(c.message)}) << c.name;
        else
            EXPECT_TRUE(shown.isEmpty()) << c.name;
        EXPECT_TRUE(s->arrOfRate().empty()) << c.name;
        // The caption stays without a date, because the date comes from the first row.
        EXPECT_EQ(header(*s), QStringLiteral("最后更新时间：")) << c.name;
        // The waiting view must go away on failure too, and exactly once, or the screen would stay
        // blocked.
        EXPECT_EQ(waitView, (std::vector<std::string>{"show", "hide"})) << c.name;
        nav->popViewController(false);
    }
}

TEST_F(RateQueryViewControllerTest, Screenshots)
{
    // Installed before the first screen is made, so that its labels are measured with Qt's text
    // metrics when they are laid out.
    kit::host::QtTextMetrics::install();
    open(RateQueryViewController::kDepositRates);
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("finance-deposit-rates")));
    open(RateQueryViewController::kLoanRates);
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("finance-loan-rates")));
}

}  // namespace
