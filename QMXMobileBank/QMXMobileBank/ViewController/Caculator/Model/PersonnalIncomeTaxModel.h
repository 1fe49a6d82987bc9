#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorModel.h"

#include <QStringList>

enum class IncomeTaxField {
    // The tax panel.
    IncomeAmount,
    Type,  // name of the kind of income
    BaseAmount,
    SocialInsurance,
    TaxAmount,
    DidTaxIncome,
    // The comparison panel.
    CompareIncome,
    CompareSocialInsurance,
    BeforeTax,  // former rules (allowance 2000)
    AfterTax,   // current rules (allowance 3500)
    CompareResult,
    Count,
    None,
};

// Personal income tax for nine kinds of income, and the monthly wage tax
// under the current and the former rules side by side.
class PersonnalIncomeTaxModel final : public CalculatorModel<IncomeTaxField> {
public:
    using Field = IncomeTaxField;

    PersonnalIncomeTaxModel();

    void keyBoardDidChanged() override;
    void calIncomeTax();
    void calIncomeCompare();

    // Tabs: 0 the tax panel, 1 the comparison.
    void IncomeButtonPressed();
    void IncomeCompareButtonPressed();
    int selectType() const { return selectType_; }
    bool taxPanelShown() const { return selectType_ == 0; }

    // The sheet "选择收入类型"; entry 0 is its destructive button.
    static QString typeSheetTitle();
    static QStringList incomeTypes();
    void actionSheetClickedButtonAtIndex(int index);
    long long incomeType() const { return incomeType_; }

    float shouldTaxAmountValue() const { return shouldTaxAmountValue_; }
    float taxAmountValue() const { return taxAmountValue_; }
    double newTaxAmountValue() const { return newTaxAmountValue_; }
    double oldTaxAmountValue() const { return oldTaxAmountValue_; }
    double balanceValue() const { return balanceValue_; }

private:
    int selectType_ = 0;
    long long incomeType_ = 0;
    float shouldTaxAmountValue_ = 0;
    float taxAmountValue_ = 0;
    double newShouldTaxAmountValue_ = 0;
    double newTaxAmountValue_ = 0;
    double oldTaxAmountValue_ = 0;
    double balanceValue_ = 0;
};
