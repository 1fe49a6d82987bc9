/*
 * Checks the plain helper functions of QMXShareUtil by their return values: request addresses, the
 * amount field's keystroke filter, masked strings and lunar dates. The address tests put their own
 * base into the settings first, and each result is built from it. The filter tests pass one edit
 * at a time and read two answers, whether the field applies the edit itself and which text
 * replaces its content instead. The lunar tests turn fixed Gregorian dates into names.
 */
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/Settings.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

class ServerUrlTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings;
    // The base has no closing slash; getServerURL puts one between base and path.
    void SetUp() override { kit::core::Settings::shared().set("server.productionBase", "https://bank.test/ent_bank"); }
};

TEST_F(ServerUrlTest, JoinsBaseAndPathAsGiven)
{
    // A null string and an empty one differ: null gives the bare base, empty gives the base and
    // the joining slash.
    EXPECT_EQ(QMXShareUtil::getServerURL(QString()), "https://bank.test/ent_bank");
    EXPECT_EQ(QMXShareUtil::getServerURL(""), "https://bank.test/ent_bank/");
    // A leading slash in the path is kept, so the result has two. Pass paths without it to get
    // one.
    EXPECT_EQ(QMXShareUtil::getServerURL("/login.do"), "https://bank.test/ent_bank//login.do");
    EXPECT_EQ(QMXShareUtil::getServerURL("common/public.do?action=act041"),
              "https://bank.test/ent_bank/common/public.do?action=act041");
}

TEST_F(ServerUrlTest, PublicUrlOfNothingIsEmpty)
{
    EXPECT_EQ(QMXShareUtil::getPublicServerURL(QVariant()), "");
    EXPECT_EQ(QMXShareUtil::getPublicServerURL(QString("")), "");
    // A value that is not a string gives nothing, not an address ending in 5. Unlike in
    // getServerURL, an empty string gives nothing too.
    EXPECT_EQ(QMXShareUtil::getPublicServerURL(qint64(5)), "");
    EXPECT_EQ(QMXShareUtil::getPublicServerURL(QString("a.do")), "https://bank.test/ent_bank/a.do");
}

TEST_F(ServerUrlTest, ServerChoiceDoesNotChangeRequestUrls)
{
    // The chosen address is stored and can be read back, but getServerURL goes on using
    // server.productionBase.
    QMXShareUtil::setAppIPConfig(QString("http://10.0.0.1:8080/ent_bank"));
    EXPECT_EQ(QMXShareUtil::getIPConfig().toString(), "http://10.0.0.1:8080/ent_bank");
    EXPECT_EQ(QMXShareUtil::getServerURL("x.do"), "https://bank.test/ent_bank/x.do");
}

// One keystroke: the field's text, the change (range and replacement), and
// what the filter answers.
struct EditCase {
    const char* text;
    // Counts the grouping commas too: in "1,234.56" position 7 is the digit 6.
    qsizetype location;
    qsizetype length;
    const char* replacement;
    // True lets the field make the change itself. False with a rewritten text means that text is
    // put in instead; false without one refuses the keystroke.
    bool apply;
    const char* rewritten;  // nullptr: the field is left alone
};

class AmountFilterTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(AmountFilterTest, TwelveDigitsTwoDecimals)
{
    const auto& c = GetParam();
    // Typing 4 after "123" gives 1234, which needs a comma, so the answer is false with "1,234".
    // Typing 3 after "12" needs no regrouping and is applied as it is.
    auto r = QMXShareUtil::textFieldFormate(QString::fromUtf8(c.text), {c.location, c.length},
                                            QString::fromUtf8(c.replacement), 12, 2, "0123456789.");
    EXPECT_EQ(r.apply, c.apply) << c.text << " + '" << c.replacement << "'";
    if (c.rewritten)
        EXPECT_EQ(r.rewrittenText.value_or("<none>"), QString::fromUtf8(c.rewritten)) << c.text;
    else
        EXPECT_FALSE(r.rewrittenText) << c.text;
}

// Deletions are regrouped as well: taking the 4 from "1,234" leaves "1,23", which is rewritten as
// "123".
INSTANTIATE_TEST_SUITE_P(
    Keystrokes, AmountFilterTest,
    ::testing::Values(
        // typing 1, 2, 3, 4 into an empty field
        EditCase{"", 0, 0, "1", true, nullptr}, EditCase{"1", 1, 0, "2", true, nullptr},
        EditCase{"12", 2, 0, "3", true, nullptr}, EditCase{"123", 3, 0, "4", false, "1,234"},
        EditCase{"1,234", 5, 0, "5", false, "12,345"}, EditCase{"123,456", 0, 0, "7", false, "1,234,567"},
        // points
        EditCase{"", 0, 0, ".", false, nullptr}, EditCase{"1.5", 3, 0, ".", false, nullptr},
        EditCase{"1,234", 5, 0, ".", true, nullptr},
        // decimals
        EditCase{"1,234.5", 7, 0, "6", true, nullptr}, EditCase{"1,234.56", 8, 0, "7", false, nullptr},
        // limits: 10 integer digits, 12 digits in all
        EditCase{"1,234,567,890", 13, 0, "1", false, nullptr}, EditCase{"1,234,567,890", 13, 0, ".", true, nullptr},
        // deletion
        EditCase{"1,234", 4, 1, "", false, "123"}, EditCase{"1,234.", 5, 1, "", false, "1,234"},
        EditCase{"1,234.56", 7, 1, "", true, nullptr}, EditCase{"", 0, 1, "", true, nullptr},
        EditCase{"1,234", 0, 1, "", false, "123"},  // the last digit goes wherever the cursor is
        // refused input
        EditCase{"12", 0, 0, "ab", false, nullptr}, EditCase{"12", 2, 0, "a", false, nullptr},
        EditCase{"12", 0, 2, "", false, nullptr}));

TEST(AmountFilterLimitsTest, DecimalLimitAboveDigitLimitDoesNotWrapAround)
{
    // Two digits less five decimals leaves -3 for the integer part. As an unsigned number that
    // would be a huge limit and the keystroke would pass.
    auto r = QMXShareUtil::textFieldFormate("1", {1, 0}, "2", 2, 5, "0123456789.");
    EXPECT_FALSE(r.apply);
}

TEST(MaskTest, Masks)
{
    // One dot for each character, so the mask still shows the length.
    EXPECT_EQ(QMXShareUtil::maskString("abc"), "●●●");
    EXPECT_EQ(QMXShareUtil::maskString(""), "");
    EXPECT_EQ(QMXShareUtil::maskStringLast("abc"), "●●c");
    // The last character stays readable, so a string of one character is not masked at all.
    EXPECT_EQ(QMXShareUtil::maskStringLast("a"), "a");
    EXPECT_EQ(QMXShareUtil::maskStringLast(""), "");
}

TEST(LunarDateTest, NamesOfLunarMonthAndDay)
{
    kit::test::DeviceProfileScope profile;
    struct Case {
        int y, m, d;
        const char* text;
    };
    // The first two dates lie on either side of the lunar new year: the 29th ends the twelfth
    // month and the next day is the first of the first.
    for (const auto& c : {Case{2025, 1, 29, "农历正月初一"}, Case{2025, 1, 28, "农历腊月廿九"},
                          Case{2023, 3, 22, "农历二月初一"} /* leap month: named after its number */,
                          Case{2024, 9, 17, "农历八月十五"}, Case{2024, 12, 30, "农历冬月三十"}, Case{2024, 12, 31, "农历腊月初一"}}) {
        // Noon keeps a few hours of time difference from moving the date to a neighbouring day.
        auto date = kit::core::Calendar::fromGregorian(c.y, c.m, c.d, 12);
        ASSERT_TRUE(date);
        EXPECT_EQ(QMXShareUtil::getChineseCalendarWithDate(*date), QString::fromUtf8(c.text)) << c.y << c.m << c.d;
    }
}

}  // namespace
