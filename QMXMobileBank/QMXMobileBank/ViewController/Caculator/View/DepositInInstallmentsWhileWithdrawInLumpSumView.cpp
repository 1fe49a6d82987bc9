/*
 * Builds the instalment deposit form, with its date chooser and three term buttons, and passes
 * what the user does on to the model. The constructor feeds the model its rates, lets it refresh,
 * adds the controls and then draws the result. Later presses and calendar dates reach the model
 * through run(), while the colours of the term buttons are kept up separately by showTerms().
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositInInstallmentsWhileWithdrawInLumpSumView.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/ui/Button.h"

using namespace kit::ui;
using F = InstallmentDepositField;

DepositInInstallmentsWhileWithdrawInLumpSumView::DepositInInstallmentsWhileWithdrawInLumpSumView()
    : CalculatorFormView(kHeight, {
                                      {F::DepositDate, "存入日期", "", false},
                                      {F::DepositAmount, "每月存入金额", "元", true},
                                      {F::YearRate, "年利率", "%", true, kRateFieldTag},
                                      {F::InterestTax, "利息税", "元", false},
                                      {F::PrincipalAndInterest, "本息合计", "元", false},
                                      {F::TotalPrincipal, "本金合计", "元", false},
                                  })
{
    // The rates the hub prefetched, when they have arrived.
    model().setDepositDict(QMXMBankGlobal::sharedData().DepositDict().value_or(QVariantMap()));
    // The rates are set before this call so that the refresh can use them; if none have arrived,
    // the model works from an empty map.
    model().CaclWorkDidRefresh();
    // Lets the model close the calendar, which belongs to the view. The callback captures this, so
    // it must not be called after the view is gone.
    model().closeCalendar = [this] { closeCalendar(); };
    date_ = addChooser(F::DepositDate, [this] { buttonPressedDepositDate(); });
    const double w = bounds().width();
    // Three buttons share the width with two 10-point gaps and 10-point margins. At a width of
    // 320, bw is 280 / 3, about 93.3, and the buttons start at about 10, 113.3 and 216.7.
    const double bw = (w - 40) / 3;
    static const char* const titles[] = {"一年", "三年", "五年"};
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<Button>(QRectF(10 + i * (bw + 10), nextTop() + 2, bw, 28));
        b->setTitle(QString::fromUtf8(titles[i]));
        b->setTitleColor(Qt::white);
        b->layer().setCornerRadius(4);
        terms_[static_cast<std::size_t>(i)] = add(std::move(b));
        // The index is captured by value because the handler runs long after the loop has ended.
        keep(terms_[static_cast<std::size_t>(i)]->addTarget(ControlEvent::TouchUpInside,
                                                            [this, i](Control&) { buttonPressedTerm(i); }));
    }
    showModel();
    showTerms();
}

DepositInInstallmentsWhileWithdrawInLumpSumView::~DepositInInstallmentsWhileWithdrawInLumpSumView() = default;

// Paints the button whose index equals the model's identifier red and the others grey. Identifier
// 1 marks "三年"; a value outside 0 to 2 would leave all three grey.
void DepositInInstallmentsWhileWithdrawInLumpSumView::showTerms()
{
    for (int i = 0; i < 3; ++i)
        terms_[static_cast<std::size_t>(i)]->setBackgroundColor(i == model().identifier() ? QColor(214, 33, 39)
                                                                                          : QColor(160, 160, 160));
}

void DepositInInstallmentsWhileWithdrawInLumpSumView::buttonPressedTerm(int identifier)
{
    run([this, identifier] { model().buttonPressedTerm(identifier); });
    // Comes after the model call so that the colours follow the identifier the model now holds.
    showTerms();
}

void DepositInInstallmentsWhileWithdrawInLumpSumView::buttonPressedDepositDate()
{
    run([this] { model().buttonPressedDepositDate(); });
    openCalendar(this);
}

void DepositInInstallmentsWhileWithdrawInLumpSumView::getSelectDate(const QDateTime& date)
{
    // The date is captured by reference, so run() has to call the lambda before it returns.
    run([this, &date] { model().getSelectDate(date); });
}

void DepositInInstallmentsWhileWithdrawInLumpSumView::pressedField(InstallmentDepositField f)
{
    if (f == F::YearRate)
        model().pressedYearRate();
    else
        model().pressedDepositAmount();
}
