// The calculator hub, its work screen and the loan calculator, with the test
// bank answering in process on the manual clock.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/MoneyKindSelectorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositAndWithdrawInLumpSumView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositInInstallmentsWhileWithdrawInLumpSumView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/ForeignExchangeView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DisposableAdvancePaymentView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/NoticeLoans.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonnalIncomeTaxView.h"
#include "kit/ui/SegmentedControl.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/TdCalendarView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonalLoansView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/housingfundView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVCalcWorkViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/ZORVInputView.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/core/Paths.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <optional>

using namespace kit::ui;
using qmxtest::ScriptedBank;

namespace {

// The request by which the bank recognises the exchange rate fetch; the failure test scripts its
// faults on this key.
const std::string kForeign = "common/public.do?action=act040";

// Gives each test a fresh window, navigation stack and scripted bank. A test calls open() first,
// then reaches a calculator through choose() or openWork(), and drives it with type(),
// answerSheet() or a TouchDriver. The clock stands still unless a test advances it, so transitions
// end only where advance() is called.
class CalculatorScreensTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    // Declared before the window, and so destroyed after it: the screens are gone before the bank
    // that answers them.
    ScriptedBank scripted;
    // After the window: showing it installs its own presenter.
    std::optional<kit::test::RecordingAlertScope> recording;
    Window window{QRectF(0, 0, 320, 568)};
    // Borrowed pointers. The window owns the navigation controller, which owns the hub, and both
    // stay null until open() has run.
    QMXNavigationController* nav = nullptr;
    CalculatorViewController* hub = nullptr;

    CalculatorScreensTest()
    {
        // The shared bank data outlives a single test, so it is emptied here and again in the
        // destructor. Otherwise rates fetched by one test would satisfy the checks of the next,
        // such as the one that no exchange rates are held after a failed fetch.
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
        scripted.configureClient();
        scripted.reset();
    }
    ~CalculatorScreensTest() override { QMXMBankGlobal::sharedData().reset(); }

    void open()
    {
        // The stack starts on a plain root screen and the hub is pushed above it, so the hub
        // appears through a push.
        auto stack = std::make_unique<QMXNavigationController>(QMXViewController::create<QMXViewController>());
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        // Must come before the hub is pushed, or the disclaimer it raises would miss the recorder
        // and the tests that read the first alert would find none.
        recording.emplace();
        auto made = QMXViewController::create<CalculatorViewController>();
        hub = made.get();
        nav->pushViewController(std::move(made), false);
        advance(1);
        window.layoutIfNeededTree();
    }
    ZORVCalcWorkViewController* choose(IndexPath ip)
    {
        // Calls the hub's row handler directly, with no touch. Settling lets the bank's answers
        // arrive, which the exchange row needs before it opens anything; the second on the clock
        // then completes the push.
        hub->didSelectRow(*hub->tableCalculator(), ip);
        scripted.settle();
        advance(1);
        window.layoutIfNeededTree();
        // Null when the top screen is not a work screen, as when a refused fetch leaves the hub on
        // top. Callers must check before using the result.
        return dynamic_cast<ZORVCalcWorkViewController*>(nav->topViewController());
    }
    // The work screen of a calculator the hub offers no row for.
    ZORVCalcWorkViewController* openWork(int category, const QString& title = QString())
    {
        auto made = QMXViewController::create<ZORVCalcWorkViewController>();
        // Category and title are set before the push, so they are in place by the time the screen
        // appears and builds its calculator.
        made->setCalculateCategory(category);
        made->setTitle(title);
        nav->pushViewController(std::move(made), false);
        advance(1);
        window.layoutIfNeededTree();
        return dynamic_cast<ZORVCalcWorkViewController*>(nav->topViewController());
    }
    // Taps the sheet's entry with this title.
    void answerSheet(const char* title, const char* entry)
    {
        // A failed ASSERT in this helper returns from the helper alone and the calling test
        // carries on, which is why the entry is printed with the failure.
        const auto* sheet = recording->alerts().top();
        ASSERT_NE(sheet, nullptr) << entry;
        EXPECT_EQ(sheet->alert.title, QString::fromUtf8(title));
        ASSERT_TRUE(recording->alerts().tap(QString::fromUtf8(entry))) << entry;
    }
    // Making the field first responder turns it into the keypad's target, and the keys then go
    // through the same entry point as the key buttons. Keys 0 to 9 are the digits; the point and
    // delete keys have their own constants. The keypad must be visible, since a hidden one takes
    // no field.
    static void type(ZORVCalcWorkViewController& work, TextField& field, std::initializer_list<int> keys)
    {
        field.becomeFirstResponder();
        for (int k : keys)
            work.keyView()->doButton(k);
    }
};

TEST_F(CalculatorScreensTest, TheHubShowsTheDisclaimerAndFetchesTheDepositRates)
{
    open();
    EXPECT_EQ(hub->title(), QStringLiteral("计算器"));
    ASSERT_FALSE(recording->alerts().shown().empty());
    const kit::core::AlertSpec disclaimer = recording->alerts().shown().front().alert;
    EXPECT_EQ(disclaimer.title, QStringLiteral("温馨提示"));
    EXPECT_EQ(disclaimer.message, QStringLiteral("本计算结果仅供参考，实际金额以核心系统计算为准。"));
    EXPECT_EQ(disclaimer.buttonTitles(), QStringList{QStringLiteral("我知道了")});
    // The deposit rates arrive with the bank's answer, so the shared data is checked only after
    // settling.
    scripted.settle();
    EXPECT_TRUE(QMXMBankGlobal::sharedData().DepositDict().has_value());
    EXPECT_EQ(hub->arrSection(), (QStringList{QStringLiteral("存款试算器"), QStringLiteral("贷款试算器"),
                                              QStringLiteral("外币兑换试算器"), QStringLiteral("其他试算器")}));
    TableView& table = *hub->tableCalculator();
    // Four sections with 3, 1, 1 and 1 rows: six rows in all, while the container can build ten
    // calculators. The others are reached by openWork().
    EXPECT_EQ(hub->numberOfSections(table), 4);
    for (int s : {0, 1, 2, 3})
        EXPECT_EQ(hub->numberOfRows(table, s), s == 0 ? 3 : 1) << s;
}

TEST_F(CalculatorScreensTest, RowsRoundTheirCornersBySection)
{
    // Corners are bit flags, so a fully rounded row is top | bottom and an empty value means
    // square corners.
    const CalculatorCell::Corners top = CalculatorCell::kTopLeft | CalculatorCell::kTopRight;
    const CalculatorCell::Corners bottom = CalculatorCell::kBottomLeft | CalculatorCell::kBottomRight;
    const struct {
        IndexPath ip;
        CalculatorCell::Corners corners;
    } rows[] = {
        {{0, 0}, top}, {{0, 1}, {}}, {{0, 2}, bottom}, {{1, 0}, top}, {{2, 0}, top | bottom}, {{3, 0}, top | bottom},
    };
    // Row count alone does not decide the shape. Section 0 spreads its rounding over its first and
    // last row, but section 1 has a single row that rounds its top corners only, while the single
    // rows of sections 2 and 3 round all four.
    for (const auto& r : rows)
        EXPECT_EQ(CalculatorViewController::roundedCorners(r.ip), r.corners) << r.ip.section << "," << r.ip.row;
}

TEST_F(CalculatorScreensTest, ATouchOnARowOpensItsCalculator)
{
    open();
    // Answers the disclaimer first, as a user would have to before reaching the table.
    recording->alerts().tap(QStringLiteral("我知道了"));
    TableView& table = *hub->tableCalculator();
    // Rows are 49 points high, as the hub tells its table.
    EXPECT_EQ(table.rectForRow({1, 0}).height(), CalculatorViewController::kRowHeight);
    kit::test::TouchDriver touch(window);
    // A real touch at the cell's place in the window, unlike choose(), so this also covers the
    // path from the touch to the row handler.
    touch.tap(*table.cellForRow({1, 0}));
    advance(1);
    auto* work = dynamic_cast<ZORVCalcWorkViewController*>(nav->topViewController());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->calculateCategory(), 4);
}

// Pins the category numbers to view classes. The hub's rows and openWork() both rely on these
// numbers, so renumbering one breaks the screen it opens.
TEST_F(CalculatorScreensTest, TheContainerBuildsTheViewOfEachCategory)
{
    const struct {
        int category;
        const char* view;  // "" for none
    } rows[] = {
        {0, "DepositInInstallmentsWhileWithdrawInLumpSumView"},
        {1, "DepositAndWithdrawInLumpSumView"},
        {2, "NoticeLoans"},
        {3, "CurrentDepositView"},
        {4, "PersonalLoansView"},
        {5, "DisposableAdvancePaymentView"},
        {6, "endowmentinsuranceController"},
        {7, "housingfundView"},
        {8, "PersonnalIncomeTaxView"},
        {9, "ForeignExchangeView"},
        {-1, ""},
        {10, ""},
    };
    for (const auto& r : rows) {
        // Categories outside 0 to 9 yield no view; -1 and 10 check the two edges.
        auto view = ZORVInputView::makeCalculatorView(r.category);
        EXPECT_EQ(view ? view->className() : QString(), QString::fromUtf8(r.view)) << r.category;
        if (view) {
            // A cross cast, because the container's return type does not itself promise the
            // delegate interface. A view without it could not be told about keys, and its results
            // would stay as they were.
            EXPECT_NE(dynamic_cast<KeyBoardViewDelegate*>(view.get()), nullptr) << r.category;
        }
    }
}

TEST_F(CalculatorScreensTest, TheCalculatorAreaFollowsTheScreenClass)
{
    const struct {
        double width, height, scale, area;
    } rows[] = {{320, 480, 2, 177}, {320, 568, 2, 262}, {375, 667, 2, 310}, {414, 736, 3, 310}};
    // The height is worked out from the current device profile at the time of the call. The scope
    // lives for one pass of the loop, so each row sees its own screen and the former profile is
    // back afterwards. The two tallest screens share the same area, 310.
    for (const auto& r : rows) {
        kit::core::DeviceProfile p;
        p.screenWidth = r.width;
        p.screenHeight = r.height;
        p.scale = r.scale;
        kit::test::DeviceProfileScope scope(p);
        EXPECT_EQ(ZORVCalcWorkViewController::inputHeight(), r.area) << r.height;
    }
}

TEST_F(CalculatorScreensTest, TheLoanRowOpensTheLoanCalculatorWhichFollowsTheKeypad)
{
    open();
    ZORVCalcWorkViewController* work = choose({1, 0});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("个人贷款"));
    EXPECT_EQ(work->calculateCategory(), 4);
    auto* loans = dynamic_cast<PersonalLoansView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(loans, nullptr);
    // The keypad reports to the calculator view itself, which is how typing leads to new results
    // without a calculate button.
    EXPECT_EQ(work->keyView()->delegate(), loans);
    EXPECT_EQ(work->allTextFields().size(), 5u);

    // The amount goes in first on purpose: with no rate yet, this raises the alert checked at the
    // end of the test.
    type(*work, *loans->textFieldLoanAmount(), {1, 0, 0, 0, 0, 0});
    EXPECT_EQ(work->keyView()->tfTarget(), loans->textFieldLoanAmount());
    type(*work, *loans->textFieldLoanInterestRate(), {6});
    type(*work, *loans->textFieldLoanTimeLimit(), {5});
    EXPECT_EQ(loans->textFieldLoanAmount()->text(), QStringLiteral("100,000"));
    // Equal instalments: 100,000 at 6 percent a year is 0.5 percent a month over 5 * 12 = 60
    // months. That gives about 1,933.28 a month, 115,996.81 in total, of which 15,996.81 is
    // interest.
    EXPECT_EQ(loans->labelTotalPayInterest()->text(), QStringLiteral("15,996.81"));
    EXPECT_EQ(loans->labelTotalReimbursementAmount()->text(), QStringLiteral("115,996.81"));
    // Equal principal repays the same share of the loan each month, so interest falls steadily:
    // 100,000 * 0.005 * 61 / 2 = 15,250.00. The results change at once, with no further key.
    loans->buttonPressedEqualPrincipal();
    EXPECT_EQ(loans->labelTotalPayInterest()->text(), QStringLiteral("15,250.00"));
    EXPECT_EQ(loans->labelTotalReimbursementAmount()->text(), QStringLiteral("115,250.00"));
    // Tapping the amount first, with no rate typed, asked for the rate.
    EXPECT_EQ(recording->alerts().shown().back().alert.message, QStringLiteral("贷款利率不得为空"));
}

TEST_F(CalculatorScreensTest, TheHousingFundRowOpensTheContributionCalculator)
{
    open();
    ZORVCalcWorkViewController* work = choose({3, 0});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("住房公积金"));
    auto* fund = dynamic_cast<housingfundView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(fund, nullptr);
    using F = ContributionField;
    EXPECT_EQ(fund->field(F::PersonPayRate)->text(), QStringLiteral("12"));
    // A salary of 8,000 at 12 percent gives 960.00 for the person and the same for the enterprise,
    // and the total adds the two to 1,920.00.
    type(*work, *fund->field(F::PersonLastYearMonthSalary), {KeyBoardView::kDeleteKey, 8, 0, 0, 0});
    EXPECT_EQ(fund->field(F::PersonResult)->text(), QStringLiteral("960.00"));
    EXPECT_EQ(fund->field(F::EnterpriseResult)->text(), QStringLiteral("960.00"));
    EXPECT_EQ(fund->field(F::TotalResult)->text(), QStringLiteral("1,920.00"));
    // A rate field keeps the keypad's rate rules and the model's trimming.
    type(*work, *fund->field(F::EnterprisePayRate), {KeyBoardView::kPointKey, 3, 4, 5});
    // The field already held 12, so the point and 3, 4 make 12.34. The final 5 would be a third
    // decimal and is dropped.
    EXPECT_EQ(fund->field(F::EnterprisePayRate)->text(), QStringLiteral("12.34"));
}

TEST_F(CalculatorScreensTest, TheInstalmentDepositTakesItsDateFromTheCalendar)
{
    open();
    ZORVCalcWorkViewController* work = choose({0, 0});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("零存整取"));
    auto* deposit = dynamic_cast<DepositInInstallmentsWhileWithdrawInLumpSumView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(deposit, nullptr);
    using F = InstallmentDepositField;
    type(*work, *deposit->field(F::DepositAmount), {1, 0, 0});
    // The first term is one year: 100 a month for 12 months is a principal of 1,200.00. The
    // second, used at the end of this test, is three years: 36 * 100 = 3,600.00.
    deposit->buttonPressedTerm(0);
    EXPECT_EQ(deposit->field(F::TotalPrincipal)->text(), QStringLiteral("1,200.00"));

    kit::test::TouchDriver touch(window);
    touch.tap(*deposit->dateButton());
    auto* calendar = dynamic_cast<TdCalendarView*>(work->aInputView()->tdView());
    ASSERT_NE(calendar, nullptr);
    // The calendar lies on the work screen's own view, not inside the calculator, although the
    // input view keeps the pointer to it.
    EXPECT_EQ(calendar->superview(), work->view());
    // The month is fixed so that the outcome does not depend on today's date. 1 January 2016 is a
    // Friday, and the point tapped below falls on that day's cell for this month; another month
    // would need another point.
    calendar->model().setCurrentMonth(2016, 1);
    const QPointF origin = calendar->convertPointTo(QPointF(190, 70), &window);
    touch.tap(origin);  // 1 January 2016
    touch.tap(*calendar->okButton());
    // Lets the calendar finish closing. The input view then holds no calendar, which a later tap
    // on the date button relies on to open a new one.
    advance(0.1);
    EXPECT_EQ(deposit->field(F::DepositDate)->text(), QStringLiteral("2016-01-01"));
    EXPECT_EQ(work->aInputView()->tdView(), nullptr);

    // A term button takes an open calendar away.
    touch.tap(*deposit->dateButton());
    ASSERT_NE(work->aInputView()->tdView(), nullptr);
    deposit->buttonPressedTerm(1);
    advance(0.1);
    EXPECT_EQ(work->aInputView()->tdView(), nullptr);
    EXPECT_EQ(deposit->field(F::TotalPrincipal)->text(), QStringLiteral("3,600.00"));
}

TEST_F(CalculatorScreensTest, TheLumpSumDepositTakesItsTermFromTheSheet)
{
    open();
    ZORVCalcWorkViewController* work = choose({0, 1});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("整存整取"));
    auto* deposit = dynamic_cast<DepositAndWithdrawInLumpSumView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(deposit, nullptr);
    // The three months' rate of the rates the hub fetched (the bank's row 6).
    EXPECT_EQ(deposit->field(LumpSumDepositField::YearRate)->text(), QStringLiteral("1.10"));
    kit::test::TouchDriver touch(window);
    touch.tap(*deposit->deadLineButton());
    const auto* sheet = recording->alerts().top();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alert.title, QStringLiteral("选择储蓄存期"));
    // The sheet's entries come from the model's own list of terms, so the title tapped next must
    // be one of that list.
    EXPECT_EQ(sheet->alert.buttonTitles(), DepositAndWithdrawInLumpSumModel::termTitles());
    ASSERT_TRUE(recording->alerts().tap(QStringLiteral("五年")));
    // The model keeps the term in months, 5 * 12 = 60, while the field shows the title. The yearly
    // rate follows the term without a key being typed, from 1.10 to 2.75.
    EXPECT_EQ(deposit->model().depositTerm(), 60);
    EXPECT_EQ(deposit->field(LumpSumDepositField::DepositDeadLine)->text(), QStringLiteral("五年"));
    EXPECT_EQ(deposit->field(LumpSumDepositField::YearRate)->text(), QStringLiteral("2.75"));
}

TEST_F(CalculatorScreensTest, TheNoticeDepositSwitchesNoticeAndTakesThePickUpDate)
{
    open();
    ZORVCalcWorkViewController* work = choose({0, 2});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("通知存款"));
    auto* notice = dynamic_cast<NoticeLoans*>(work->aInputView()->viewOfInput());
    ASSERT_NE(notice, nullptr);
    // The model holds 1 or 7, not the segment's index: index 0 stands for 1 and index 1 for 7.
    EXPECT_EQ(notice->model().nSwitchesSegment(), 1);
    // The control is moved first and its handler then called by hand, so both agree on index 1
    // when the handler runs.
    notice->segmentedController()->setSelectedSegmentIndex(1);
    notice->toggleControls(1);
    EXPECT_EQ(notice->model().nSwitchesSegment(), 7);

    kit::test::TouchDriver touch(window);
    touch.tap(*notice->pickUpDateButton());
    auto* calendar = dynamic_cast<TdCalendarView*>(work->aInputView()->tdView());
    ASSERT_NE(calendar, nullptr);
    calendar->model().setCurrentMonth(2016, 1);
    // The same month and cell as in the instalment test, turned into window coordinates because
    // the touch is aimed at the window.
    touch.tap(calendar->convertPointTo(QPointF(190, 70), &window));
    touch.tap(*calendar->okButton());
    advance(0.1);
    EXPECT_EQ(notice->field(DayDepositField::PickUpDate)->text(), QStringLiteral("2016-01-01"));
}

TEST_F(CalculatorScreensTest, AHiddenKeypadTakesNoField)
{
    open();
    ZORVCalcWorkViewController* work = choose({1, 0});
    ASSERT_NE(work, nullptr);
    auto* loans = dynamic_cast<PersonalLoansView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(loans, nullptr);
    // Hidden before the field is focused. Focusing alone would otherwise make the field the
    // target, as the loan test shows.
    work->keyView()->setHidden(true);
    loans->textFieldLoanTimeLimit()->becomeFirstResponder();
    EXPECT_EQ(work->keyView()->tfTarget(), nullptr);
}

TEST_F(CalculatorScreensTest, TheExchangeRowFetchesTheRatesBeforeOpening)
{
    open();
    ZORVCalcWorkViewController* work = choose({2, 0});
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->title(), QStringLiteral("外币兑换"));
    EXPECT_EQ(work->calculateCategory(), 9);
    // The fetched list ends up in two places: on the work screen, which fills its currency table
    // from it, and in the shared data.
    ASSERT_EQ(work->dataForeign().size(), 5);
    EXPECT_EQ(work->dataForeign()[0].toMap().value(QStringLiteral("desc1")).toString(), QStringLiteral("美元"));
    EXPECT_EQ(work->dataForeign()[0].toMap().value(QStringLiteral("ccyRate")).toString(), QStringLiteral("6.5000"));
    ASSERT_TRUE(QMXMBankGlobal::sharedData().ForeignDataArray().has_value());
    EXPECT_EQ(QMXMBankGlobal::sharedData().ForeignDataArray()->size(), 5);

    auto* fx = dynamic_cast<ForeignExchangeView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(fx, nullptr);
    const auto shown = [fx](ForeignExchangeField f) { return fx->field(f)->text(); };
    // The calculator opens on the first currency of the list against the yuan, with an amount of 0
    // and therefore a result of 0.00.
    EXPECT_EQ(shown(ForeignExchangeField::OriginalKind), QStringLiteral("美元"));
    EXPECT_EQ(shown(ForeignExchangeField::ExchangeKind), QStringLiteral("人民币"));
    EXPECT_EQ(shown(ForeignExchangeField::ForeignMoney), QStringLiteral("0"));
    EXPECT_EQ(shown(ForeignExchangeField::ExchangeRate), QStringLiteral("6.5000"));
    EXPECT_EQ(shown(ForeignExchangeField::ExchangeValue), QStringLiteral("0.00"));
    // The first key replaces the opening 0, so the field reads 1000, and 1000 * 6.5000 = 6500.00.
    // This result carries no grouping comma, unlike those of the loan calculator.
    type(*work, *fx->field(ForeignExchangeField::ForeignMoney), {1, 0, 0, 0});
    EXPECT_EQ(shown(ForeignExchangeField::ExchangeValue), QStringLiteral("6500.00"));

    kit::test::TouchDriver touch(window);
    touch.tap(*fx->originalKindButton());
    ASSERT_NE(work->foreignTableView(), nullptr);
    EXPECT_EQ(work->numberOfRows(*work->foreignTableView(), 0), 5);
    // Picks the second currency through the table's handler. The table closes, and currency and
    // rate change at once, while the amount of 1000 still shows the value worked out at 6.5000.
    work->didSelectRow(*work->foreignTableView(), {0, 1});
    advance(0.1);
    EXPECT_EQ(work->foreignTableView(), nullptr);
    EXPECT_EQ(shown(ForeignExchangeField::OriginalKind), QStringLiteral("欧元"));
    EXPECT_EQ(shown(ForeignExchangeField::ExchangeRate), QStringLiteral("7.3512"));
    // The result follows at the next key.
    EXPECT_EQ(shown(ForeignExchangeField::ExchangeValue), QStringLiteral("6500.00"));

    touch.tap(*fx->originalKindButton());
    ASSERT_NE(work->bgView(), nullptr);
    // A point outside the currency table lands on the background behind it. That closes both and
    // leaves the chosen currency alone.
    touch.tap(QPointF(160, 500));
    advance(0.1);
    EXPECT_EQ(work->foreignTableView(), nullptr);
    EXPECT_EQ(work->bgView(), nullptr);
    EXPECT_EQ(shown(ForeignExchangeField::OriginalKind), QStringLiteral("欧元"));
}

TEST_F(CalculatorScreensTest, TheCurrencyChoiceScreenEmptiesTheCurrencyAndGoesBack)
{
    open();
    ZORVCalcWorkViewController* work = choose({2, 0});
    ASSERT_NE(work, nullptr);
    auto* fx = dynamic_cast<ForeignExchangeView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(fx, nullptr);
    // An amount is typed beforehand to show that the choice empties the currency and its rate but
    // not the amount.
    type(*work, *fx->field(ForeignExchangeField::ForeignMoney), {2});
    auto made = QMXViewController::create<MoneyKindSelectorViewController>();
    // The selector works on the calculator view of the screen below it. That screen stays on the
    // stack throughout, so the pointer remains valid.
    made->setForeignExchangeView(fx);
    MoneyKindSelectorViewController* selector = made.get();
    nav->pushViewController(std::move(made), false);
    advance(1);
    window.layoutIfNeededTree();
    EXPECT_TRUE(selector->navShowBack());
    ASSERT_EQ(selector->tableView()->numberOfRows(0), 1);
    EXPECT_EQ(selector->tableView()->cellForRow({0, 0})->textLabel()->text(), QStringLiteral("日元"));
    kit::test::TouchDriver touch(window);
    touch.tap(*selector->tableView()->cellForRow({0, 0}));
    advance(1);
    // The very same work screen is back on top, not a new one, so what was typed in it survives.
    EXPECT_EQ(nav->topViewController(), work);
    EXPECT_EQ(fx->field(ForeignExchangeField::OriginalKind)->text(), QString());
    EXPECT_EQ(fx->field(ForeignExchangeField::ExchangeRate)->text(), QString());
    EXPECT_EQ(fx->field(ForeignExchangeField::ForeignMoney)->text(), QStringLiteral("2"));
}

TEST_F(CalculatorScreensTest, AFailedOrRefusedExchangeReplyOpensNothingAndSaysSo)
{
    open();
    // Counted after open(), so the disclaimer is already included and only alerts raised by the
    // fetches add to it.
    const std::size_t before = recording->alerts().shown().size();
    // Two ways to fail: the connection is closed without an answer, or a well-formed answer
    // arrives with status 0 and an empty rate list. Both must end alike.
    const testbank::Script faults[] = {
        testbank::Script::close(1),
        testbank::Script::replyWith(testbank::Reply::json(R"({"status":"0","result":{"rate":[]}})"), 1),
    };
    std::size_t expected = before;
    for (const auto& fault : faults) {
        scripted.bank().script(kForeign, fault);
        // The null result comes from the hub still being on top. Each failure adds exactly one
        // alert, and the second pass shows that the row can be tried again after the first.
        EXPECT_EQ(choose({2, 0}), nullptr);
        EXPECT_EQ(nav->topViewController(), hub);
        EXPECT_EQ(recording->alerts().shown().size(), ++expected);
    }
    // A failed fetch stores nothing, not even the empty list of the refused reply.
    EXPECT_FALSE(QMXMBankGlobal::sharedData().ForeignDataArray().has_value());
}

TEST_F(CalculatorScreensTest, ThePrepaymentCalculatorScrollsAndTakesItsDatesFromSheets)
{
    open();
    ZORVCalcWorkViewController* work = openWork(5);
    ASSERT_NE(work, nullptr);
    auto* pre = dynamic_cast<DisposableAdvancePaymentView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(work->keyView()->delegate(), pre);
    // Taller than the calculator area: it scrolls.
    EXPECT_EQ(pre->bounds().height(), ZORVCalcWorkViewController::inputHeight());
    EXPECT_EQ(pre->contentSize().height(), DisposableAdvancePaymentView::kHeight);
    using F = AdvancePaymentField;
    EXPECT_EQ(pre->buttonTotalTerm()->currentTitle(), QStringLiteral("共240期"));
    EXPECT_EQ(pre->field(F::LoanInterestRate)->text(), QStringLiteral("7.05"));
    EXPECT_EQ(pre->field(F::PayedTotalAmount)->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(pre->buttonBusiness()->isSelected());
    EXPECT_TRUE(pre->buttonEqualPrincipalAndInterest()->isSelected());

    kit::test::TouchDriver touch(window);
    // The largest offset, content height less visible height, brings the bottom of the form into
    // view. Touches go to places on the screen, so the date buttons must be scrolled in before
    // they are tapped.
    pre->setContentOffset(QPointF(0, DisposableAdvancePaymentView::kHeight - pre->bounds().height()));
    window.layoutIfNeededTree();
    const struct {
        Button* button;
        const char* entry;
    } dates[] = {
        {pre->buttonFirstReimbursementYear(), "2010"},
        {pre->buttonFirstReimbursementMonth(), "1"},
        {pre->buttonEstimatedPreReimbursementYear(), "2011"},
        {pre->buttonEstimatedPreReimbursementMonth(), "1"},
    };
    for (const auto& d : dates) {
        touch.tap(*d.button);
        answerSheet("选择时间", d.entry);
        EXPECT_EQ(d.button->currentTitle(), QString::fromUtf8(d.entry));
    }
    // Back to the top, where the repayment and rate buttons tapped below are within reach again.
    pre->setContentOffset(QPointF(0, 0));
    window.layoutIfNeededTree();
    type(*work, *pre->field(F::PreLoanAmount), {1, 0, 0});
    const auto results = [pre] {
        return QStringList{pre->field(F::PayedTotalAmount)->text(), pre->field(F::PayedInterestAmount)->text(),
                           pre->field(F::SavedPayInterestAmount)->text(), pre->field(F::ThisMonthPayAmount)->text()};
    };
    // The 100 typed counts in ten thousands, so the loan is 1,000,000 over 240 months at 7.05 / 12
    // = 0.5875 percent. Twelve instalments of about 7,783.03 make 93,396.36, of which 69,745.48 is
    // interest. The remaining 976,349.12 plus a month's interest of 5,736.05 is the closing
    // payment, 982,085.17.
    EXPECT_EQ(results(), (QStringList{"93,396.36", "69,745.48", "792,445.76", "982,085.17"}));
    touch.tap(*pre->buttonEqualPrincipal());
    EXPECT_TRUE(pre->buttonEqualPrincipal()->isSelected());
    // Twelve shares of 1,000,000 / 240 repay 50,000, and with 68,884.38 interest that is
    // 118,884.38. The closing payment is 950,000 plus 5,581.25 interest. The full term would cost
    // 707,937.50 in interest; less the interest paid and the closing month's, 633,471.88 is saved.
    EXPECT_EQ(results(), (QStringList{"118,884.38", "68,884.38", "633,471.88", "955,581.25"}));

    // The tabs put the table's newest rate for the term into the rate field.
    touch.tap(*pre->buttonAccumulationFund());
    EXPECT_EQ(pre->field(F::LoanInterestRate)->text(), QStringLiteral("4.90"));
    EXPECT_TRUE(pre->buttonAccumulationFund()->isSelected());
    EXPECT_FALSE(pre->buttonBusiness()->isSelected());
    touch.tap(*pre->buttonBusiness());
    EXPECT_EQ(pre->field(F::LoanInterestRate)->text(), QStringLiteral("7.05"));

    touch.tap(*pre->buttonInterestRateSelector());
    answerSheet("请选择利率", "11年02月09日基准利率");
    EXPECT_EQ(pre->buttonInterestRateSelector()->currentTitle(), QStringLiteral("11年02月09日基准利率"));
}

TEST_F(CalculatorScreensTest, TheIncomeTaxCalculatorSwitchesPanelsAndKinds)
{
    open();
    ZORVCalcWorkViewController* work = openWork(8);
    ASSERT_NE(work, nullptr);
    auto* tax = dynamic_cast<PersonnalIncomeTaxView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(tax, nullptr);
    using F = IncomeTaxField;
    EXPECT_FALSE(tax->viewPersonIncomeTax()->isHidden());
    EXPECT_TRUE(tax->viewPersonIncomeCompare()->isHidden());
    EXPECT_EQ(tax->field(F::Type)->text(), QStringLiteral("工资、薪金所得"));
    EXPECT_EQ(tax->field(F::BaseAmount)->text(), QStringLiteral("3500"));

    type(*work, *tax->field(F::IncomeAmount), {1, 0, 0, 0, 0});
    type(*work, *tax->field(F::SocialInsurance), {1, 0, 0, 0});
    // 10,000 less 1,000 insurance and the base of 3,500 leaves 5,500 taxable. At 20 percent less
    // the quick deduction of 555 the tax is 545.00, and 10,000 - 1,000 - 545 = 8,455.00 remains.
    EXPECT_EQ(tax->field(F::TaxAmount)->text(), QStringLiteral("545.00"));
    EXPECT_EQ(tax->field(F::DidTaxIncome)->text(), QStringLiteral("8,455.00"));

    kit::test::TouchDriver touch(window);
    touch.tap(*tax->typeButton());
    answerSheet("选择收入类型", "劳务报酬所得");
    EXPECT_EQ(tax->field(F::Type)->text(), QStringLiteral("劳务报酬所得"));
    // The kind counts from the next key.
    EXPECT_EQ(tax->field(F::TaxAmount)->text(), QStringLiteral("545.00"));
    const int del = KeyBoardView::kDeleteKey;
    // Five deletes clear the five digits of 10,000; the comma is grouping and needs no delete of
    // its own.
    type(*work, *tax->field(F::IncomeAmount), {del, del, del, del, del, 3, 0, 0, 0, 0});
    EXPECT_EQ(tax->field(F::IncomeAmount)->text(), QStringLiteral("30,000"));
    // For this kind a fifth is taken off first: 30,000 * 0.8 = 24,000, at 30 percent less 2,000
    // gives 5,200.00. The 1,000 of insurance still in its field plays no part, as 30,000 - 5,200 =
    // 24,800.00 shows.
    EXPECT_EQ(tax->field(F::TaxAmount)->text(), QStringLiteral("5,200.00"));
    EXPECT_EQ(tax->field(F::DidTaxIncome)->text(), QStringLiteral("24,800.00"));

    touch.tap(*tax->btnCompare());
    EXPECT_TRUE(tax->viewPersonIncomeTax()->isHidden());
    EXPECT_FALSE(tax->viewPersonIncomeCompare()->isHidden());
    EXPECT_TRUE(tax->btnCompare()->isSelected());
    type(*work, *tax->field(F::CompareIncome), {1, 0, 0, 0, 0});
    type(*work, *tax->field(F::CompareSocialInsurance), {1, 0, 0, 0});
    // Both sides start from 10,000 - 1,000. The earlier rule takes off 2,000 and taxes 7,000 at 20
    // percent less 375, which is 1,025.00; the later one takes off 3,500 and gives 545.00 as
    // above. The result is the difference, 480.00.
    EXPECT_EQ(tax->field(F::BeforeTax)->text(), QStringLiteral("1,025.00"));
    EXPECT_EQ(tax->field(F::AfterTax)->text(), QStringLiteral("545.00"));
    EXPECT_EQ(tax->field(F::CompareResult)->text(), QStringLiteral("480.00"));
    // The tax panel kept its own results.
    EXPECT_EQ(tax->field(F::TaxAmount)->text(), QStringLiteral("5,200.00"));

    touch.tap(*tax->btnPersonTax());
    EXPECT_FALSE(tax->viewPersonIncomeTax()->isHidden());
    EXPECT_TRUE(tax->viewPersonIncomeCompare()->isHidden());
    EXPECT_TRUE(tax->btnPersonTax()->isSelected());
}

TEST_F(CalculatorScreensTest, Screenshots)
{
    // Installed before the screens are built, so that their layout is measured with the same text
    // metrics the pictures are drawn with.
    kit::host::QtTextMetrics::install();
    open();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("caculator-hub")));
    ZORVCalcWorkViewController* work = choose({1, 0});
    ASSERT_NE(work, nullptr);
    auto* loans = dynamic_cast<PersonalLoansView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(loans, nullptr);
    // Rate and term come before the amount here, because an amount typed with no rate raises an
    // alert.
    type(*work, *loans->textFieldLoanInterestRate(), {4, KeyBoardView::kPointKey, 9});
    type(*work, *loans->textFieldLoanTimeLimit(), {2, 0});
    type(*work, *loans->textFieldLoanAmount(), {3, 0, 0, 0, 0, 0});
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("caculator-loan")));
}

TEST_F(CalculatorScreensTest, ScreenshotsOfThePrepaymentAndIncomeTaxCalculators)
{
    kit::host::QtTextMetrics::install();
    open();
    ZORVCalcWorkViewController* work = openWork(5, QStringLiteral("提前还款"));
    ASSERT_NE(work, nullptr);
    auto* pre = dynamic_cast<DisposableAdvancePaymentView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(pre, nullptr);
    type(*work, *pre->field(AdvancePaymentField::PreLoanAmount), {1, 0, 0});
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("caculator-prepayment")));
    // Scrolled to the results.
    pre->setContentOffset(QPointF(0, DisposableAdvancePaymentView::kHeight - pre->bounds().height()));
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("caculator-prepayment-results")));

    // Takes the prepayment screen away, so the tax calculator is pushed straight onto the hub. The
    // pointer to the prepayment view must not be used from here on.
    nav->popViewController(false);
    work = openWork(8, QStringLiteral("个人所得税"));
    ASSERT_NE(work, nullptr);
    auto* tax = dynamic_cast<PersonnalIncomeTaxView*>(work->aInputView()->viewOfInput());
    ASSERT_NE(tax, nullptr);
    type(*work, *tax->field(IncomeTaxField::IncomeAmount), {1, 0, 0, 0, 0});
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("caculator-income-tax")));
    // Switches to the comparison panel through its handler. The comparison has an income field of
    // its own, so the income is typed again.
    tax->IncomeCompareButtonPressed();
    type(*work, *tax->field(IncomeTaxField::CompareIncome), {1, 0, 0, 0, 0});
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("caculator-income-compare")));
}

}  // namespace
