// Worked by hand: contribution = wage x rate x 0.01.
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/EndowmentInsuranceModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/HousingFundModel.h"

#include "CalculatorTestSupport.h"

namespace {

using F = ContributionField;

class ContributionTest : public CalculatorTest {};

// Both models are read through their common base, so one loop covers the fields they share. They
// differ in the field being edited at the start: the pension model opens on the own wage, the fund
// on none.
TEST_F(ContributionTest, DefaultsOfBothCalculators)
{
    HousingFundModel fund;
    EndowmentInsuranceModel pension;
    // The casts give the braced list a single element type; pointers to two different derived
    // classes would not deduce one.
    for (const ContributionModel* m : {static_cast<ContributionModel*>(&fund), static_cast<ContributionModel*>(&pension)}) {
        EXPECT_EQ(m->text(F::CityLastYearMonthSalary), QStringLiteral("0"));
        EXPECT_EQ(m->text(F::PersonLastYearMonthSalary), QStringLiteral("0"));
        EXPECT_EQ(m->text(F::PersonPayRate), QStringLiteral("12"));
        EXPECT_EQ(m->text(F::EnterprisePayRate), QStringLiteral("12"));
        EXPECT_EQ(m->text(F::PersonResult), QStringLiteral("0.00"));
        EXPECT_EQ(m->text(F::EnterpriseResult), QStringLiteral("0.00"));
        EXPECT_EQ(m->text(F::TotalResult), QStringLiteral("0.00"));
    }
    EXPECT_EQ(pension.editingField(), F::PersonLastYearMonthSalary);
    EXPECT_EQ(fund.editingField(), F::None);
}

// 12,345.67 at 8 % is 987.6536, shown as 987.65; at 10 % it is 1234.567, shown as 1,234.57. An
// empty wage counts as zero, and grouping commas in the input are accepted.
TEST_F(ContributionTest, Contributions)
{
    const struct {
        const char* wage;
        const char* person;
        const char* enterprise;
        const char* personResult;
        const char* enterpriseResult;
        const char* total;
    } cases[] = {
        {"8,000", "12", "12", "960.00", "960.00", "1,920.00"},
        {"12,345.67", "8", "10", "987.65", "1,234.57", "2,222.22"},
        {"", "12", "12", "0.00", "0.00", "0.00"},
        {"100,000", "7.5", "0", "7,500.00", "0.00", "7,500.00"},
    };
    for (const auto& c : cases) {
        HousingFundModel m;
        m.setText(F::CityLastYearMonthSalary, "99,999");  // never used
        m.setText(F::PersonLastYearMonthSalary, c.wage);
        m.setText(F::PersonPayRate, c.person);
        m.setText(F::EnterprisePayRate, c.enterprise);
        // The results are worked out on this call, so all the inputs have to be set before it.
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(F::PersonResult), QString::fromLatin1(c.personResult)) << c.wage;
        EXPECT_EQ(m.text(F::EnterpriseResult), QString::fromLatin1(c.enterpriseResult)) << c.wage;
        EXPECT_EQ(m.text(F::TotalResult), QString::fromLatin1(c.total)) << c.wage;
    }
    EXPECT_TRUE(messages().isEmpty());
}

// Rates keep two decimals, cut and not rounded, yet 10.000 stays as typed because its fraction is
// all zeros. A rate of 100 or more is refused, 100 itself included, and the field falls back to
// its first two characters: 150.5 becomes 15.
TEST_F(ContributionTest, RateLimitsAndDecimals)
{
    const struct {
        F field;
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {F::EnterprisePayRate, "12.345", "12.34", nullptr},
        {F::EnterprisePayRate, "5.678", "5.67", nullptr},
        {F::EnterprisePayRate, "10.000", "10.000", nullptr},
        {F::EnterprisePayRate, "10.123", "10.12", nullptr},
        {F::EnterprisePayRate, "100", "10", "单位缴存比例不得大于100%"},
        {F::PersonPayRate, "12.345", "12.34", nullptr},
        {F::PersonPayRate, "100", "10", "个人缴存比例不得大于100%"},
        {F::PersonPayRate, "150.5", "15", "个人缴存比例不得大于100%"},
    };
    for (const auto& c : cases) {
        // The alert log lasts for the whole test, so it is emptied to let each case see its own
        // messages.
        alerts().clear();
        EndowmentInsuranceModel m;
        // A valid entry first gives a known total, 8000 x 12 % x 2 = 1,920.00, against which a
        // refused rate can be seen to change nothing.
        m.setText(F::PersonLastYearMonthSalary, "8,000");
        m.keyBoardDidChanged();
        m.setText(c.field, c.typed);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(c.field), QString::fromLatin1(c.kept)) << c.typed;
        if (c.message) {
            EXPECT_EQ(messages(), expectedMessages(c.message));
            EXPECT_EQ(m.text(F::TotalResult), QStringLiteral("1,920.00"));  // not recomputed
        } else {
            EXPECT_TRUE(messages().isEmpty());
        }
    }
}

// An action looks at the other inputs and not at its own: emptying the own rate is no error for
// action 3. The city wage may stay empty when the own wage is entered, as it has no part in the
// result.
TEST_F(ContributionTest, FieldActionAlerts)
{
    const struct {
        int action;  // 0 city wage, 1 own wage, 2 employer's rate, 3 own rate
        // The remaining fields keep their defaults, which are not empty, so each case has a single
        // possible cause for an alert.
        F emptied;
        const char* message;
    } cases[] = {
        {0, F::PersonLastYearMonthSalary, "您上一年月均工资不得为空"},
        {0, F::PersonPayRate, "个人缴存比例不得为空"},
        {0, F::EnterprisePayRate, "单位缴存比例不得为空"},
        {1, F::PersonPayRate, "个人缴存比例不得为空"},
        {1, F::EnterprisePayRate, "单位缴存比例不得为空"},
        {1, F::CityLastYearMonthSalary, nullptr},
        {2, F::PersonPayRate, "个人缴存比例不得为空"},
        {2, F::PersonLastYearMonthSalary, "您上一年月均工资不得为空"},
        {3, F::PersonLastYearMonthSalary, "您上一年月均工资不得为空"},
        {3, F::EnterprisePayRate, "单位缴存比例不得为空"},
        {3, F::PersonPayRate, nullptr},
    };
    for (const auto& c : cases) {
        alerts().clear();
        HousingFundModel m;
        m.setText(c.emptied, "");
        switch (c.action) {
        case 0: m.pressedCityLastYearMonthSalary(); break;
        case 1: m.pressedPersonLastYearMonthSalary(); break;
        case 2: m.pressedEnterprisePayRate(); break;
        default: m.pressedPersonPayRate(); break;
        }
        // A null message in the table stands for no alert.
        EXPECT_EQ(messages(), expectedMessages(c.message)) << c.action;
        // The title is read just for the cases that show an alert; the others have none to look
        // at.
        if (c.message) {
            EXPECT_EQ(lastTitle(), QStringLiteral("提示"));
        }
    }
}

}  // namespace
