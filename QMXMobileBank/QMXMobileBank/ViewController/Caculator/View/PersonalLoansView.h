#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonalLoansModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardViewDelegate.h"
#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

#include <array>
#include <vector>

namespace kit::ui {
class Button;
class TextField;
}

// The personal loan calculator's view over its model: amount, rate and
// years typed on the keypad, the two totals recomputed at every key, and the
// two repayment means.
class PersonalLoansView : public kit::ui::View, public KeyBoardViewDelegate {
public:
    static constexpr double kHeight = 262;
    static constexpr long kRateFieldTag = 1000;

    PersonalLoansView();
    ~PersonalLoansView() override;
    QString className() const override { return QStringLiteral("PersonalLoansView"); }

    PersonalLoansModel& model() { return model_; }
    kit::ui::TextField* field(PersonalLoanField f) const { return fields_.at(static_cast<std::size_t>(f)); }
    kit::ui::TextField* textFieldLoanAmount() const { return field(PersonalLoanField::LoanAmount); }
    kit::ui::TextField* textFieldLoanInterestRate() const { return field(PersonalLoanField::LoanInterestRate); }
    kit::ui::TextField* textFieldLoanTimeLimit() const { return field(PersonalLoanField::LoanTimeLimit); }
    kit::ui::TextField* labelTotalPayInterest() const { return field(PersonalLoanField::TotalPayInterest); }
    kit::ui::TextField* labelTotalReimbursementAmount() const
    {
        return field(PersonalLoanField::TotalReimbursementAmount);
    }
    kit::ui::Button* buttonPrincipalAndInterest() const { return principalAndInterest_; }
    kit::ui::Button* buttonEqualPrincipal() const { return equalPrincipal_; }

    void CaclWorkDidRefresh();
    void keyBoardDidChanged() override;
    void buttonPressedPrincipalAndInterest();
    void buttonPressedEqualPrincipal();

private:
    // The fields show what the model holds, and the model what was typed.
    void showModel();
    void readFields();
    void pressedField(PersonalLoanField f);
    void showMeans();

    PersonalLoansModel model_;
    std::array<kit::ui::TextField*, static_cast<std::size_t>(PersonalLoanField::Count)> fields_{};
    kit::ui::Button* principalAndInterest_ = nullptr;
    kit::ui::Button* equalPrincipal_ = nullptr;
    std::vector<kit::core::Subscription> targets_;
};
