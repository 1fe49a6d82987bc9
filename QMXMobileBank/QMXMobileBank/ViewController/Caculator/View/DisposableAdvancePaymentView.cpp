/*
 * Lays out the prepayment form and keeps its buttons in step with the model. The constructor
 * places tabs, sheet buttons and date rows in the gaps left between the form's own rows, then
 * draws once. A press goes to the model through run(), or first opens a sheet whose chosen index
 * is then sent on with the sheet's tag. Button titles and tab colours are not set by the press
 * handlers; modelShown() derives them from the model, which stays the one source of the current
 * choice.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DisposableAdvancePaymentView.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorButtons.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using namespace kit::ui;
using F = AdvancePaymentField;
using M = DisposableAdvancePaymentModel;

namespace {

// The room above the first result for the rate sheet, the means, the
// instalment count and the two dates: five control rows.
constexpr double kControlRow = 36;
// Room above the first row for the loan type tabs, which start at 6 and are 30 high, so they end
// 36 points down.
constexpr double kTabsRoom = 32;

}  // namespace

// The first row and the first result row each carry extra room above them, 32 and 5 * 36 = 180
// points. The controls added below go into these gaps, so adding a control row means raising the
// factor 5, and kHeight with it.
DisposableAdvancePaymentView::DisposableAdvancePaymentView()
    : CalculatorFormView(kHeight, {
                                      {F::PreLoanAmount, "原贷款金额", "万", true, kNoTag, 0, kTabsRoom},
                                      {F::PreLoanYearLimit, "贷款年限", "年", true},
                                      {F::PreLoanMonthLimit, "贷款月数", "月", true},
                                      {F::LoanInterestRate, "年利率", "%", true, kRateFieldTag},
                                      {F::PayedTotalAmount, "已还款总额", "元", false, kNoTag, 0, 5 * kControlRow},
                                      {F::PayedInterestAmount, "已还利息额", "元", false},
                                      {F::SavedPayInterestAmount, "节省利息", "元", false},
                                      {F::ThisMonthPayAmount, "本月还款额", "元", false},
                                  })
{
    const double w = bounds().width();
    // Two tabs with 15-point margins and a 15-point gap. At a width of 320, half is 137.5, the
    // second tab starts at 167.5 and ends at 305.
    const double half = (w - 45) / 2;
    business_ = CalculatorButtons::addTab(*this, QRectF(15, 6, half, 30), QStringLiteral("商业贷款"));
    fund_ = CalculatorButtons::addTab(*this, QRectF(30 + half, 6, half, 30), QStringLiteral("公积金贷款"));
    keep(business_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonPressedBusinessLoans(); }));
    keep(fund_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonPressedAccumulationFundLoans(); }));

    // The running top of the extra control rows. It starts 40 points below the top of the rate row
    // and moves on by kControlRow after each control row, so the order of the blocks below is
    // their order on screen.
    double y = rowTop(F::LoanInterestRate) + 40;
    CalculatorButtons::addTitle(*this, y, QStringLiteral("利率选择"));
    rateSelector_ = CalculatorButtons::addChoice(*this, QRectF(125, y + 2, w - 165, 30));
    keep(rateSelector_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { showSheet(M::kRateSheet); }));
    y += kControlRow;
    equalInstalments_ = CalculatorButtons::addTab(*this, QRectF(15, y + 2, half, 30), QStringLiteral("等额本息"));
    equalPrincipal_ = CalculatorButtons::addTab(*this, QRectF(30 + half, y + 2, half, 30), QStringLiteral("等额本金"));
    keep(equalInstalments_->addTarget(ControlEvent::TouchUpInside,
                                      [this](Control&) { buttonPressedPrincipalAndInterest(); }));
    keep(equalPrincipal_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonPressedEqualPrincipal(); }));
    y += kControlRow;
    CalculatorButtons::addTitle(*this, y, QStringLiteral("还款期数"));
    // Shows the count; touching it does nothing.
    totalTerm_ = CalculatorButtons::addChoice(*this, QRectF(125, y + 2, w - 165, 30));
    y += kControlRow;
    // Adds one line with a year and a month button and stores them through the two reference
    // parameters. The touch handlers copy the sheet tags, as they outlive this call. The positions
    // are fixed and reach x = 294 whatever the view's width.
    const auto dateRow = [&](const QString& title, int yearSheet, int monthSheet, Button*& year, Button*& month) {
        CalculatorButtons::addTitle(*this, y, title);
        year = CalculatorButtons::addChoice(*this, QRectF(125, y + 2, 70, 30));
        CalculatorButtons::addUnit(*this, QRectF(197, y, 22, 34), QStringLiteral("年"));
        month = CalculatorButtons::addChoice(*this, QRectF(220, y + 2, 50, 30));
        CalculatorButtons::addUnit(*this, QRectF(272, y, 22, 34), QStringLiteral("月"));
        keep(year->addTarget(ControlEvent::TouchUpInside, [this, yearSheet](Control&) { showSheet(yearSheet); }));
        keep(month->addTarget(ControlEvent::TouchUpInside, [this, monthSheet](Control&) { showSheet(monthSheet); }));
        y += kControlRow;
    };
    dateRow(QStringLiteral("首次还款"), M::kFirstYearSheet, M::kFirstMonthSheet, firstYear_, firstMonth_);
    dateRow(QStringLiteral("提前还款"), M::kEstimatedYearSheet, M::kEstimatedMonthSheet, estimatedYear_,
            estimatedMonth_);
    // Has to stay last: modelShown() dereferences the tabs and buttons created above.
    showModel();
}

DisposableAdvancePaymentView::~DisposableAdvancePaymentView() = default;

// Copies the model's choices onto the buttons, which are not form rows and so have to be filled
// here.
void DisposableAdvancePaymentView::modelShown()
{
    const QString chosenRate = model().text(F::InterestRateSelector);
    // Before a rate has been chosen the button shows the first business rate name, so that list
    // must not be empty.
    rateSelector_->setTitle(chosenRate.isEmpty() ? M::businessRateNames().front() : chosenRate);
    totalTerm_->setTitle(model().text(F::TotalTerm));
    firstYear_->setTitle(model().text(F::FirstReimbursementYear));
    firstMonth_->setTitle(model().text(F::FirstReimbursementMonth));
    estimatedYear_->setTitle(model().text(F::EstimatedPreReimbursementYear));
    estimatedMonth_->setTitle(model().text(F::EstimatedPreReimbursementMonth));
    const bool business = model().loanType() == M::LoanType::Business;
    CalculatorButtons::setChosen(*business_, business);
    CalculatorButtons::setChosen(*fund_, !business);
    // Means 0 is equal instalments; any other value lights the equal principal tab.
    const bool instalments = model().nReimbursementMeans() == 0;
    CalculatorButtons::setChosen(*equalInstalments_, instalments);
    CalculatorButtons::setChosen(*equalPrincipal_, !instalments);
}

void DisposableAdvancePaymentView::CaclWorkDidRefresh()
{
    run([this] { model().CaclWorkDidRefresh(); });
}

// Like the other three tab handlers, this changes only the model. The tabs take their colours from
// it in modelShown().
void DisposableAdvancePaymentView::buttonPressedBusinessLoans()
{
    run([this] { model().buttonPressedBusinessLoans(); });
}

void DisposableAdvancePaymentView::buttonPressedAccumulationFundLoans()
{
    run([this] { model().buttonPressedAccumulationFundLoans(); });
}

void DisposableAdvancePaymentView::buttonPressedPrincipalAndInterest()
{
    run([this] { model().buttonPressedPrincipalAndInterest(); });
}

void DisposableAdvancePaymentView::buttonPressedEqualPrincipal()
{
    run([this] { model().buttonPressedEqualPrincipal(); });
}

// The tag selects title and entries and is captured with the callback, so one path serves the rate
// sheet and the four date sheets. The rate entries come from businessInterestRateSelect(), those
// of the date sheets from sheetEntries().
void DisposableAdvancePaymentView::showSheet(int tag)
{
    const QStringList entries = tag == M::kRateSheet ? model().businessInterestRateSelect() : model().sheetEntries(tag);
    presentSheet(M::sheetTitle(tag), entries, [this, tag](int index) { actionSheetClickedButtonAtIndex(tag, index); });
}

// The index alone is ambiguous: entry 2 of a month sheet and entry 2 of the rate sheet differ only
// by the tag passed along.
void DisposableAdvancePaymentView::actionSheetClickedButtonAtIndex(int tag, int index)
{
    run([this, tag, index] { model().actionSheetClickedButtonAtIndex(tag, index); });
}

void DisposableAdvancePaymentView::pressedField(AdvancePaymentField f)
{
    switch (f) {
    case F::PreLoanAmount:
        model().pressedLoanAmount();
        break;
    case F::PreLoanYearLimit:
        model().pressedYearLimit();
        break;
    case F::PreLoanMonthLimit:
        model().pressedMonthLimit();
        break;
    // Stands for LoanInterestRate, the remaining typed row. A further typed row needs its own
    // case, or its touch would be reported as one on the rate.
    default:
        model().pressedInterestRate();
        break;
    }
}
