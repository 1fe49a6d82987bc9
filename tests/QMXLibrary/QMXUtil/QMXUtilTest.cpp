/*
 * Checks the QMXUtil helpers for logging, alerts, texts, dates, device facts, links and the web
 * cache. Most of them turn an input straight into a result, and several are checked with tables of
 * cases. The rest act through shared objects: the log switch, the alert presenter, the device
 * profile, the link opener and the cache clearer. Tests put recorders or fixed profiles in their
 * place and undo this before they end, because those objects outlive a single test.
 */
#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/DateFormat.h"
#include "kit/core/Device.h"
#include "kit/core/LogSink.h"
#include "kit/core/UrlOpener.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/RecordingUrlOpener.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The text is passed as a function, so a log that is switched off costs no more than the check of
// the switch. The counter built shows whether that function ran.
TEST(QMXUtilLogTest, SwitchedOffLogDoesNotEvenBuildItsText)
{
    QMXGlobal::sharedInstance().setGlobalShowLog(false);
    int built = 0;
    // The sink counts for the whole process, so only the difference from this value means
    // anything.
    auto before = kit::core::LogSink::count();
    QMXUtil::showLog([&] {
        ++built;
        return QString("x");
    });
    EXPECT_EQ(built, 0);
    EXPECT_EQ(kit::core::LogSink::count(), before);

    QMXGlobal::sharedInstance().setGlobalShowLog(true);
    QMXUtil::showLog([&] {
        ++built;
        return QString("x");
    });
    QMXGlobal::sharedInstance().setGlobalShowLog(false);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(kit::core::LogSink::count(), before + 1);
}

TEST(QMXUtilLogTest, RequestLogIgnoresTheSwitch)
{
    QMXGlobal::sharedInstance().setGlobalShowLog(false);
    auto before = kit::core::LogSink::count();
    // This call takes a finished text and writes it whatever the switch says.
    QMXUtil::showLog2("reply");
    EXPECT_EQ(kit::core::LogSink::count(), before + 1);
}

TEST(QMXUtilTest, ShowAlertHasOneConfirmButton)
{
    kit::test::RecordingAlertScope scope;
    QMXUtil::showAlert("温馨提示", "消息");
    ASSERT_NE(scope.alerts().top(), nullptr);
    EXPECT_EQ(scope.alerts().top()->alert.title, "温馨提示");
    EXPECT_EQ(scope.alerts().top()->alert.message, "消息");
    EXPECT_EQ(scope.alerts().top()->alert.buttonTitles(), QStringList{"确定"});
}

TEST(QMXUtilTest, TextTests)
{
    EXPECT_TRUE(QMXUtil::strNilOrEmpty(QVariant()));
    EXPECT_TRUE(QMXUtil::strNilOrEmpty(QString("")));
    // Anything that is not text counts as empty, even the number 3. A single space is text and
    // counts as filled, since nothing is trimmed here.
    EXPECT_TRUE(QMXUtil::strNilOrEmpty(QVariant(qint64(3))));
    EXPECT_FALSE(QMXUtil::strNilOrEmpty(QVariant(QString(" "))));
    EXPECT_EQ(QMXUtil::strTrim(" \n a b \t\r\n"), "a b");
    EXPECT_EQ(QMXUtil::getFormateText("1,234,567.89"), "1234567.89");
    // The first three and the last four characters stay around four stars. "12" is too short for
    // that, so it is shown whole with the stars after it and no tail.
    EXPECT_EQ(QMXUtil::maskNumber("13812345678"), "138****5678");
    EXPECT_EQ(QMXUtil::maskNumber("12"), "12****");
}

struct MatchCase {
    const char* text;
    bool email;
    bool mobile;
};

class QMXUtilMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(QMXUtilMatchTest, WholeTextMustMatch)
{
    const auto& c = GetParam();
    EXPECT_EQ(QMXUtil::isValidateEmail(QString::fromUtf8(c.text)), c.email) << c.text;
    EXPECT_EQ(QMXUtil::validateMobile(QString::fromUtf8(c.text)), c.mobile) << c.text;
}

// The last part of an email address may be "com", but neither one letter nor the six of "museum".
// A mobile number may start with 138 but not with 128 or 198. Ten digits are too few and a
// trailing letter is refused, while twelve digits still pass.
INSTANTIATE_TEST_SUITE_P(Texts, QMXUtilMatchTest,
                         ::testing::Values(MatchCase{"a.b@bank.com", true, false}, MatchCase{"a@b.c", false, false},
                                           MatchCase{"a@b.museum", false, false}, MatchCase{" a@b.com", false, false},
                                           MatchCase{"13812345678", false, true}, MatchCase{"12812345678", false, false},
                                           MatchCase{"1381234567", false, false}, MatchCase{"138123456789", false, true},
                                           MatchCase{"19812345678", false, false}, MatchCase{"1381234567x", false, false}));

TEST(QMXUtilTest, RandomTextsUseTheWholeAlphabetAndNothingElse)
{
    EXPECT_EQ(QMXUtil::getStringWithLength(0), "");
    const QString alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    // 6300 is a hundred times the 63 characters of the alphabet. With even drawing, the chance
    // that a given one is missing is about e to the power of -100, so all 63 can be expected.
    QString s = QMXUtil::getStringWithLength(6300);
    EXPECT_EQ(s.size(), 6300);
    std::set<QChar> seen;
    for (QChar c : s) {
        EXPECT_TRUE(alphabet.contains(c));
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 63u);
    EXPECT_NE(QMXUtil::getStringWithLength(16), QMXUtil::getStringWithLength(16));
}

struct FormatKindCase {
    const char* format;
    int kind;
};

class QMXUtilFormatKindTest : public ::testing::TestWithParam<FormatKindCase> {};

TEST_P(QMXUtilFormatKindTest, KindOfDateAFormatAsksFor)
{
    EXPECT_EQ(QMXUtil::getComponentByFormatString(GetParam().format), GetParam().kind) << GetParam().format;
}

// The kind is not the number of parts: "MM-dd" has two parts but gives 3, like a full date. A
// format with both date and time also gives 3; only a time alone gives 4.
INSTANTIATE_TEST_SUITE_P(Formats, QMXUtilFormatKindTest,
                         ::testing::Values(FormatKindCase{"yyyy", 1}, FormatKindCase{"yyyy-MM", 2},
                                           FormatKindCase{"yyyy-MM-dd", 3}, FormatKindCase{"HH:mm", 4},
                                           FormatKindCase{"MM-dd", 3}, FormatKindCase{"yyyy-MM-dd HH:mm", 3}));

class QMXUtilDateTest : public ::testing::Test {
protected:
    kit::test::DeviceProfileScope profile;
};

TEST_F(QMXUtilDateTest, SeveralDaysLaterFromLateOnNewYearsEve)
{
    // Ten minutes before midnight on the last day of the year, a slip in the time of day or zone
    // would change the day, month and year at once. Going back 365 days crosses all of 2025 and
    // lands on 20241231.
    auto evening = QMXUtil::getNSDateByString("2025-12-31 23:50", "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(evening);
    EXPECT_EQ(QMXUtil::getSeveralDaysLater(1, *evening), "20260101");
    EXPECT_EQ(QMXUtil::getSeveralDaysLater(-365, *evening), "20241231");
    EXPECT_EQ(QMXUtil::getSeveralDaysLater(0, *evening), "20251231");
}

TEST_F(QMXUtilDateTest, DateTextsAndParts)
{
    auto d = QMXUtil::getNSDateByString("20240229", "yyyyMMdd");
    ASSERT_TRUE(d);
    EXPECT_EQ(QMXUtil::getYearFromDate(*d), 2024);
    EXPECT_EQ(QMXUtil::getMonthFromDate(*d), 2);
    EXPECT_EQ(QMXUtil::getDateStringByFormateString("yyyy/MM/dd", *d), "2024/02/29");
    // 2023 has no 29 February, and such a text gives no date instead of rolling over to 1 March.
    EXPECT_FALSE(QMXUtil::getNSDateByString("20230229", "yyyyMMdd"));
    auto later = QMXUtil::getNSDateByString("20240301", "yyyyMMdd");
    // The result is the second date minus the first, so swapping them changes the sign. Parts of a
    // second are cut off, not rounded: 1999 milliseconds give 1.
    EXPECT_EQ(QMXUtil::getSecondsFromDate(*d, *later), 86400);
    EXPECT_EQ(QMXUtil::getSecondsFromDate(*later, *d), -86400);
    EXPECT_EQ(QMXUtil::getSecondsFromDate(*d, d->addMSecs(1999)), 1);
}

TEST(QMXUtilDeviceTest, ScreenCodesAndSystemVersion)
{
    struct Case {
        kit::core::DeviceProfile profile;
        int inch;
    };
    for (const auto& c : {Case{kit::core::DeviceProfile::iPhone5(), 10002},
                          Case{kit::core::DeviceProfile::iPhone4(), 10003},
                          Case{kit::core::DeviceProfile::iPhone6(), 10001}}) {
        kit::test::DeviceProfileScope scope(c.profile);
        EXPECT_EQ(QMXUtil::deviceScreenInch(), c.inch);
    }
    // "10.0" is the telling case: compared as text it would sort before "7". A version without a
    // dot has to work too.
    for (auto [version, is7] : std::initializer_list<std::pair<const char*, bool>>{
             {"6.1.3", false}, {"7.0", true}, {"7", true}, {"10.0", true}, {"17.2", true}}) {
        kit::core::DeviceProfile p;
        p.systemVersion = version;
        kit::test::DeviceProfileScope scope(p);
        EXPECT_EQ(QMXUtil::isIOS_7(), is7) << version;
        EXPECT_EQ(QMXUtil::getDeviceOSType(), version);
    }
}

TEST(QMXUtilUrlTest, OpenURLEscapesWhatCannotStandInAUrl)
{
    auto opener = std::make_unique<kit::test::RecordingUrlOpener>(true);
    // Ownership moves to UrlOpener below, so this plain pointer is how the test reads the record.
    // It may be used only until the shared opener is replaced.
    auto* rec = opener.get();
    kit::core::UrlOpener::setShared(std::move(opener));
    EXPECT_TRUE(QMXUtil::openURL("https://bank.example/a b?x=中&y=1#top"));
    QMXUtil::openUrl("tel://95555");
    ASSERT_EQ(rec->opened.size(), 2);
    // The space and 中 are escaped, while the signs that give the address its structure, ? = & and
    // #, stay as they are.
    EXPECT_EQ(rec->opened[0], "https://bank.example/a%20b?x=%E4%B8%AD&y=1#top");
    EXPECT_EQ(rec->opened[1], "tel://95555");
    kit::core::UrlOpener::setShared(nullptr);
    // With no opener set, the call answers false.
    EXPECT_FALSE(QMXUtil::openURL("https://bank.example/"));
}

TEST(QMXUtilTest, WebCacheIsClearedFromSystemSixOn)
{
    int cleared = 0;
    QMXUtil::setWebCacheClearer([&] { ++cleared; });
    // The expected value is a running total over the loop: 5.1 leaves it at 0, 6.0 raises it to 1
    // and 7.1 to 2.
    for (auto [version, expected] : std::initializer_list<std::pair<const char*, int>>{{"5.1", 0}, {"6.0", 1}, {"7.1", 2}}) {
        kit::core::DeviceProfile p;
        p.systemVersion = version;
        kit::test::DeviceProfileScope scope(p);
        QMXUtil::clearWebCache();
        EXPECT_EQ(cleared, expected) << version;
    }
    // The clearer refers to a local variable, so it has to be taken out before this test returns.
    QMXUtil::setWebCacheClearer(nullptr);
}

}  // namespace
