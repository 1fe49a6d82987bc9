/*
 * Connects the lump-sum deposit form to its model: the date comes from a calendar, the term from
 * an action sheet, the amount and rate from typing. Each answer goes through run, so the typed
 * texts reach the model before it works and the fields are refreshed afterwards. The constructor
 * gives the model its rates and its hook for closing the calendar before it shows the first
 * values.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/DepositAndWithdrawInLumpSumView.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"

using F = LumpSumDepositField;

DepositAndWithdrawInLumpSumView::DepositAndWithdrawInLumpSumView()
    : CalculatorFormView(kHeight, {
                                      {F::DepositDate, "存入日期", "", false},
                                      {F::DepositDeadLine, "存期", "", false},
                                      {F::DepositAmount, "存入金额", "元", true},
                                      {F::YearRate, "年利率", "%", true, kRateFieldTag},
                                      {F::InterestTax, "利息税", "元", false},
                                      {F::PrincipalAndInterest, "本息合计", "元", false},
                                  })
{
    // The rates the hub prefetched, when they have arrived.
    model().setDepositDict(QMXMBankGlobal::sharedData().DepositDict().value_or(QVariantMap()));
    model().CaclWorkDidRefresh();
    model().closeCalendar = [this] { closeCalendar(); };
    // Both rows are untyped and so disabled; the transparent buttons over them open the calendar
    // and the term sheet.
    date_ = addChooser(F::DepositDate, [this] { buttonPressedDepositDate(); });
    deadLine_ = addChooser(F::DepositDeadLine, [this] { buttonPressedDepositDeadLine(); });
    showModel();
}

DepositAndWithdrawInLumpSumView::~DepositAndWithdrawInLumpSumView() = default;

void DepositAndWithdrawInLumpSumView::buttonPressedDepositDeadLine()
{
    // The sheet numbers its buttons from 0 in the order of termTitles, so the index passed on is a
    // position in that list. The base class drops the answer if this view has gone, which makes
    // capturing this acceptable. An empty list shows no sheet.
    presentSheet(DepositAndWithdrawInLumpSumModel::termSheetTitle(), DepositAndWithdrawInLumpSumModel::termTitles(),
                 [this](int index) { actionSheetClickedButtonAtIndex(index); });
}

void DepositAndWithdrawInLumpSumView::actionSheetClickedButtonAtIndex(int index)
{
    run([this, index] { model().actionSheetClickedButtonAtIndex(index); });
}

void DepositAndWithdrawInLumpSumView::buttonPressedDepositDate()
{
    run([this] { model().buttonPressedDepositDate(); });
    // Registers this view as the calendar's delegate, so the chosen day arrives in getSelectDate.
    // Without a container and a screen above it, no calendar opens.
    openCalendar(this);
}

void DepositAndWithdrawInLumpSumView::getSelectDate(const QDateTime& date)
{
    run([this, &date] { model().getSelectDate(date); });
}

void DepositAndWithdrawInLumpSumView::pressedField(LumpSumDepositField f)
{
    // The amount is the one other typed row, so the else branch needs no test of its own; a new
    // typed row would need one.
    if (f == F::YearRate)
        model().pressedYearRate();
    else
        model().pressedDepositAmount();
}
