/*
 * Runs a form with two panels, one for income tax and one comparing the old and new tax rules,
 * with a tab for each. All rows are created at once and tied to a panel number; showPanel()
 * switches between them. The model keeps its own record of the selected panel, so a tab press
 * updates the model first and the visible rows second. The income type is picked from a sheet, and
 * its index goes to the model.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/PersonnalIncomeTaxView.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/CalculatorButtons.h"
#include "kit/ui/Button.h"

using namespace kit::ui;
using F = IncomeTaxField;

namespace {

// The tabs take the top 37 points of both panels.
constexpr double kTabsRoom = 27;

}  // namespace

// The first row of each panel carries kTabsRoom, because the tabs stay above whichever panel is
// showing. Another panel would need the same on its first row.
PersonnalIncomeTaxView::PersonnalIncomeTaxView()
    : CalculatorFormView(kHeight, {
                                      {F::IncomeAmount, "收入金额", "元", true, kNoTag, kTaxPanel, kTabsRoom},
                                      {F::Type, "收入类型", "", false, kNoTag, kTaxPanel},
                                      {F::BaseAmount, "扣除标准", "元", true, kNoTag, kTaxPanel},
                                      {F::SocialInsurance, "社会保险", "元", true, kNoTag, kTaxPanel},
                                      {F::TaxAmount, "应纳税额", "元", false, kNoTag, kTaxPanel},
                                      {F::DidTaxIncome, "税后收入", "元", false, kNoTag, kTaxPanel},
                                      {F::CompareIncome, "月工资收入", "元", true, kNoTag, kComparePanel, kTabsRoom},
                                      {F::CompareSocialInsurance, "社会保险", "元", true, kNoTag, kComparePanel},
                                      {F::BeforeTax, "旧法税额", "元", false, kNoTag, kComparePanel},
                                      {F::AfterTax, "新法税额", "元", false, kNoTag, kComparePanel},
                                      {F::CompareResult, "少缴税额", "元", false, kNoTag, kComparePanel},
                                  })
{
    const double w = bounds().width();
    const double half = (w - 45) / 2;
    personTax_ = CalculatorButtons::addTab(*this, QRectF(15, 4, half, 30), QStringLiteral("个人所得税"));
    compare_ = CalculatorButtons::addTab(*this, QRectF(30 + half, 4, half, 30), QStringLiteral("新旧税法对比"));
    keep(personTax_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { IncomeButtonPressed(); }));
    keep(compare_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { IncomeCompareButtonPressed(); }));
    // The type row is not typed into; a chooser on it opens the sheet instead.
    type_ = addChooser(F::Type, [this] { typeButtonPressed(); });
    // The fields' first texts (the view computes nothing until a key).
    for (F f : {F::IncomeAmount, F::SocialInsurance, F::CompareIncome, F::CompareSocialInsurance})
        model().setText(f, QStringLiteral("0"));
    // The starting texts go into the model, not the fields, because showModel() fills the fields
    // from there. The deduction starts at 3500 while the other inputs start at 0.
    model().setText(F::BaseAmount, QStringLiteral("3500"));
    for (F f : {F::TaxAmount, F::DidTaxIncome, F::BeforeTax, F::AfterTax, F::CompareResult})
        model().setText(f, QStringLiteral("0.00"));
    // Shows the tax rows without telling the model, so this relies on the model also starting on
    // the tax panel; otherwise tabs and rows would disagree.
    showPanel(kTaxPanel);
    showModel();
}

PersonnalIncomeTaxView::~PersonnalIncomeTaxView() = default;

// Colours the tabs from the model's panel, so exactly one is marked as chosen. Both tabs must
// exist by then.
void PersonnalIncomeTaxView::modelShown()
{
    const bool tax = model().taxPanelShown();
    CalculatorButtons::setChosen(*personTax_, tax);
    CalculatorButtons::setChosen(*compare_, !tax);
}

void PersonnalIncomeTaxView::IncomeButtonPressed()
{
    // Touching the tab of the current panel does nothing. The test compares the model's
    // selectType() with the view's panel numbers, so the two numberings must stay the same.
    if (model().selectType() == kTaxPanel)
        return;
    run([this] { model().IncomeButtonPressed(); });
    showPanel(kTaxPanel);
}

void PersonnalIncomeTaxView::IncomeCompareButtonPressed()
{
    if (model().selectType() == kComparePanel)
        return;
    // The model changes panel before the rows are switched; the guard above reads the model, so
    // leaving this call out would break the next tab press.
    run([this] { model().IncomeCompareButtonPressed(); });
    showPanel(kComparePanel);
}

void PersonnalIncomeTaxView::typeButtonPressed()
{
    // Title and entries come from static functions of the model class, so the list does not depend
    // on what has been typed.
    presentSheet(PersonnalIncomeTaxModel::typeSheetTitle(), PersonnalIncomeTaxModel::incomeTypes(),
                 [this](int index) { actionSheetClickedButtonAtIndex(index); });
}

void PersonnalIncomeTaxView::actionSheetClickedButtonAtIndex(int index)
{
    // The index is the position in incomeTypes(), so the sheet must present that list in its own
    // order.
    run([this, index] { model().actionSheetClickedButtonAtIndex(index); });
}
