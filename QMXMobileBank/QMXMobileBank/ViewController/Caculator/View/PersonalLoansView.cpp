/*
 * Builds the personal loan form with two tabs for the repayment means and forwards touches to the
 * model. Tab presses and refreshes go to the model through run(). The tab colours are not part of
 * the form's rows, so showMeans() must be called after each change of means and once at the end of
 * construction.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonalLoansView.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorButtons.h"
#include "kit/ui/Button.h"

using namespace kit::ui;

PersonalLoansView::PersonalLoansView()
    : CalculatorFormView(kHeight, {
                                      {PersonalLoanField::LoanAmount, "贷款金额", "元", true},
                                      {PersonalLoanField::LoanInterestRate, "年利率", "%", true, kRateFieldTag},
                                      {PersonalLoanField::LoanTimeLimit, "贷款年限", "年", true},
                                      {PersonalLoanField::TotalPayInterest, "支付利息", "元", false},
                                      {PersonalLoanField::TotalReimbursementAmount, "还款总额", "元", false},
                                  })
{
    // 45 is two 15-point margins and a 15-point gap; at a width of 320 each tab is 137.5 wide.
    const double half = (bounds().width() - 45) / 2;
    principalAndInterest_ =
        CalculatorButtons::addTab(*this, QRectF(15, nextTop() + 8, half, 32), QStringLiteral("等额本息"));
    equalPrincipal_ = CalculatorButtons::addTab(*this, QRectF(30 + half, nextTop() + 8, half, 32), QStringLiteral("等额本金"));
    keep(principalAndInterest_->addTarget(ControlEvent::TouchUpInside,
                                          [this](Control&) { buttonPressedPrincipalAndInterest(); }));
    keep(equalPrincipal_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { buttonPressedEqualPrincipal(); }));
    showModel();
    // Needs both tabs in place, as it dereferences them.
    showMeans();
}

PersonalLoansView::~PersonalLoansView() = default;

// Means 0 lights the first tab and any other value the second, so exactly one is marked as chosen.
void PersonalLoansView::showMeans()
{
    const bool first = model().nReimbursementMeans() == 0;
    CalculatorButtons::setChosen(*principalAndInterest_, first);
    CalculatorButtons::setChosen(*equalPrincipal_, !first);
}

void PersonalLoansView::CaclWorkDidRefresh()
{
    run([this] { model().CaclWorkDidRefresh(); });
}

void PersonalLoansView::buttonPressedPrincipalAndInterest()
{
    run([this] { model().buttonPressedPrincipalAndInterest(); });
    // Runs after the model call, so the tabs show the means the model really holds and not merely
    // the button touched.
    showMeans();
}

void PersonalLoansView::buttonPressedEqualPrincipal()
{
    run([this] { model().buttonPressedEqualPrincipal(); });
    showMeans();
}

void PersonalLoansView::pressedField(PersonalLoanField f)
{
    switch (f) {
    case PersonalLoanField::LoanAmount:
        model().pressedLoanAmountTextField();
        break;
    case PersonalLoanField::LoanInterestRate:
        model().pressedLoanRateTextField();
        break;
    // Covers LoanTimeLimit, the third typed row. A new typed row needs a case of its own, or it
    // would be treated as the years.
    default:
        model().pressedLoanTimeTextField();
        break;
    }
}
