/*
 * Declares a calculator form that joins a DepositAndWithdrawInLumpSumModel to two buttons, one for
 * the date and one for the deadline. The form base announces a touched field through
 * pressedField(), the calendar hands its date to getSelectDate(), and a sheet choice comes in as
 * an index.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DepositAndWithdrawInLumpSumModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalendarViewDelegate.h"

// The lump-sum deposit calculator's view ("整存整取"): amount and rate
// typed, the term chosen on the sheet "选择储蓄存期", the deposit date on the
// calendar.
class DepositAndWithdrawInLumpSumView : public CalculatorFormView<DepositAndWithdrawInLumpSumModel>,
                                        public CalendarViewDelegate {
public:
    static constexpr double kHeight = 262;
    // Tag that sets the rate field apart; KeyBoardView picks its editing rules from the tag of the
    // field it writes to.
    static constexpr long kRateFieldTag = 1000;

    DepositAndWithdrawInLumpSumView();
    ~DepositAndWithdrawInLumpSumView() override;
    QString className() const override { return QStringLiteral("DepositAndWithdrawInLumpSumView"); }

    kit::ui::Button* dateButton() const { return date_; }
    kit::ui::Button* deadLineButton() const { return deadLine_; }

    void buttonPressedDepositDeadLine();
    void actionSheetClickedButtonAtIndex(int index);
    void buttonPressedDepositDate();
    void getSelectDate(const QDateTime& date) override;

protected:
    void pressedField(LumpSumDepositField f) override;

private:
    // Both pointers start null, and the accessors above return them unchecked.
    kit::ui::Button* date_ = nullptr;
    kit::ui::Button* deadLine_ = nullptr;
};
