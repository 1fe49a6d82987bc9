// Worked by hand from the tax tables (band start + rate x the part above it).
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/PersonnalIncomeTaxModel.h"

#include "CalculatorTestSupport.h"

namespace {

using F = IncomeTaxField;

class IncomeTaxTest : public CalculatorTest {};

// The type is the index in the sheet of income kinds. Insurance and allowance are filled in for
// wages (type 0) and left empty for the other kinds.
TEST_F(IncomeTaxTest, TaxForEveryKindOfIncome)
{
    // First case: 10,000 - 1,000 - 3,500 leaves 5,500. The tax is 1500 at 3 %, 3000 at 10 % and
    // 1000 at 20 %, so 45 + 300 + 200 = 545; the income after tax also has the insurance taken
    // off, 8,455.
    const struct {
        int type;
        const char* income;
        const char* social;
        const char* base;
        const char* tax;
        const char* after;
    } cases[] = {
        {0, "10,000", "1,000", "3,500", "545.00", "8,455.00"},
        {0, "5,000", "", "3,500", "45.00", "4,955.00"},         // 1500 at 3 %
        {0, "12,500", "0", "3,500", "1,245.00", "11,255.00"},   // top of the 20 % band
        {0, "100,000", "0", "3,500", "29,920.00", "70,080.00"},
        {0, "3,500", "0", "3,500", "0.00", "3,500.00"},
        {0, "3,000", "200", "3,500", "0.00", "2,800.00"},       // below the allowance: income less insurance
        {1, "15,000", "", "", "750.00", "14,250.00"},
        {1, "20,000", "", "", "1,250.00", "18,750.00"},
        {1, "120,000", "", "", "27,250.00", "92,750.00"},
        {2, "20,000", "", "", "1,250.00", "18,750.00"},
        {3, "30,000", "", "", "5,200.00", "24,800.00"},
        {3, "800", "", "", "0.00", "800.00"},
        {3, "3,000", "", "", "440.00", "2,560.00"},
        {3, "4,000", "", "", "640.00", "3,360.00"},
        {3, "5,000", "", "", "800.00", "4,200.00"},
        {3, "100,000", "", "", "25,000.00", "75,000.00"},
        {4, "5,000", "", "", "560.00", "4,440.00"},
        {4, "1,000", "", "", "28.00", "972.00"},
        {5, "5,000", "", "", "800.00", "4,200.00"},
        {6, "3,000", "", "", "440.00", "2,560.00"},
        {7, "10,000", "", "", "2,000.00", "8,000.00"},
        {8, "", "", "", "0.00", "0.00"},
        {8, "1,234.5", "", "", "246.90", "987.60"},
    };
    for (const auto& c : cases) {
        PersonnalIncomeTaxModel m;
        m.actionSheetClickedButtonAtIndex(c.type);
        m.setText(F::IncomeAmount, c.income);
        m.setText(F::SocialInsurance, c.social);
        m.setText(F::BaseAmount, c.base);
        // Choosing a kind and filling in fields calculates nothing, so this call has to come last.
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(F::TaxAmount), QString::fromLatin1(c.tax)) << c.type << " " << c.income;
        EXPECT_EQ(m.text(F::DidTaxIncome), QString::fromLatin1(c.after)) << c.type << " " << c.income;
    }
}

// The former rules are worked with an allowance of 2,000, the current ones with 3,500. The
// difference is former less current, so it turns negative for high wages, where the current tax is
// the greater one.
TEST_F(IncomeTaxTest, Comparison)
{
    const struct {
        const char* wage;
        const char* social;
        const char* former;
        const char* current;
        const char* difference;
    } cases[] = {
        {"10,000", "1,000", "1,025.00", "545.00", "480.00"},
        {"100,000", "0", "28,825.00", "29,920.00", "-1,095.00"},
        {"60,000", "0", "14,025.00", "14,270.00", "-245.00"},
        {"200,000", "0", "73,725.00", "74,920.00", "-1,195.00"},
        {"3,000", "0", "75.00", "0.00", "75.00"},
        {"2,000", "0", "0.00", "0.00", "0.00"},
    };
    for (const auto& c : cases) {
        PersonnalIncomeTaxModel m;
        // The comparison tab has to be open before the key press, as the open tab decides which of
        // the two calculations runs.
        m.IncomeCompareButtonPressed();
        m.setText(F::CompareIncome, c.wage);
        m.setText(F::CompareSocialInsurance, c.social);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(F::BeforeTax), QString::fromLatin1(c.former)) << c.wage;
        EXPECT_EQ(m.text(F::AfterTax), QString::fromLatin1(c.current)) << c.wage;
        EXPECT_EQ(m.text(F::CompareResult), QString::fromLatin1(c.difference)) << c.wage;
        // The fields of the tax tab stay empty, which shows that its calculation did not run as
        // well.
        EXPECT_TRUE(m.text(F::TaxAmount).isEmpty());
    }
}

TEST_F(IncomeTaxTest, TabsAndKindsChangeNothingUntilTheNextKey)
{
    PersonnalIncomeTaxModel m;
    EXPECT_EQ(m.selectType(), 0);
    EXPECT_EQ(m.text(F::Type), QStringLiteral("工资、薪金所得"));
    EXPECT_EQ(PersonnalIncomeTaxModel::typeSheetTitle(), QStringLiteral("选择收入类型"));
    EXPECT_EQ(PersonnalIncomeTaxModel::incomeTypes().size(), 9);
    // No allowance is entered, so the full 30,000 is taxed: 1,245 for the first 9,000 and 25 % of
    // the other 21,000.
    m.setText(F::IncomeAmount, "30,000");
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(F::TaxAmount), QStringLiteral("6,495.00"));  // wages: 1245 + 25 % of 21000
    m.actionSheetClickedButtonAtIndex(3);
    EXPECT_EQ(m.text(F::Type), QStringLiteral("劳务报酬所得"));
    EXPECT_EQ(m.text(F::TaxAmount), QStringLiteral("6,495.00"));
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(F::TaxAmount), QStringLiteral("5,200.00"));
    // The nine kinds have the indexes 0 to 8; an index past the end is ignored and the last choice
    // stays.
    m.actionSheetClickedButtonAtIndex(9);
    EXPECT_EQ(m.incomeType(), 3);

    m.IncomeCompareButtonPressed();
    EXPECT_FALSE(m.taxPanelShown());
    // With the comparison open, a new income followed by a key press must leave the tax tab's old
    // result standing.
    m.setText(F::IncomeAmount, "1");
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(F::TaxAmount), QStringLiteral("5,200.00"));
    m.IncomeButtonPressed();
    EXPECT_TRUE(m.taxPanelShown());
    EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
