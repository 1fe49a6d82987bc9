// The exchange-rate board against the test bank: its cards, the pull that
// reloads it, and replies that fail or are refused.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Additions/TZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIViewWaitingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/ExChangeDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "tools/testbank/server/FoundationServices.h"

using namespace kit::ui;
using testbank::Reply;
using testbank::Script;
using Pull = UIScrollViewTZRPullToRefresh;

namespace {

// Names the board's request for the bank, both when counting requests and when scripting replies.
const std::string kBoard = "common/public.do?action=act040";

// Opens the board against the test bank and reads its cards back as texts. Each currency is a
// section with a single row, so a card is addressed by its section number.
class QMXExchangeViewControllerTest : public FinanceScreenTest {
protected:
    QMXExchangeViewController* open() { return push(QMXViewController::create<QMXExchangeViewController>()); }
    // The card of a row, as the list fills it.
    static std::unique_ptr<QMXExchangeCell> card(QMXExchangeViewController& s, int section)
    {
        auto cell = s.cellForRow(*s.tableView(), {section, 0});
        // The cell changes owner through release, and a cell of another type comes out as null,
        // which is why callers check the card before reading it.
        return std::unique_ptr<QMXExchangeCell>(dynamic_cast<QMXExchangeCell*>(cell.release()));
    }
    // The order is name, unit, middle price, cash buying price, buying price, selling price. The
    // expected lists in the tests depend on it.
    static QStringList texts(const QMXExchangeCell& c)
    {
        return {c.lbType()->text(),        c.lbUnitl()->text(),     c.lbMidPrice()->text(),
                c.lbCashBuyPrice()->text(), c.lbBuyPrice()->text(), c.lbSellPrice()->text()};
    }
    // A finger pulls the list down past the threshold and lets go.
    void pullDown(QMXExchangeViewController& s)
    {
        kit::test::TouchDriver touch(window);
        // The point is converted once, before the drag. The list moves under the finger, so
        // converting again on each step would add that movement to the finger's own.
        const QPointF finger = s.tableView()->convertPointTo(QPointF(160, 100), &window);
        touch.down(finger);
        // Ten steps of 12 points make a pull of 120 over 0.2 seconds. The time between the moves
        // makes it a drag and not a jump.
        for (int step = 1; step <= 10; ++step) {
            touch.move(finger + QPointF(0, 12.0 * step));
            advance(0.02);
        }
        touch.up(finger + QPointF(0, 120));
        advance(1);
    }
};

TEST_F(QMXExchangeViewControllerTest, TheBoardLoadsPageOneOfTenAndShowsOneCardPerCurrency)
{
    QMXExchangeViewController* s = open();
    EXPECT_EQ(s->title(), QStringLiteral("外汇牌价"));
    const auto seen = bank().requestsFor(kBoard);
    // Opening the page sends exactly one request, a POST without a body: the page number and size
    // checked below are kept in the model and are not sent.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
    ASSERT_NE(s->requestOfLists(), nullptr);
    EXPECT_EQ(s->requestOfLists()->pageNO(), 1u);
    EXPECT_EQ(s->requestOfLists()->pageSize(), 10u);
    // The reply states no total: one page is the whole board.
    EXPECT_TRUE(s->requestOfLists()->hasNomore());
    // The waiting view has to be gone once the reply is in, or it would cover the cards.
    EXPECT_EQ(UIViewWaitingView::waitView(*s->tableView()), nullptr);
    EXPECT_EQ(s->scrollView(), s->tableView());

    TableView& table = *s->tableView();
    ASSERT_EQ(table.numberOfSections(), 5);
    EXPECT_EQ(table.rectForRow({0, 0}).height(), QMXExchangeCell::kHeight);
    // The gap between cards is made by the section headers. The first has none, so the board
    // starts at the top of the list.
    EXPECT_EQ(table.rectForHeader(0).height(), 0);
    EXPECT_EQ(table.rectForHeader(1).height(), 10);
    auto usd = card(*s, 0);
    ASSERT_NE(usd, nullptr);
    EXPECT_EQ(texts(*usd), (QStringList{"美元/人民币", "单位(100)", "6.90", "6.82", "6.88", "6.91"}));
    EXPECT_EQ(usd->flagImageName(), QStringLiteral("USD.png"));
    // No picture of Hong Kong's flag.
    EXPECT_EQ(card(*s, 3)->flagImageName(), QStringLiteral("unknown.png"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(QMXExchangeViewControllerTest, RowsKeepTheBoardsRulesForNamesPricesAndFlags)
{
    // The first row has an empty name and no middle or buying price, the second an object as its
    // price and no unit, and the third entry is a bare number instead of an object.
    bank().script(kBoard, Script::replyWith(Reply::json(
                              R"({"status":"1","result":{"rate":[)"
                              R"({"desc1":"","desc2":"人民币","Unit":100,"CashBuyPrice":"6.8235","SellPrice":"1.239",)"
                              R"("Currency1":"../secret"},)"
                              R"({"desc1":"加元","desc2":"人民币","MidPrice":{"x":1},"Currency1":"CAD"},)"
                              R"(7]}})")));
    QMXExchangeViewController* s = open();
    // Three entries give two rows, because the bare number is dropped instead of becoming an empty
    // card.
    ASSERT_EQ(s->rowCount(), 2);
    auto first = card(*s, 0);
    // An empty name gets a placeholder and a missing price becomes 0.00. Prices are rounded to two
    // places, so 6.8235 gives 6.82 and 1.239 gives 1.24.
    EXPECT_EQ(texts(*first), (QStringList{"货币名称/人民币", "单位(100)", "0.00", "6.82", "0.00", "1.24"}));
    EXPECT_EQ(first->flagImageName(), QStringLiteral("unknown.png"));
    auto second = card(*s, 1);
    // A price that is not a plain value also reads as 0.00, while a missing unit leaves the
    // brackets empty.
    EXPECT_EQ(texts(*second), (QStringList{"加元/人民币", "单位()", "0.00", "0.00", "0.00", "0.00"}));
    // CAD is a proper code but has no picture, so it ends at the same fallback as a code that is
    // no currency at all.
    EXPECT_EQ(second->flagImageName(), QStringLiteral("unknown.png"));
}

TEST_F(QMXExchangeViewControllerTest, APullReloadsPageOneAndReplacesTheCards)
{
    QMXExchangeViewController* s = open();
    ASSERT_EQ(s->rowCount(), 5);
    // Scripted after the first load, so only the pull receives this reply. A single row in place
    // of five shows whether the cards were replaced or added to.
    bank().script(kBoard, Script::replyWith(Reply::json(
                              R"({"status":"1","result":{"rate":[{"desc1":"瑞郎","desc2":"人民币","MidPrice":"7.9"}]}})")));
    pullDown(*s);
    settle();
    // The count includes the request made on opening, so the pull sent exactly one more.
    EXPECT_EQ(bank().requestsFor(kBoard).size(), 2u);
    EXPECT_EQ(s->requestOfLists()->pageNO(), 1u);
    ASSERT_EQ(s->tableView()->numberOfSections(), 1);
    EXPECT_EQ(card(*s, 0)->lbType()->text(), QStringLiteral("瑞郎/人民币"));
    // The pull view has come back to rest.
    EXPECT_NE(Pull::pullToRefreshView(*s->tableView())->state(), TZRPullToRefresh::State::Loading);
}

TEST_F(QMXExchangeViewControllerTest, FailuresShowNothingAndTheCardsFollowTheModel)
{
    // One screen goes through the whole table, so the order of the cases matters: each begins with
    // the rows the one before left behind.
    QMXExchangeViewController* s = open();
    ASSERT_EQ(s->rowCount(), 5);
    // The count of cards goes 5, 5, 0, 0, 5, 0. The good reply in fourth place refills the board,
    // so that the last case has rows to lose.
    const struct {
        const char* name;
        Script script;
        int cards;  // what the model holds afterwards
    } cases[] = {
        // A lost connection keeps the rows already loaded.
        {"connection closed", Script::close(1), 5},
        {"garbled bytes", Script::garbled(1), 0},
        // A refused reply empties the model: the list shows no cards.
        {"refused", Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("系统维护中")), 1), 0},
        {"back again", Script::delay(0, 1), 5},
        {"not JSON", Script::replyWith(Reply::text("<html></html>"), 1), 0},
    };
    for (const auto& c : cases) {
        bank().script(kBoard, c.script);
        pullDown(*s);
        settle();
        EXPECT_EQ(s->rowCount(), c.cards) << c.name;
        // The table has to agree with the model after each reply; a list not reloaded would go on
        // asking for rows that are gone.
        EXPECT_EQ(s->tableView()->numberOfSections(), c.cards) << c.name;
        // A failed reply has to end the pull as well, or the list would stay in its loading state.
        EXPECT_NE(Pull::pullToRefreshView(*s->tableView())->state(), TZRPullToRefresh::State::Loading) << c.name;
    }
    EXPECT_TRUE(messages().isEmpty());
    // Rows are never read past the model's end.
    auto beyond = card(*s, 7);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->lbType()->text(), QString());
}

// The presence of a key alone decides its text, and a missing key leaves an empty one. "USD" under
// CCY and 7 under SELL_RATE both read back as 0.22, so these fields cannot be used to learn what
// the bank sent.
TEST(ExChangeDOTest, PresentKeysGiveFixedTextsAndTheValuesAreNotRead)
{
    const ExChangeDO empty = ExChangeDO::initWithDic({});
    for (const QVariant& field : empty.toDict())
        EXPECT_EQ(field.toString(), QString());
    // The dictionary lists all nine fields even when nothing was given.
    EXPECT_EQ(empty.toDict().size(), 9);
    const ExChangeDO d = ExChangeDO::initWithDic({{"CCY", "USD"}, {"Kind", "美元"}, {"SELL_RATE", 7}});
    EXPECT_EQ(d.strCCY(), QStringLiteral("0.22"));
    EXPECT_EQ(d.strChinaName(), QStringLiteral("0.23"));
    EXPECT_EQ(d.strSELL_RATE(), QStringLiteral("0.22"));
    EXPECT_EQ(d.strBUY_RATE(), QString());
    EXPECT_EQ(d.strUPDATE_TIME(), QString());
}

TEST_F(QMXExchangeViewControllerTest, Screenshot)
{
    // Must come before the page is opened, so that its cards are laid out with the host's fonts
    // and not with the metrics the other tests use.
    kit::host::QtTextMetrics::install();
    open();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("finance-exchange-board")));
}

}  // namespace
