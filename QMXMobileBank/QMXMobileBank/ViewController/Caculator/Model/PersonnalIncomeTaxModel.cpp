/*
 * Calculates income tax in two modes chosen by selectType_: one kind of income with its net
 * amount, or a monthly wage under two rule sets with the difference. Each key press runs the
 * calculation of the active mode, which reads its own input fields, picks a progressive table or
 * flat rate, and stores numbers beside the formatted texts. Both modes write
 * shouldTaxAmountValue_, so it reflects whichever ran last.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonnalIncomeTaxModel.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/CalculatorText.h"
#include "kit/core/Numbers.h"

using Field = IncomeTaxField;
using kit::core::Numbers;

namespace {

QString money(double v)
{
    return CalculatorUtil::addPoint(Numbers::format("%0.2f", v));
}

// Monthly wage table (current rules). The band start is taken off in the
// precision of t; the rest is double.
template <class T>
double wageTax(T t)
{
    // Each constant is the tax accumulated over the lower bands, so the bands join without a jump.
    // For t = 5000 the tax is 345 + 0.2 * 500 = 445. A changed rate or limit means recomputing the
    // constants of all bands above it.
    if (t <= 1500)
        return 0.03 * t;
    if (t <= 4500)
        return 45 + 0.1 * (t - 1500);
    if (t <= 9000)
        return 345 + 0.2 * (t - 4500);
    if (t <= 35000)
        return 1245 + 0.25 * (t - 9000);
    if (t <= 55000)
        return 7745 + 0.3 * (t - 35000);
    if (t <= 80000)
        return 13745 + 0.35 * (t - 55000);
    return 22495 + 0.45 * (t - 80000);
}

// Built like wageTax: at 30000 the second band gives 750 + 0.1 * 15000 = 2250, the start of the
// third.
double businessTax(float t)
{
    if (t <= 15000)
        return 0.05 * t;
    if (t <= 30000)
        return 750 + 0.1 * (t - 15000);
    if (t <= 60000)
        return 2250 + 0.2 * (t - 30000);
    if (t <= 100000)
        return 8250 + 0.3 * (t - 60000);
    return 20250 + 0.35 * (t - 100000);
}

// Nine bands against wageTax's seven; t = 6000 gives 625 + 0.2 * 1000 = 825.
double formerWageTax(float t)
{
    if (t <= 500)
        return 0.05 * t;
    if (t <= 2000)
        return 25 + 0.1 * (t - 500);
    if (t <= 5000)
        return 175 + 0.15 * (t - 2000);
    if (t <= 20000)
        return 625 + 0.2 * (t - 5000);
    if (t <= 40000)
        return 3625 + 0.25 * (t - 20000);
    if (t <= 60000)
        return 8625 + 0.3 * (t - 40000);
    if (t <= 80000)
        return 14625 + 0.35 * (t - 60000);
    if (t <= 100000)
        return 21625 + 0.4 * (t - 80000);
    return 29625 + 0.45 * (t - 100000);
}

// Kinds 3 to 6 deduct 800 up to 4000, a fifth above.
float reducedIncome(float x)
{
    // The two rules meet at 4000, where both give 3200. Amounts from 1 to 799 come out negative,
    // which calIncomeTax shows as no tax.
    if (x > 0 && x <= 4000)
        return x - 800;
    return static_cast<float>(0.8 * x);
}

}  // namespace

PersonnalIncomeTaxModel::PersonnalIncomeTaxModel()
{
    // Matches the initial incomeType_ of 0.
    setText(Field::Type, incomeTypes().at(0));
}

QString PersonnalIncomeTaxModel::typeSheetTitle()
{
    return QStringLiteral("选择收入类型");
}

// The order is binding: an index into this list is stored as incomeType_ and selects the case in
// calIncomeTax.
QStringList PersonnalIncomeTaxModel::incomeTypes()
{
    return {QStringLiteral("工资、薪金所得"),   QStringLiteral("个体工商户生产、经营所得"),
            QStringLiteral("稿酬所得"),         QStringLiteral("劳务报酬所得"),
            QStringLiteral("特需权使用费所得"), QStringLiteral("财产租赁所得"),
            QStringLiteral("财产转让所得"),     QStringLiteral("利息、股息、红利所得"),
            QStringLiteral("偶然所得")};
}

void PersonnalIncomeTaxModel::actionSheetClickedButtonAtIndex(int index)
{
    const QStringList types = incomeTypes();
    // An index outside the list keeps the previous kind.
    if (index < 0 || index >= types.size())
        return;
    // Index and name change together, but nothing is recalculated until the next key press.
    incomeType_ = index;
    setText(Field::Type, types.at(index));
}

void PersonnalIncomeTaxModel::IncomeButtonPressed()
{
    selectType_ = 0;
}

void PersonnalIncomeTaxModel::IncomeCompareButtonPressed()
{
    selectType_ = 1;
}

void PersonnalIncomeTaxModel::keyBoardDidChanged()
{
    if (selectType_ == 0)
        calIncomeTax();
    else if (selectType_ == 1)
        calIncomeCompare();
}

// Works out the taxable part t and the tax for the chosen kind, then the net income. Values are
// float here, while the comparison takes its wages in double. A wage of 10000 with insurance 500
// and base 3500 gives t = 6000, tax 345 + 0.2 * 1500 = 645 and net 8855.
void PersonnalIncomeTaxModel::calIncomeTax()
{
    const float x = CalculatorText::numberF(text(Field::IncomeAmount));
    const float s = CalculatorText::numberF(text(Field::SocialInsurance));
    const float b = CalculatorText::numberF(text(Field::BaseAmount));
    float t = 0;
    float tax = 0;
    switch (incomeType_) {
    case 0:
        t = x - s - b;
        if (t > 0)
            tax = static_cast<float>(wageTax(t));
        break;
    case 1:
    case 2:
        t = x;
        tax = static_cast<float>(businessTax(t));
        break;
    case 3:
        t = reducedIncome(x);
        // The bands above 4000 use one rate less a fixed deduction instead of band starts. Income
        // 30000 gives t = 24000 and tax 0.3 * 24000 - 2000 = 5200. The deductions make
        // neighbouring bands agree: at t = 20000 both give 4000.
        if (x <= 800)
            tax = 0;
        else if (x <= 4000)
            tax = static_cast<float>(0.2 * (x - 800));
        else if (t <= 20000)
            tax = 0.2f * t;
        else if (t <= 50000)
            tax = 0.3f * t - 2000;
        else
            tax = 0.4f * t - 7000;
        break;
    case 4:
        t = reducedIncome(x);
        tax = static_cast<float>(0.14 * t);
        break;
    case 5:
    case 6:
        t = reducedIncome(x);
        tax = static_cast<float>(0.2 * t);
        break;
    case 7:
    case 8:
        t = x;
        tax = static_cast<float>(0.2 * t);
        break;
    default:
        break;
    }
    shouldTaxAmountValue_ = t;
    taxAmountValue_ = tax;
    const bool wages = incomeType_ == 0;
    // With nothing taxable the tax reads "0.00" and the net is the income, less insurance for
    // wages.
    if (t <= 0) {
        setText(Field::TaxAmount, QStringLiteral("0.00"));
        setText(Field::DidTaxIncome, money(wages ? x - s : x));
        return;
    }
    setText(Field::TaxAmount, money(tax));
    // The base amount only lowers the taxable part; it is not taken from the net.
    setText(Field::DidTaxIncome, money(wages ? x - s - tax : x - tax));
}

// Taxes the same wage under both rule sets. For 8000 without insurance the current rules tax 4500
// at 345, the former rules tax 6000 at 825, and the difference is 480. A positive result means the
// current rules take less.
void PersonnalIncomeTaxModel::calIncomeCompare()
{
    const double x = CalculatorText::number(text(Field::CompareIncome));
    const double s = CalculatorText::number(text(Field::CompareSocialInsurance));

    newShouldTaxAmountValue_ = x - s - 3500;
    if (newShouldTaxAmountValue_ > 0) {
        newTaxAmountValue_ = wageTax(newShouldTaxAmountValue_);
        setText(Field::AfterTax, money(newTaxAmountValue_));
    } else {
        newTaxAmountValue_ = 0;
        setText(Field::AfterTax, QStringLiteral("0.00"));
    }

    shouldTaxAmountValue_ = static_cast<float>(x - s - 2000);
    oldTaxAmountValue_ = shouldTaxAmountValue_ > 0 ? formerWageTax(shouldTaxAmountValue_) : 0;
    setText(Field::BeforeTax, money(oldTaxAmountValue_));

    balanceValue_ = oldTaxAmountValue_ - newTaxAmountValue_;
    // Small negative differences are formatted without addPoint; -45 shows as "-45.00".
    if (balanceValue_ > -1000 && balanceValue_ < 0)
        setText(Field::CompareResult, Numbers::format("%0.2f", balanceValue_));
    else
        setText(Field::CompareResult, money(balanceValue_));
}
