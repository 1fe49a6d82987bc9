// The calculator hub and the finance-tools menu as the grid menu opens them,
// in a window against the local bank over TLS: every request crosses the
// loopback, every tap is a touch, every alert is the window's own.
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"

#include "QMXLibrary/Additions/TZRPullToRefresh.h"
#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositAndWithdrawInLumpSumView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositInInstallmentsWhileWithdrawInLumpSumView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ForeignExchangeView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/NoticeLoans.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonalLoansView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/TdCalendarView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/housingfundView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVCalcWorkViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Exchange/QMXExchangeViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/QMXFinanceUtilViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateQueryViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/RateQuery/RateTableViewCell.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/FoundationServices.h"

#include <gtest/gtest.h>


#include <functional>
#include <initializer_list>

using namespace kit::ui;
using qmxtest::LocalBank;
using testbank::Reply;
using testbank::Script;

namespace {

// Scripts and request counts are keyed by this text. The hub's exchange row and the exchange board
// both ask for it.
const std::string kBoard = "common/public.do?action=act040";
const std::string kDeposits = "common/public.do?action=act041";
const std::string kLoans = "common/public.do?action=act042";

// The fixture keeps one navigation stack in a window and drives it by touch. The helpers build on
// each other: openCalculator goes through openHub and chooseRow, and type works on the screen they
// return.
class FinanceToolsTest : public ::testing::Test {
protected:
    // Must stay ahead of window and touch, which are references obtained from it during
    // initialisation.
    qmxtest::E2eClient client;
    Window& window = client.window();
    kit::test::TouchDriver& touch = client.touch();
    QMXNavigationController* nav = nullptr;
    // Borrowed from the stack, and null until a test or openCalculator opens the hub.
    CalculatorViewController* hub = nullptr;

    FinanceToolsTest()
    {
        client.showWaitViews();
        // A plain screen is the root, so that whatever a test pushes first can be popped again.
        nav = client.showStack(QMXViewController::create<QMXViewController>(), qmxtest::E2eClient::Display::Window);
    }

    static testbank::TestBank& bank() { return LocalBank::shared(); }

    bool waitFor(const std::function<bool()>& pred, double seconds = 15) { return client.waitFor(pred, seconds); }
    // The top screen once its push or pop has ended.
    template <class T>
    T* shown()
    {
        return client.shown<T>(*nav);
    }
    void back()
    {
        nav->popViewController(true);
        // The next tap would otherwise aim at a screen that is still sliding. A failure here ends
        // back() but not the calling test.
        ASSERT_TRUE(waitFor([&] { return !nav->isTransitioning(); }));
    }
    void tap(const View& v) { client.tap(v); }
    // The alert or sheet over the window, once it is there.
    AlertView* alert() { return client.alert(); }
    void answer(const QString& button) { client.answer(button); }
    // Taps away every alert a field's checks raised.
    void dismissAlerts()
    {
        // The top alert is read afresh each round, so stacked alerts go one by one, and with none
        // showing nothing is tapped. The loop relies on each tap taking its alert off the window.
        while (AlertView* a = window.topAlert())
            tap(*a->buttonAt(0));
    }
    // A touch on the field, then keys on the keypad.
    void type(ZORVCalcWorkViewController& work, TextField& field, std::initializer_list<int> keys)
    {
        // Touching a field can set off checks whose alerts would catch the key taps, so they are
        // cleared first. The keypad must then be aimed at this field, or the digits would end up
        // in another one. Digits are their own key numbers and the decimal point has kPointKey: 4,
        // kPointKey, 9 enters 4.9.
        tap(field);
        dismissAlerts();
        ASSERT_EQ(work.keyView()->tfTarget(), &field);
        for (int k : keys)
            tap(*work.keyView()->key(k));
    }

    // Returns with the disclaimer still over the hub; the caller has to answer it before touching
    // a row.
    CalculatorViewController* openHub()
    {
        nav->pushViewController(QMXViewController::create<CalculatorViewController>(), true);
        return shown<CalculatorViewController>();
    }
    ZORVCalcWorkViewController* chooseRow(CalculatorViewController& hub, IndexPath ip)
    {
        TableView& table = *hub.tableCalculator();
        // A table view hands out cells for visible rows only, so the row is brought into view
        // without animation and laid out before its cell is asked for.
        table.scrollToRow(ip, false);
        window.layoutIfNeededTree();
        TableViewCell* cell = table.cellForRow(ip);
        EXPECT_NE(cell, nullptr);
        // ASSERT_ is not possible in a function with a return value, so the missing cell is
        // reported above and null goes back for the caller to check.
        if (!cell)
            return nullptr;
        tap(*cell);
        return shown<ZORVCalcWorkViewController>();
    }
    // The hub past its disclaimer, then one of its rows.
    ZORVCalcWorkViewController* openCalculator(IndexPath ip)
    {
        // Stored in the fixture because the exchange test returns to the hub and taps it again.
        hub = openHub();
        if (!hub)
            return nullptr;
        answer(QStringLiteral("我知道了"));
        return chooseRow(*hub, ip);
    }
    template <class T>
    static T* calculatorOf(ZORVCalcWorkViewController& work)
    {
        // Null when the work screen holds some other calculator, so the callers' null check also
        // proves that the row opened the right one.
        return dynamic_cast<T*>(work.aInputView()->viewOfInput());
    }
};

TEST_F(FinanceToolsTest, TheHubShowsTheDisclaimerAndEveryRowOpensItsCalculator)
{
    hub = openHub();
    ASSERT_NE(hub, nullptr);
    AlertView* disclaimer = alert();
    ASSERT_NE(disclaimer, nullptr);
    EXPECT_EQ(disclaimer->request().title, QStringLiteral("温馨提示"));
    EXPECT_EQ(disclaimer->request().message, QStringLiteral("本计算结果仅供参考，实际金额以核心系统计算为准。"));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-caculator-hub-disclaimer")));
    answer(QStringLiteral("我知道了"));
    // The deposit rates come from the bank while the hub shows.
    ASSERT_TRUE(waitFor([] { return QMXMBankGlobal::sharedData().DepositDict().has_value(); }));
    // The wait view goes separately from the arrival of the rates, and it would show in the
    // picture and lie over the rows tapped next.
    ASSERT_TRUE(waitFor([] { return WaittingView::rootView() && !WaittingView::rootView()->viewWithTag(WaittingView::kTag); }));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-caculator-hub")));

    {  // 零存整取: the one-year rate of the bank's row 9.
        ZORVCalcWorkViewController* work = chooseRow(*hub, {0, 0});
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->title(), QStringLiteral("零存整取"));
        auto* v = calculatorOf<DepositInInstallmentsWhileWithdrawInLumpSumView>(*work);
        ASSERT_NE(v, nullptr);
        using F = InstallmentDepositField;
        EXPECT_EQ(v->field(F::YearRate)->text(), QStringLiteral("1.10"));
        // 1,000 a month for twelve months pays in 12,000. The instalments earn for 12, 11, down to
        // 1 months, 78 in all, so the interest is 1,000 x 78 x 1.10% / 12 = 71.50.
        type(*work, *v->field(F::DepositAmount), {1, 0, 0, 0});
        EXPECT_EQ(v->field(F::PrincipalAndInterest)->text(), QStringLiteral("12,071.50"));
        EXPECT_EQ(v->field(F::TotalPrincipal)->text(), QStringLiteral("12,000.00"));
        back();
    }
    {  // 整存整取: three months at the bank's row 6.
        ZORVCalcWorkViewController* work = chooseRow(*hub, {0, 1});
        ASSERT_NE(work, nullptr);
        auto* v = calculatorOf<DepositAndWithdrawInLumpSumView>(*work);
        ASSERT_NE(v, nullptr);
        using F = LumpSumDepositField;
        EXPECT_EQ(v->field(F::YearRate)->text(), QStringLiteral("1.10"));
        // A quarter of a year on 10,000 at 1.10% gives 27.50.
        type(*work, *v->field(F::DepositAmount), {1, 0, 0, 0, 0});
        EXPECT_EQ(v->field(F::PrincipalAndInterest)->text(), QStringLiteral("10,027.50"));
        // Choosing another term has to fetch its rate and recompute without the amount being typed
        // again: 10,000 x 2.75% x 5 = 1,375.00 of interest.
        tap(*v->deadLineButton());
        answer(QStringLiteral("五年"));
        EXPECT_EQ(v->field(F::YearRate)->text(), QStringLiteral("2.75"));
        EXPECT_EQ(v->field(F::PrincipalAndInterest)->text(), QStringLiteral("11,375.00"));
        back();
    }
    {  // 通知存款: one day's notice at the bank's row 10.
        ZORVCalcWorkViewController* work = chooseRow(*hub, {0, 2});
        ASSERT_NE(work, nullptr);
        auto* v = calculatorOf<NoticeLoans>(*work);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->field(DayDepositField::YearRate)->text(), QStringLiteral("0.80"));
        // One day on 50,000 at 0.80% is 400 / 360 = 1.11, so the year counts 360 days; with 365 it
        // would come to 1.10.
        type(*work, *v->field(DayDepositField::DepositAmount), {5, 0, 0, 0, 0});
        EXPECT_EQ(v->field(DayDepositField::PrincipalAndInterest)->text(), QStringLiteral("50,001.11"));
        back();
    }
    {  // 个人贷款
        ZORVCalcWorkViewController* work = chooseRow(*hub, {1, 0});
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->title(), QStringLiteral("个人贷款"));
        auto* v = calculatorOf<PersonalLoansView>(*work);
        ASSERT_NE(v, nullptr);
        // The rate is in percent a year and the term in years. With equal payments, 300,000 at
        // 4.9% over 240 months costs 171,199.72 in interest, and the total is that plus the
        // principal.
        type(*work, *v->textFieldLoanInterestRate(), {4, KeyBoardView::kPointKey, 9});
        type(*work, *v->textFieldLoanTimeLimit(), {2, 0});
        type(*work, *v->textFieldLoanAmount(), {3, 0, 0, 0, 0, 0});
        EXPECT_EQ(v->labelTotalPayInterest()->text(), QStringLiteral("171,199.72"));
        EXPECT_EQ(v->labelTotalReimbursementAmount()->text(), QStringLiteral("471,199.72"));
        // Switching the method recomputes from the same entries. With equal principal the interest
        // falls with the debt: the first month costs 300,000 x 4.9% / 12 = 1,225, and 1,225 x 241
        // / 2 = 147,612.50 over the whole term.
        tap(*v->buttonEqualPrincipal());
        EXPECT_EQ(v->labelTotalReimbursementAmount()->text(), QStringLiteral("447,612.50"));
        // Back to equal payments, so that the picture shows the first method.
        tap(*v->buttonPrincipalAndInterest());
        EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-caculator-loan")));
        back();
    }
    {  // 住房公积金
        // Section 2, the currency converter, is passed over here and has a test of its own.
        ZORVCalcWorkViewController* work = chooseRow(*hub, {3, 0});
        ASSERT_NE(work, nullptr);
        auto* v = calculatorOf<housingfundView>(*work);
        ASSERT_NE(v, nullptr);
        using F = ContributionField;
        type(*work, *v->field(F::PersonLastYearMonthSalary), {8, 0, 0, 0});
        // The total is 24% of the monthly salary: 8,000 x 0.24 = 1,920.
        EXPECT_EQ(v->field(F::TotalResult)->text(), QStringLiteral("1,920.00"));
        back();
    }
    // The same hub has to be on top after all the visits, which shows that each calculator was
    // pushed over it and popped again.
    EXPECT_EQ(nav->topViewController(), hub);
}

TEST_F(FinanceToolsTest, DateFieldsOpenTheCalendar)
{
    ZORVCalcWorkViewController* work = openCalculator({0, 2});
    ASSERT_NE(work, nullptr);
    auto* v = calculatorOf<NoticeLoans>(*work);
    ASSERT_NE(v, nullptr);
    tap(*v->pickUpDateButton());
    auto* calendar = dynamic_cast<TdCalendarView*>(work->aInputView()->tdView());
    ASSERT_NE(calendar, nullptr);
    // The input view holds the pointer, but the calendar is attached to the work screen's own
    // view.
    EXPECT_EQ(calendar->superview(), work->view());
    // The next month slides in; its 15th is chosen.
    const int width = static_cast<int>(calendar->bounds().width());
    // The touch driver takes window coordinates, so points inside the calendar are converted
    // first. This one lies 20 in from the right edge and 20 down.
    touch.tap(calendar->convertPointTo(QPointF(width - 20, 20), &window), 0);
    // Until the slide has ended and the calendar is back at x = 0, a converted point would miss
    // the intended day.
    ASSERT_TRUE(waitFor([&] { return !calendar->layer().hasAnimations() && calendar->frame().x() == 0; }));
    // The model works out the cell from the same width the view has; adding 10 each way moves the
    // touch from the cell's corner to its inside.
    const auto cell = calendar->model().cellOfDay(15, width);
    touch.tap(calendar->convertPointTo(QPointF(cell.x + 10, cell.y + 10), &window), 0);
    ASSERT_TRUE(calendar->model().hasSelection());
    EXPECT_EQ(calendar->model().currentSelectDate().day, 15);
    // Read before OK is tapped, because the calendar is gone from the input view afterwards and
    // the field must show this very text.
    const QString chosen = calendar->model().okText();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-caculator-calendar")));
    tap(*calendar->okButton());
    ASSERT_TRUE(waitFor([&] { return work->aInputView()->tdView() == nullptr; }));
    EXPECT_EQ(v->field(DayDepositField::PickUpDate)->text(), chosen);
}

TEST_F(FinanceToolsTest, TheExchangeRowOpensTheConverterWithTheBanksRates)
{
    ZORVCalcWorkViewController* work = openCalculator({2, 0});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("外币兑换"));
    // The rates are already there when the work screen has been pushed, so the count is checked
    // without a wait.
    ASSERT_EQ(work->dataForeign().size(), 5);
    auto* fx = calculatorOf<ForeignExchangeView>(*work);
    ASSERT_NE(fx, nullptr);
    using F = ForeignExchangeField;
    EXPECT_EQ(fx->field(F::OriginalKind)->text(), QStringLiteral("美元"));
    EXPECT_EQ(fx->field(F::ExchangeRate)->text(), QStringLiteral("6.5000"));
    // 100 at 6.5000 gives 650.00.
    type(*work, *fx->field(F::ForeignMoney), {1, 0, 0});
    EXPECT_EQ(fx->field(F::ExchangeValue)->text(), QStringLiteral("650.00"));

    tap(*fx->originalKindButton());
    // The currency list exists only while it is open: the pointer appears after the button is
    // tapped and is null again once a row is chosen.
    ASSERT_TRUE(waitFor([&] { return work->foreignTableView() != nullptr; }));
    TableViewCell* euro = work->foreignTableView()->cellForRow({0, 1});
    ASSERT_NE(euro, nullptr);
    tap(*euro);
    ASSERT_TRUE(waitFor([&] { return work->foreignTableView() == nullptr; }));
    EXPECT_EQ(fx->field(F::OriginalKind)->text(), QStringLiteral("欧元"));
    EXPECT_EQ(fx->field(F::ExchangeRate)->text(), QStringLiteral("7.3512"));
    // The keypad still aims at the amount, so a further 0 turns 100 into 1000, and the new rate
    // applies: 1000 x 7.3512 = 7351.20. Unlike the deposit results, this value has no thousands
    // separator.
    tap(*work->keyView()->key(0));
    EXPECT_EQ(fx->field(F::ExchangeValue)->text(), QStringLiteral("7351.20"));
    back();

    // The bank refuses: the network alert, and the hub stays.
    bank().script(kBoard, Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("维护中")), 1));
    // Tapped directly and not through chooseRow, which would wait for a work screen that a refusal
    // must not open.
    tap(*hub->tableCalculator()->cellForRow({2, 0}));
    AlertView* refused = alert();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->request().title, QStringLiteral("温馨提示"));
    answer(refused->buttonTitles().front());
    EXPECT_EQ(nav->topViewController(), hub);
}

TEST_F(FinanceToolsTest, TheRateTablesLoadFromTheBankAndFailuresSayWhy)
{
    nav->pushViewController(QMXViewController::create<QMXFinanceUtilViewController>(), true);
    auto* menu = shown<QMXFinanceUtilViewController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-finance-tools")));
    // Both menu rows open the same controller class, so the title, the number of rates and the
    // first row are what tell the loan table from the deposit table.
    const struct {
        int row;
        const char* title;
        std::size_t rows;
        const char* firstRow;
        const char* firstRate;
        const char* screen;
    } tables[] = {
        {0, "贷款利率", 7, "短期(六个月内)", "4.3500%", "e2e-finance-loan-rates"},
        {1, "存款利率", 12, "协定存款(年利率)", "1.1500%", "e2e-finance-deposit-rates"},
    };
    for (const auto& t : tables) {
        tap(*menu->tableView()->cellForRow({0, t.row}));
        auto* rates = shown<RateQueryViewController>();
        ASSERT_NE(rates, nullptr);
        EXPECT_EQ(rates->title(), QString::fromUtf8(t.title));
        // The title is there at once but the rates arrive later. The first cell can be checked
        // only after the count is right.
        ASSERT_TRUE(waitFor([&] { return rates->arrOfRate().size() == t.rows; }));
        auto* header = static_cast<Label*>(rates->view()->viewWithTag(RateQueryViewController::kHeaderTag));
        ASSERT_TRUE(waitFor([&] { return header->text() == QStringLiteral("最后更新时间：2015-10-24"); }));
        auto* first = dynamic_cast<RateTableViewCell*>(rates->tableOfBankAffairs()->cellForRow({0, 0}));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->labTitle()->text(), QString::fromUtf8(t.firstRow));
        EXPECT_EQ(first->labRate()->text(), QString::fromUtf8(t.firstRate));
        // The picture is taken once the wait view has gone, so that it shows the table alone.
        ASSERT_TRUE(waitFor([&] { return !WaittingView::rootView()->viewWithTag(WaittingView::kTag); }));
        EXPECT_TRUE(qmxtest::Screens::write(window, QString::fromUtf8(t.screen)));
        back();
    }

    // Each script covers a single request. A closed connection and a reply that is not JSON have
    // fixed texts of their own; a refusal shows the bank's message, or a general text when that
    // message is empty.
    const struct {
        const char* name;
        Script script;
        const char* message;
    } failures[] = {
        {"connection closed", Script::close(1), "链接服务器失败!"},
        {"not JSON", Script::replyWith(Reply::text("<html>503</html>", 503), 1), "无法连接到服务器！"},
        {"refused", Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("利率维护中")), 1),
         "利率维护中"},
        {"refused without a message",
         Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("")), 1), "服务器异常！"},
    };
    for (const auto& f : failures) {
        // Scripted before the tap, because opening the screen is what sends the request.
        bank().script(kLoans, f.script);
        tap(*menu->tableView()->cellForRow({0, 0}));
        auto* rates = shown<RateQueryViewController>();
        ASSERT_NE(rates, nullptr) << f.name;
        AlertView* a = alert();
        ASSERT_NE(a, nullptr) << f.name;
        EXPECT_EQ(a->request().title, QStringLiteral("温馨提示")) << f.name;
        EXPECT_EQ(a->request().message, QString::fromUtf8(f.message)) << f.name;
        answer(QStringLiteral("确定"));
        // The screen stays open after a failure, but with no rates in it.
        EXPECT_TRUE(rates->arrOfRate().empty()) << f.name;
        back();
    }
}

TEST_F(FinanceToolsTest, TheExchangeBoardLoadsRefreshesOnAPullAndStaysSilentOnFailure)
{
    nav->pushViewController(QMXViewController::create<QMXFinanceUtilViewController>(), true);
    auto* menu = shown<QMXFinanceUtilViewController>();
    ASSERT_NE(menu, nullptr);
    tap(*menu->tableView()->cellForRow({0, 2}));
    auto* board = shown<QMXExchangeViewController>();
    ASSERT_NE(board, nullptr);
    // One row per currency; in the table each has a section of its own, which is why the later
    // checks count sections.
    ASSERT_TRUE(waitFor([&] { return board->rowCount() == 5; }));
    auto* usd = dynamic_cast<QMXExchangeCell*>(board->tableView()->cellForRow({0, 0}));
    ASSERT_NE(usd, nullptr);
    EXPECT_EQ(usd->lbType()->text(), QStringLiteral("美元/人民币"));
    EXPECT_EQ(usd->lbCashBuyPrice()->text(), QStringLiteral("6.82"));
    EXPECT_EQ(usd->flagImageName(), QStringLiteral("USD.png"));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-finance-exchange-board")));

    // Drags the table down by 120 in twelve steps of 10, lets go, and returns when the refresh is
    // over, whether it succeeded or failed.
    const auto pull = [&] {
        const std::size_t before = bank().requestsFor(kBoard).size();
        // Converted once, before the drag, because the table's content moves along under the
        // finger.
        const QPointF finger = board->tableView()->convertPointTo(QPointF(160, 80), &window);
        touch.down(finger);
        for (int step = 1; step <= 12; ++step)
            touch.move(finger + QPointF(0, 10.0 * step));
        touch.up(finger + QPointF(0, 120));
        // This wait must come first: right after the release the previous request is still the
        // finished one, and the check below could pass before the new one has started.
        EXPECT_TRUE(waitFor([&] { return bank().requestsFor(kBoard).size() > before; }));
        // Both the request and the header must have come to rest, or the next pull could start
        // while the table is still in its loading state.
        EXPECT_TRUE(waitFor([&] {
            auto* header = UIScrollViewTZRPullToRefresh::pullToRefreshView(*board->tableView());
            return board->requestOfLists()->requestOfInformation() &&
                   !board->requestOfLists()->requestOfInformation()->isLoading() &&
                   header->state() != TZRPullToRefresh::State::Loading;
        }));
    };
    bank().script(kBoard, Script::replyWith(Reply::json(R"({"status":"1","result":{"rate":[)"
                                                        R"({"desc1":"瑞郎","desc2":"人民币","MidPrice":"7.9"}]}})"),
                                            1));
    pull();
    // The single rate replaces the five shown before and is not added to them. The row count
    // follows the data at once, while the table's sections are given time to catch up.
    EXPECT_EQ(board->rowCount(), 1);
    ASSERT_TRUE(waitFor([&] { return board->tableView()->numberOfSections() == 1; }));

    // A lost connection keeps the cards; a refusal empties them; nothing is said.
    bank().script(kBoard, Script::close(1));
    pull();
    // The section still standing is the one from the scripted reply.
    EXPECT_EQ(board->tableView()->numberOfSections(), 1);
    bank().script(kBoard, Script::replyWith(Reply::json(testbank::FoundationServices::refusedReply("维护中")), 1));
    pull();
    EXPECT_EQ(board->tableView()->numberOfSections(), 0);
    EXPECT_EQ(window.topAlert(), nullptr);
    // The scripted refusal is used up, so the bank answers with its five rates again: an emptied
    // board can still be pulled and filled.
    pull();
    EXPECT_EQ(board->tableView()->numberOfSections(), 5);
}

}  // namespace
