#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/DisposableAdvancePaymentModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"
#include "kit/ui/ScrollView.h"

namespace kit::ui {
class Button;
}

// The one-time prepayment calculator's view over its model: a scroll view
// taller than the calculator area, with the loan type tabs, the amount, term
// and rate typed, the dated-rate sheet, the repayment means, the dates of
// the first instalment and of the prepayment on sheets, and the four results.
class DisposableAdvancePaymentView
    : public CalculatorFormView<DisposableAdvancePaymentModel, kit::ui::ScrollView> {
public:
    static constexpr double kHeight = 552;
    static constexpr long kRateFieldTag = 1000;

    DisposableAdvancePaymentView();
    ~DisposableAdvancePaymentView() override;
    QString className() const override { return QStringLiteral("DisposableAdvancePaymentView"); }

    kit::ui::Button* buttonBusiness() const { return business_; }
    kit::ui::Button* buttonAccumulationFund() const { return fund_; }
    kit::ui::Button* buttonEqualPrincipalAndInterest() const { return equalInstalments_; }
    kit::ui::Button* buttonEqualPrincipal() const { return equalPrincipal_; }
    kit::ui::Button* buttonInterestRateSelector() const { return rateSelector_; }
    kit::ui::Button* buttonTotalTerm() const { return totalTerm_; }
    kit::ui::Button* buttonFirstReimbursementYear() const { return firstYear_; }
    kit::ui::Button* buttonFirstReimbursementMonth() const { return firstMonth_; }
    kit::ui::Button* buttonEstimatedPreReimbursementYear() const { return estimatedYear_; }
    kit::ui::Button* buttonEstimatedPreReimbursementMonth() const { return estimatedMonth_; }

    void CaclWorkDidRefresh();
    void buttonPressedBusinessLoans();
    void buttonPressedAccumulationFundLoans();
    void buttonPressedPrincipalAndInterest();
    void buttonPressedEqualPrincipal();
    // The sheets: dated rates (1001) and the four dates (1002 to 1005).
    void showSheet(int tag);
    void actionSheetClickedButtonAtIndex(int tag, int index);

protected:
    void pressedField(AdvancePaymentField f) override;
    void modelShown() override;

private:
    kit::ui::Button* business_ = nullptr;
    kit::ui::Button* fund_ = nullptr;
    kit::ui::Button* equalInstalments_ = nullptr;
    kit::ui::Button* equalPrincipal_ = nullptr;
    kit::ui::Button* rateSelector_ = nullptr;
    kit::ui::Button* totalTerm_ = nullptr;
    kit::ui::Button* firstYear_ = nullptr;
    kit::ui::Button* firstMonth_ = nullptr;
    kit::ui::Button* estimatedYear_ = nullptr;
    kit::ui::Button* estimatedMonth_ = nullptr;
};
