/*
 * Declares the personal loan form: typed fields and results live in CalculatorFormView and are
 * reached by PersonalLoanField, while the two tabs for the means are kept here. The named
 * accessors are thin lookups over that shared field table.
 */
#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonalLoansModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"

namespace kit::ui {
class Button;
}

// The personal loan calculator's view over its model: amount, rate and
// years typed on the keypad, the two totals recomputed at every key, and the
// two repayment means.
class PersonalLoansView : public CalculatorFormView<PersonalLoansModel> {
public:
    static constexpr double kHeight = 262;
    // Marks the rate field so that the keypad can choose its editing rules by tag.
    static constexpr long kRateFieldTag = 1000;

    PersonalLoansView();
    ~PersonalLoansView() override;
    QString className() const override { return QStringLiteral("PersonalLoansView"); }

    kit::ui::TextField* textFieldLoanAmount() const { return field(PersonalLoanField::LoanAmount); }
    kit::ui::TextField* textFieldLoanInterestRate() const { return field(PersonalLoanField::LoanInterestRate); }
    kit::ui::TextField* textFieldLoanTimeLimit() const { return field(PersonalLoanField::LoanTimeLimit); }
    // Despite its name this returns a text field: results use the same kind of form row as inputs.
    kit::ui::TextField* labelTotalPayInterest() const { return field(PersonalLoanField::TotalPayInterest); }
    kit::ui::TextField* labelTotalReimbursementAmount() const
    {
        return field(PersonalLoanField::TotalReimbursementAmount);
    }
    kit::ui::Button* buttonPrincipalAndInterest() const { return principalAndInterest_; }
    kit::ui::Button* buttonEqualPrincipal() const { return equalPrincipal_; }

    void CaclWorkDidRefresh();
    void buttonPressedPrincipalAndInterest();
    void buttonPressedEqualPrincipal();

protected:
    void pressedField(PersonalLoanField f) override;

private:
    // Recolours the two tabs from the model; call it after anything that can change the means.
    void showMeans();

    // Null until the constructor body has added the tabs.
    kit::ui::Button* principalAndInterest_ = nullptr;
    kit::ui::Button* equalPrincipal_ = nullptr;
};
