/*
 * Checks number formatting and the lenient parsing of numeric text. Parsing reads the longest
 * numeric prefix and gives 0 when there is none; one table runs each text through both the
 * floating-point and the integer reader.
 */
#include "kit/core/Numbers.h"

#include <gtest/gtest.h>

#include <climits>

using kit::core::Numbers;

namespace {

TEST(NumbersTest, FormatsWithCPrintfRounding)
{
    EXPECT_EQ(Numbers::format("%.2f", 2.675), "2.67");  // 2.675 is 2.67499... in binary
    EXPECT_EQ(Numbers::format("%0.2f", 1234.5), "1234.50");
    EXPECT_EQ(Numbers::format("%d", -7), "-7");
    EXPECT_EQ(Numbers::format("%g", 0.0001), "0.0001");
    // %g keeps six significant digits, so the seventh is rounded away.
    EXPECT_EQ(Numbers::format("%g", 1234567.0), "1.23457e+06");
    EXPECT_EQ(Numbers::format("%s%s", "中", "文"), "中文");
}

struct ParseCase {
    const char* text;
    double value;
    long long integer;
};

class NumbersParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NumbersParseTest, PrefixParsingInTheCLocale)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(Numbers::parseDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    // The integer reader stops at a point or an exponent: "1e3" is 1000 as a double but 1 here.
    EXPECT_EQ(Numbers::parseLongLong(QString::fromUtf8(c.text)), c.integer) << c.text;
}

// An exponent without digits is dropped, so "1e" is 1. Words such as "inf", hexadecimal and
// full-width digits are not read as numbers, unlike what strtod would do with the first two.
INSTANTIATE_TEST_SUITE_P(Texts, NumbersParseTest,
                         ::testing::Values(ParseCase{"", 0, 0}, ParseCase{"abc", 0, 0}, ParseCase{"12.5abc", 12.5, 12},
                                           ParseCase{"  -3.25", -3.25, -3}, ParseCase{"+7", 7, 7},
                                           ParseCase{".5", 0.5, 0}, ParseCase{"5.", 5, 5}, ParseCase{"1e3", 1000, 1},
                                           ParseCase{"1e", 1, 1}, ParseCase{"0x10", 0, 0}, ParseCase{"inf", 0, 0},
                                           ParseCase{"nan", 0, 0}, ParseCase{"1,234.5", 1, 1},
                                           ParseCase{"-", 0, 0}, ParseCase{"３", 0, 0}));

TEST(NumbersTest, FloatIsSinglePrecision)
{
    EXPECT_EQ(Numbers::parseFloat("0.1"), 0.1f);
    // Widened to double, the rounding to float shows, as 0.1f is slightly above 0.1.
    EXPECT_NE(static_cast<double>(Numbers::parseFloat("0.1")), 0.1);
}

TEST(NumbersTest, IntegersSaturate)
{
    EXPECT_EQ(Numbers::parseInt("99999999999"), INT_MAX);
    EXPECT_EQ(Numbers::parseInt("-99999999999"), INT_MIN);
    EXPECT_EQ(Numbers::parseLongLong("99999999999999999999"), LLONG_MAX);
}

}  // namespace
