#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <vector>

enum class PersonalLoanField {
    LoanAmount,
    LoanInterestRate,
    LoanTimeLimit,  // years
    TotalPayInterest,
    TotalReimbursementAmount,
    Count,
    None,
};

// The personal loan ("个人贷款"): total interest and repayment for equal
// instalments (means 0) or equal principal (means 1).
class PersonalLoansModel final : public CalculatorModel<PersonalLoanField> {
public:
    using Field = PersonalLoanField;

    PersonalLoansModel();

    void CaclWorkDidRefresh();
    void keyBoardDidChanged() override;
    void TotalOfPayment(int means);

    void buttonPressedPrincipalAndInterest();
    void buttonPressedEqualPrincipal();
    int nReimbursementMeans() const { return nReimbursementMeans_; }

    void pressedLoanAmountTextField();
    void pressedLoanRateTextField();
    void pressedLoanTimeTextField();

    // The schedule of the last computation.
    const std::vector<tagForm>& form() const { return form_; }

private:
    // The first empty field's alert; the totals are cleared with it.
    void alertEmpty(std::initializer_list<std::pair<Field, const char*>> checks);

    int nReimbursementMeans_ = 0;
    std::vector<tagForm> form_;
};
