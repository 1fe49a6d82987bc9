#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonnalIncomeTaxModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorFormView.h"

namespace kit::ui {
class Button;
}

// The income tax calculator's view over its model: two panels behind two
// tabs, the tax of one kind of income (the kind chosen on a sheet) and the
// monthly wage tax under the current and the former rules. Every key
// recomputes the panel shown; switching tabs or the kind does not.
class PersonnalIncomeTaxView : public CalculatorFormView<PersonnalIncomeTaxModel> {
public:
    static constexpr double kHeight = 262;
    static constexpr int kTaxPanel = 0;
    static constexpr int kComparePanel = 1;

    PersonnalIncomeTaxView();
    ~PersonnalIncomeTaxView() override;
    QString className() const override { return QStringLiteral("PersonnalIncomeTaxView"); }

    kit::ui::Button* btnPersonTax() const { return personTax_; }
    kit::ui::Button* btnCompare() const { return compare_; }
    kit::ui::Button* typeButton() const { return type_; }
    kit::ui::View* viewPersonIncomeTax() { return panel(kTaxPanel); }
    kit::ui::View* viewPersonIncomeCompare() { return panel(kComparePanel); }

    void IncomeButtonPressed();
    void IncomeCompareButtonPressed();
    void typeButtonPressed();
    void actionSheetClickedButtonAtIndex(int index);

protected:
    void pressedField(IncomeTaxField) override {}
    void modelShown() override;

private:
    kit::ui::Button* personTax_ = nullptr;
    kit::ui::Button* compare_ = nullptr;
    kit::ui::Button* type_ = nullptr;
};
