#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <QStringList>

#include <vector>

enum class AdvancePaymentField {
    PreLoanAmount,      // in units of ten thousand
    PreLoanYearLimit,   // whole years
    PreLoanMonthLimit,  // further months, 0 to 11
    LoanInterestRate,
    PayedTotalAmount,
    PayedInterestAmount,
    SavedPayInterestAmount,
    ThisMonthPayAmount,
    // Titles of the buttons the calculator sets.
    InterestRateSelector,
    TotalTerm,
    FirstReimbursementYear,
    FirstReimbursementMonth,
    EstimatedPreReimbursementYear,
    EstimatedPreReimbursementMonth,
    Count,
    None,
};

// One-time loan prepayment: what has been repaid before the planned month,
// the interest paid and saved, and the amount due in that month. Carries its
// own tables of dated benchmark rates for commercial and housing-fund loans.
class DisposableAdvancePaymentModel final : public CalculatorModel<AdvancePaymentField> {
public:
    using Field = AdvancePaymentField;
    enum class LoanType { Business, AccumulationFund };
    enum SheetTag {
        kRateSheet = 1001,
        kFirstYearSheet = 1002,
        kEstimatedYearSheet = 1003,
        kFirstMonthSheet = 1004,
        kEstimatedMonthSheet = 1005,
    };

    struct Results {
        double reimbursedAmount = 0;  // repaid before the prepayment month
        double payedInterest = 0;
        double savePayedInterest = 0;
        double thisMonthReimbursementAmount = 0;
    };

    DisposableAdvancePaymentModel();

    void CaclWorkDidRefresh();
    void PPSetDefaultDate();
    void keyBoardDidChanged() override;
    double getTerm();
    double term() const { return term_; }
    QString getDifferentTypeRate() const;
    // Instalments paid before the prepayment month, from the date buttons.
    double getPTerm() const;
    void TotalOfPayment(int means);

    // The prepayment computation over a schedule of n months of which p are
    // paid: amount in units of ten thousand, annual rate in percent.
    static Results TotalPayment(double amount, double loanInterestRate, int n, int p, int means,
                                std::vector<tagForm>& form);

    // Sheets: their titles and entries, and the answer to one of them.
    QStringList businessInterestRateSelect();
    static QString sheetTitle(int tag);
    QStringList sheetEntries(int tag) const;
    void actionSheetClickedButtonAtIndex(int tag, int index);

    void buttonPressedBusinessLoans();
    void buttonPressedAccumulationFundLoans();
    LoanType loanType() const { return loanType_; }
    long long adcanceRow() const { return adcanceRow_; }

    void buttonPressedPrincipalAndInterest();
    void buttonPressedEqualPrincipal();
    int nReimbursementMeans() const { return nReimbursementMeans_; }

    void pressedLoanAmount();
    void pressedYearLimit();
    void pressedMonthLimit();
    void pressedInterestRate();

    const std::vector<tagForm>& form() const { return form_; }

    static QStringList businessRateNames();
    static QStringList fundRateNames();

private:
    void setResults(const QString& all);

    LoanType loanType_ = LoanType::Business;
    long long adcanceRow_ = 0;
    int nReimbursementMeans_ = 0;
    double term_ = 0;
    QStringList arraySelectRate_;
    std::vector<tagForm> form_;
};
