// The bank news: the three-type menu, the paged lists against the test bank
// (GET with the paging in the query, pull to reload, pull up for more), the
// empty type that sends the user back, and the message detail.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXBankInformationViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/VYKQueryInfoListModel.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "tools/testbank/server/FoundationServices.h"

using namespace kit::ui;
using testbank::Reply;
using testbank::Script;
using Pull = UIScrollViewTZRPullToRefresh;

namespace {

// Checks the news screens at two levels: the list model's URL rewriting and the reply parsing run
// as plain tables of cases, while the menu, list and detail screens run on a navigation stack
// against the test bank. A list is pushed with its type and title already set, the push brings the
// first page in, and the bank's log under this key shows what was asked. Later steps call settle()
// before rows, alerts or the top screen are read, because replies and transitions finish there.
const std::string kLists = "common/public.do?action=act045";

TEST(VYKQueryInfoListModelTest, SetValueRewritesOnlyAPairThatIsThere)
{
    // The value written is 3 in each case. A repeated key is rewritten at both places, and an
    // address with two question marks comes back cut to the part before the first one.
    const struct {
        const char* url;
        const char* expected;
    } cases[] = {
        {"x?a=1&pageNum=1&b=2", "x?a=1&pageNum=3&b=2"},
        {"x?a=1", "x?a=1"},
        {"x", "x"},
        {"x?a=1?b=2", "x"},
        {"x?pageNum=1&pageNum=7", "x?pageNum=3&pageNum=3"},
        // "pageNumber" is another key.
        {"x?pageNumber=1", "x?pageNumber=1"},
        {"x?", "x?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VYKQueryInfoListModel::setValue("3", "pageNum", c.url), QString::fromUtf8(c.expected)) << c.url;
}

TEST(QMXQueryInformationDOTest, RepliesOfTheWrongShapeGiveNoRowsAndNoTotal)
{
    // TotalNum counts as a string or as a number. In the last case bankMsg holds 7, "x" and one
    // object: the two that are not objects are dropped, so 1 row is left, and a page given as a
    // list yields the total 0.
    const struct {
        const char* reply;
        int rows;
        qint64 total;
    } cases[] = {
        {R"({"status":"1","result":{"page":{"TotalNum":"12"},"bankMsg":[{"MESG_NAME":"a"},{"MESG_NAME":"b"}]}})", 2, 12},
        // A single object is one message.
        {R"({"status":"1","result":{"page":{"TotalNum":1},"bankMsg":{"MESG_NAME":"a"}}})", 1, 1},
        {R"({"status":"1","result":{"page":{"TotalNum":"3"}}})", 0, 3},
        {R"({"status":"1","result":[1,2]})", 0, 0},
        {R"({"status":"1","result":{"page":[],"bankMsg":[7,"x",{"MESG_NAME":"c"}]}})", 1, 0},
    };
    for (const auto& c : cases) {
        // A new object for each reply, so that no row or total of the case before can be mistaken
        // for this one's.
        QMXQueryInformationDO page;
        page.initWithDict(QMXJSON::JSONValue(QString::fromUtf8(c.reply)));
        EXPECT_EQ(page.strCode(), QStringLiteral("1")) << c.reply;
        EXPECT_EQ(page.arrayOfResult().size(), c.rows) << c.reply;
        EXPECT_EQ(page.totalNumber(), c.total) << c.reply;
    }
}

class BankNewsTest : public FinanceScreenTest {
protected:
    // Type and title go in before the push, since the push already sends the first request with
    // the type as msgType. Ownership passes to push, so the returned pointer is good while the
    // screen is on the stack.
    QMXQueryInformationViewController* openList(const QString& type, const QString& title = QStringLiteral("优惠快讯"))
    {
        auto list = QMXViewController::create<QMXQueryInformationViewController>();
        list->setType(type);
        list->setTitle(title);
        return push(std::move(list));
    }
    // Reads the newest request to the list service. With no request yet it gives an empty string,
    // so the comparison fails instead of reading the end of an empty list.
    std::string lastQuery(const char* key)
    {
        const auto seen = bank().requestsFor(kLists);
        return seen.empty() ? std::string() : seen.back().param(key);
    }
    // Asks the screen itself for the cell and not the table, so a row beyond the model's end can
    // be tried as well. The cast to a reference throws if the cell is of another kind.
    static QString titleOf(QMXQueryInformationViewController& s, int row)
    {
        auto cell = s.cellForRow(*s.tableView(), {0, row});
        return dynamic_cast<QMXInformationCell&>(*cell).lbTitle()->text();
    }
};

TEST_F(BankNewsTest, TheMenuOpensEachTypeWithItsTitleAndTheThirdListIsFinanceTools)
{
    auto* menu = push(QMXViewController::create<QMXBankInformationViewController>());
    EXPECT_EQ(menu->title(), QStringLiteral("银行资讯"));
    ASSERT_EQ(menu->tableView()->numberOfRows(0), 3);
    EXPECT_EQ(menu->tableView()->rectForRow({0, 1}).height(), 48);
    const struct {
        int row;
        const char* title;
        const char* type;
    } cases[] = {{0, "优惠快讯", "1"}, {1, "银行公告", "2"}};
    for (const auto& c : cases) {
        menu->didSelectRow(*menu->tableView(), {0, c.row});
        settle();
        auto* list = dynamic_cast<QMXQueryInformationViewController*>(nav->topViewController());
        ASSERT_NE(list, nullptr) << c.title;
        EXPECT_EQ(list->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(list->type(), QString::fromUtf8(c.type));
        EXPECT_EQ(lastQuery("msgType"), c.type);
        // Back to the menu, so that the next list is again the one on top.
        nav->popViewController(false);
        settle();
    }
    // The third type has no messages: the user is told and sent back.
    menu->didSelectRow(*menu->tableView(), {0, 2});
    settle();
    // The empty list is still on top while its alert is up; the tap on the confirm button is what
    // sends the user back, so the list is examined before it.
    auto* finance = dynamic_cast<QMXQueryInformationViewController*>(nav->topViewController());
    ASSERT_NE(finance, nullptr);
    EXPECT_EQ(finance->title(), QStringLiteral("金融工具"));
    EXPECT_EQ(lastQuery("msgType"), "3");
    EXPECT_EQ(messages().value(0), QStringLiteral("温馨提示|无相关数据"));
    // An empty reply has to take the waiting view off as a full one does.
    EXPECT_EQ(UIViewWaitingView::waitView(*finance->tableView()), nullptr);
    ASSERT_TRUE(recording->alerts().tap(QStringLiteral("确定")));
    settle();
    EXPECT_EQ(nav->topViewController(), menu);
}

TEST_F(BankNewsTest, PagesAreAskedForByGetAndLoadMoreAppendsUntilTheTotalIsIn)
{
    QMXQueryInformationViewController* s = openList("1");
    const auto first = bank().requestsFor(kLists);
    // Opening the screen asks once; a second request here would mean that the page is loaded
    // twice.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].method, "GET");
    EXPECT_EQ(first[0].body, "");
    EXPECT_EQ(lastQuery("pageNum"), "1");
    EXPECT_EQ(lastQuery("pageSize"), "10");
    EXPECT_EQ(s->rowCount(), 10);
    // 10 of the 12 messages are in, so there is more to load. After the second page it is 12 of 12
    // and the flag turns.
    EXPECT_FALSE(s->requestOfLists()->hasNomore());
    EXPECT_EQ(UIViewWaitingView::waitView(*s->tableView()), nullptr);
    EXPECT_EQ(s->scrollView(), s->tableView());
    EXPECT_EQ(s->tableView()->rectForRow({0, 0}).height(), QMXInformationCell::kHeight);
    EXPECT_EQ(titleOf(*s, 0), QStringLiteral("优惠快讯第1条"));
    qmxtest::Screens::write(*window.rootViewController()->view(), "bank-news-list");

    // Page 2 is asked for with the same size of 10, and the 2 messages left are appended: 10 + 2 =
    // 12.
    s->loadMoreData();
    settle();
    EXPECT_EQ(lastQuery("pageNum"), "2");
    EXPECT_EQ(lastQuery("pageSize"), "10");
    EXPECT_EQ(s->rowCount(), 12);
    EXPECT_TRUE(s->requestOfLists()->hasNomore());
    EXPECT_EQ(titleOf(*s, 11), QStringLiteral("优惠快讯第12条"));

    // A reload goes back to page 1 and replaces the rows: the count falls from 12 to 10 and does
    // not grow to 22.
    s->refreshData();
    settle();
    EXPECT_EQ(lastQuery("pageNum"), "1");
    EXPECT_EQ(s->rowCount(), 10);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BankNewsTest, FailuresShowNothingAndTheRowsFollowTheModel)
{
    QMXQueryInformationViewController* s = openList("1");
    ASSERT_EQ(s->rowCount(), 10);
    // The order matters, as the cases share one screen. A closed connection leaves the 10 rows
    // standing, while a refusal or an unreadable reply empties the list. The third case brings the
    // 10 back so that the last one has rows to lose.
    const struct {
        const char* name;
        Script script;
        int rows;
    } cases[] = {
        {"connection closed", Script::close(1), 10},
        {"refused", Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("系统维护中")), 1), 0},
        {"back again", Script::delay(0, 1), 10},
        {"not JSON", Script::replyWith(Reply::text("<html></html>"), 1), 0},
    };
    for (const auto& c : cases) {
        bank().script(kLists, c.script);
        s->refreshData();
        settle();
        EXPECT_EQ(s->rowCount(), c.rows) << c.name;
        // The table must be reloaded along with the model, or it would go on asking for rows that
        // are gone.
        EXPECT_EQ(s->tableView()->numberOfRows(0), c.rows) << c.name;
        // A failed reload also has to end the pull view's loading state.
        EXPECT_NE(Pull::pullToRefreshView(*s->tableView())->state(), TZRPullToRefresh::State::Loading) << c.name;
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(BankNewsTest, AnotherListsEmptyReplyDoesNotSendThisListAway)
{
    QMXQueryInformationViewController* s = openList("2", QStringLiteral("银行公告"));
    ASSERT_EQ(s->rowCount(), 3);
    // Some other model's empty list.
    int other = 0;
    // The address of a local int serves as the sender. It is not this list's model, so the post
    // must be ignored although its name is the one for an empty list.
    kit::core::NotificationCenter::defaultCenter().post(QStringLiteral("BankofMessage"), &other);
    settle();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(nav->topViewController(), s);
}

TEST_F(BankNewsTest, ATapOpensTheDetailWhoseRowFillsTheScreenOrFitsALongText)
{
    QMXQueryInformationViewController* s = openList("1");
    s->didSelectRow(*s->tableView(), {0, 1});
    settle();
    auto* detail = dynamic_cast<QMXInformationDetailViewController*>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->title(), QStringLiteral("详细内容"));
    EXPECT_EQ(detail->lbTitle()->text(), QStringLiteral("优惠快讯第2条"));
    EXPECT_EQ(detail->lbDate()->text(), QStringLiteral("2026-12-03"));
    EXPECT_EQ(detail->information().detail, QStringLiteral("优惠快讯的详细内容，第2条。"));
    EXPECT_EQ(detail->scrollView(), detail->tableView());
    // The height below the navigation bar is the least the detail row takes: a short text gets
    // exactly this much, and the 4000 characters further down must get more.
    const double below = detail->view()->bounds().height() - detail->navHeight();
    EXPECT_EQ(detail->tableView()->rectForRow({0, 0}).height(), below);

    QMXInformationDO longText;
    longText.detail = QString(4000, QChar(u'字'));
    // This detail is made straight from a message, without a list or a request, so the length of
    // the text is the test's own choice.
    auto screen = QMXViewController::create<QMXInformationDetailViewController>(longText);
    auto* shown = push(std::move(screen));
    EXPECT_GT(shown->tableView()->rectForRow({0, 0}).height(), below);
}

TEST_F(BankNewsTest, RowsPastTheModelsEndShowNothing)
{
    QMXQueryInformationViewController* s = openList("2", QStringLiteral("银行公告"));
    // The announcements list has 3 rows, 0 to 2, so row 7 is past its end. The cell still comes,
    // with an empty title, and a tap on it pushes nothing.
    EXPECT_EQ(titleOf(*s, 7), QString());
    s->didSelectRow(*s->tableView(), {0, 7});
    settle();
    EXPECT_EQ(nav->topViewController(), s);
}

}  // namespace
