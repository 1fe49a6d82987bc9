/*
 * Drives the currency converter from raw rate rows to the shown value. rowsFromList() turns the
 * reply into rows, the model opens on the first one, and selectRow() puts another row's names and
 * rate into the fields. The value is the amount times the rate and is renewed by
 * keyBoardDidChanged(), so a newly chosen currency shows the old value until the next key.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/Model/ForeignExchangeModel.h"

#include "CalculatorTestSupport.h"

namespace {

using F = ForeignExchangeField;

// The last two entries test bad data in different ways: the third stays in the list but has no
// usable rate, the fourth is no map and is dropped, which leaves three rows.
QVariantList rateList()
{
    return {
        QVariantMap{{"desc1", "美元"}, {"desc2", "人民币"}, {"ccyRate", "6.5"}},
        QVariantMap{{"desc1", "日元"}, {"desc2", "人民币"}, {"ccyRate", "0.0589"}},
        QVariantMap{{"desc1", "欧元"}, {"desc2", "人民币"}, {"ccyRate", 7.1}},  // a number, not a text
        QVariant(QStringLiteral("not a row")),
    };
}

class ForeignExchangeTest : public CalculatorTest {};

TEST_F(ForeignExchangeTest, OpensOnTheFirstRow)
{
    ForeignExchangeModel m(ForeignExchangeModel::rowsFromList(rateList()));
    ASSERT_EQ(m.rows().size(), 3u);
    EXPECT_EQ(m.text(F::OriginalKind), QStringLiteral("美元"));
    EXPECT_EQ(m.text(F::ExchangeKind), QStringLiteral("人民币"));
    EXPECT_EQ(m.text(F::ExchangeRate), QStringLiteral("6.5"));
    EXPECT_EQ(m.text(F::ForeignMoney), QStringLiteral("0"));
    EXPECT_EQ(m.text(F::ExchangeValue), QStringLiteral("0.00"));

    // With no rows the rate is empty, and a key press must still give 0.00 and not fail.
    ForeignExchangeModel empty;
    EXPECT_TRUE(empty.text(F::ExchangeRate).isEmpty());
    empty.keyBoardDidChanged();
    EXPECT_EQ(empty.text(F::ExchangeValue), QStringLiteral("0.00"));
}

TEST_F(ForeignExchangeTest, ConversionFollowsEveryKey)
{
    ForeignExchangeModel m(ForeignExchangeModel::rowsFromList(rateList()));
    // Input may contain commas, but the value is printed without grouping. The smallest case,
    // 0.001 x 6.5 = 0.0065, rounds up to 0.01.
    const struct {
        const char* amount;
        const char* value;
    } cases[] = {{"1,000", "6500.00"}, {"1,234,567.89", "8024691.28"} /* printf of 8024691.2849... */, {"0.001", "0.01"}, {"", "0.00"}};
    for (const auto& c : cases) {
        m.setText(F::ForeignMoney, c.amount);
        m.keyBoardDidChanged();
        EXPECT_EQ(m.text(F::ExchangeValue), QString::fromLatin1(c.value)) << c.amount;
    }
}

TEST_F(ForeignExchangeTest, AnotherCurrencyKeepsTheResultUntilTheNextKey)
{
    ForeignExchangeModel m(ForeignExchangeModel::rowsFromList(rateList()));
    m.setText(F::ForeignMoney, "1,000");
    m.keyBoardDidChanged();
    ASSERT_TRUE(m.selectRow(1));
    EXPECT_EQ(m.text(F::OriginalKind), QStringLiteral("日元"));
    EXPECT_EQ(m.text(F::ExchangeRate), QStringLiteral("0.0589"));
    EXPECT_EQ(m.text(F::ExchangeValue), QStringLiteral("6500.00"));
    m.keyBoardDidChanged();
    // The amount typed earlier is still there: 1000 x 0.0589 = 58.90.
    EXPECT_EQ(m.text(F::ExchangeValue), QStringLiteral("58.90"));
    ASSERT_TRUE(m.selectRow(2));
    m.keyBoardDidChanged();
    EXPECT_EQ(m.text(F::ExchangeValue), QStringLiteral("0.00"));  // the rate was no text
    // Three rows allow the indexes 0 to 2; index 3 is refused by the return value.
    EXPECT_FALSE(m.selectRow(3));
}

// The amount is refused when either the text or the last argument goes past 10. For the rate the
// length of the text does not matter: 14 characters pass with 10, and a single one fails with 11.
TEST(ForeignExchangeEdits, FieldLimits)
{
    EXPECT_TRUE(ForeignExchangeModel::shouldChangeCharacters(F::ForeignMoney, "1234567890", 10));
    EXPECT_FALSE(ForeignExchangeModel::shouldChangeCharacters(F::ForeignMoney, "12345678901", 10));
    EXPECT_FALSE(ForeignExchangeModel::shouldChangeCharacters(F::ForeignMoney, "123", 11));
    EXPECT_TRUE(ForeignExchangeModel::shouldChangeCharacters(F::ExchangeRate, "12345678901234", 10));
    EXPECT_FALSE(ForeignExchangeModel::shouldChangeCharacters(F::ExchangeRate, "1", 11));
}

}  // namespace
