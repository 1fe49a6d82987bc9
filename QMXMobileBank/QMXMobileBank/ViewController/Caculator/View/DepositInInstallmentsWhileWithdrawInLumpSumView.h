/*
 * Declares the instalment deposit form, which adds a date button and a row of term buttons to the
 * common calculator form. A term is known throughout by a small integer that is at once the
 * model's identifier and the index into terms_. The calendar answers through getSelectDate().
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DepositInInstallmentsWhileWithdrawInLumpSumModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalendarViewDelegate.h"

#include <array>

// The instalment deposit calculator's view ("零存整取"): the monthly amount
// and rate typed, the term chosen with three buttons, the deposit date on
// the calendar.
class DepositInInstallmentsWhileWithdrawInLumpSumView
    : public CalculatorFormView<DepositInInstallmentsWhileWithdrawInLumpSumModel>,
      public CalendarViewDelegate {
public:
    static constexpr double kHeight = 262;
    static constexpr long kRateFieldTag = 1000;

    DepositInInstallmentsWhileWithdrawInLumpSumView();
    ~DepositInInstallmentsWhileWithdrawInLumpSumView() override;
    QString className() const override { return QStringLiteral("DepositInInstallmentsWhileWithdrawInLumpSumView"); }

    // Takes 0, 1 or 2; at() throws std::out_of_range for anything else, a negative number
    // included, since the cast turns it into a huge index.
    kit::ui::Button* termButton(int identifier) const { return terms_.at(static_cast<std::size_t>(identifier)); }
    kit::ui::Button* dateButton() const { return date_; }

    void buttonPressedTerm(int identifier);
    void buttonPressedDepositDate();
    void getSelectDate(const QDateTime& date) override;

protected:
    void pressedField(InstallmentDepositField f) override;

private:
    void showTerms();

    // Indexed by term: 0 is one year, 1 is three years, 2 is five years. The constructor fills
    // every slot before showTerms() reads them.
    std::array<kit::ui::Button*, 3> terms_{};
    kit::ui::Button* date_ = nullptr;
};
