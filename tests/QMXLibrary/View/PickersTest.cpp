/*
 * Drives the date pickers that slide up in a bottom sheet, through a real window, simulated
 * touches and a clock moved by hand. A call to setPickerWithDate builds the wheels and puts a veil
 * and a sheet into the key window; a tap on confirm reports to the delegate, while cancel or a tap
 * on the veil closes without a report. The fixture must make its window the key window before any
 * picker is shown. Recorders stand in for the delegates, and the later tests cover how the
 * year-month picker limits, writes and parses its choice.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "kit/host/QtTextMetrics.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXActionSheet.h"
#include "QMXLibrary/View/VYKDatePickerHM.h"
#include "QMXLibrary/View/VYKDatePickerYM.h"
#include "QMXLibrary/View/VYKDatePickerYMD.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/Label.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <optional>

using namespace kit::ui;
using kit::test::TouchDriver;

namespace {

std::optional<QDateTime> ym(const char* text)
{
    return QMXUtil::getNSDateByString(QString::fromLatin1(text), QStringLiteral("yyyy-MM"));
}

// Both ends are included, and a start after the end gives an empty list.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// The year-month picker can report that it has no date, so the answers are kept as optionals. The
// calendar picker hands over a plain date.
struct YMRecorder : VYKDatePickerYMDelegate {
    void datePickerYM(VYKDatePickerYM&, const std::optional<QDateTime>& date) override { results.push_back(date); }
    std::vector<std::optional<QDateTime>> results;
};

struct YMDRecorder : VYKDatePickerYMDDelegate {
    void datePickerYMD(VYKDatePickerYMD&, const QDateTime& date) override { results.push_back(date); }
    std::vector<QDateTime> results;
};

class PickersTest : public UiTest {
protected:
    PickersTest()
    {
        // The root view is the one subview that stays. The counts below start from it: 1 with
        // nothing shown, 3 with a veil and a sheet.
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        window_.rootViewController()->view()->setBackgroundColor(Qt::white);
    }
    // The veil is a separate subview beside the sheet and is not counted here.
    int sheetsInWindow() const
    {
        int n = 0;
        for (View* v : window_.subviews())
            n += dynamic_cast<QMXActionSheet*>(v) != nullptr;
        return n;
    }
    // The user turns a wheel to a row.
    static void turn(VYKDatePickerYM& p, int row, int component)
    {
        // The wheel is moved first and the picker told afterwards, so that it finds the wheel at
        // the new row when it works out the months.
        p.datePicker()->selectRow(row, component);
        p.didSelectRow(*p.datePicker(), row, component);
    }

    Window window_;
};

// --- the bottom sheet ---

TEST_F(PickersTest, SheetSlidesUpOverAVeilAndShowsOnce)
{
    VYKDatePickerYMD picker;
    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);
    QMXActionSheet* sheet = picker.bottomActionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->visible());
    EXPECT_EQ(sheet->superview(), &window_);
    // It starts just below the screen and slides up.
    EXPECT_EQ(sheet->layer().presentedPosition(), QPointF(160, 568 + 130));
    // The frame already holds the final place, with its top at 568 - 260 = 308, while the
    // presented position is still on its way there.
    EXPECT_EQ(sheet->frame(), QRectF(0, 308, 320, 260));
    advance(0.1);
    EXPECT_GT(sheet->layer().presentedPosition().y(), 308 + 130);
    ASSERT_NE(sheet->veil(), nullptr);
    EXPECT_EQ(sheet->veil()->frame(), window_.bounds());
    EXPECT_EQ(sheet->veil()->backgroundColor(), QColor::fromRgbF(0.16, 0.17, 0.21, 0.6));
    // Together with the 0.1 before, this makes 0.25, after which the slide is over. The other
    // tests wait the same time before they touch the sheet.
    advance(0.15);
    EXPECT_EQ(sheet->layer().presentedPosition(), QPointF(160, 308 + 130));
    EXPECT_EQ(sheet->layer().shadowOffset(), QSizeF(0, -2));

    picker.setPickerWithDate(ym("2014-08"), std::nullopt, std::nullopt);  // already shown
    EXPECT_EQ(sheetsInWindow(), 1);
    EXPECT_EQ(window_.subviewCount(), 3u);  // the root view, one veil, one sheet
}

TEST_F(PickersTest, CancelAndVeilTapCloseWithoutResult)
{
    YMDRecorder heard;
    VYKDatePickerYMD picker;
    picker.setDatePickerYMDDelegate(&heard);
    TouchDriver touches(window_);

    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);
    advance(0.25);
    touches.tap(*picker.cancelButton());
    advance(0.25);
    EXPECT_EQ(sheetsInWindow(), 0);
    // Only the root view is left, so the veil has gone together with the sheet.
    EXPECT_EQ(window_.subviewCount(), 1u);

    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);  // a fresh panel
    advance(0.25);
    EXPECT_EQ(sheetsInWindow(), 1);
    // A height of 100 is well above the top of the sheet at 308, so the tap lands on the veil.
    touches.tap(QPointF(160, 100));  // on the dimmed part
    advance(0.25);
    EXPECT_EQ(sheetsInWindow(), 0);
    EXPECT_EQ(window_.subviewCount(), 1u);
    EXPECT_TRUE(heard.results.empty());
}

TEST_F(PickersTest, WithoutAKeyWindowNothingShowsAndThatIsSaid)
{
    // The window itself still exists, but the application no longer knows a key window to show a
    // sheet in.
    Application::shared().resetForTesting();  // no key window
    VYKDatePickerYMD calendar;
    EXPECT_FALSE(calendar.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt));
    EXPECT_EQ(calendar.bottomActionSheet(), nullptr);
    calendar.submitDate();  // no panel: nothing to report

    YMRecorder heard;
    VYKDatePickerYM months;
    months.setDatePickerYMDelegate(&heard);
    EXPECT_FALSE(months.setPickerWithDate(ym("2014-07"), ym("2015-03"), ym("2013-05"), QString()));
    EXPECT_EQ(months.datePicker(), nullptr);
    // The year and month are chosen even though no wheels could be made, so the text can still be
    // asked for.
    EXPECT_EQ(months.resultText(), QStringLiteral("2014-07"));
    EXPECT_EQ(sheetsInWindow(), 0);
}

TEST_F(PickersTest, AVeilWhoseSheetWasTakenAwayGoesOnATap)
{
    VYKDatePickerYMD picker;
    ASSERT_TRUE(picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt));
    // The sheet is removed from outside and not through the picker, so its veil stays behind and
    // would go on covering the window.
    picker.bottomActionSheet()->removeFromSuperview();
    ASSERT_EQ(window_.subviewCount(), 2u);  // the root view and the veil
    TouchDriver(window_).tap(QPointF(160, 100));
    // A very short step is enough, far less than the 0.25 of a slide, because there is no sheet
    // left to move away.
    advance(0.01);
    EXPECT_EQ(window_.subviewCount(), 1u);
}

TEST_F(PickersTest, ConfirmReportsTheWheelsDateOnce)
{
    YMDRecorder heard;
    VYKDatePickerYMD picker;
    picker.setDatePickerYMDDelegate(&heard);
    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);
    advance(0.25);
    TouchDriver(window_).tap(*picker.confirmButton());
    advance(0.25);
    ASSERT_EQ(heard.results.size(), 1u);
    // No wheel was turned, so the date given at the start comes back unchanged, and only once
    // although the sheet also closes.
    EXPECT_EQ(heard.results[0], *ym("2014-07"));
    EXPECT_EQ(sheetsInWindow(), 0);
}

TEST_F(PickersTest, AGoneDelegateHearsNothing)
{
    VYKDatePickerYMD picker;
    {
        YMDRecorder heard;
        // The recorder is destroyed at the end of this block while still set as delegate. The
        // picker has to see that and hand out null instead of calling it.
        picker.setDatePickerYMDDelegate(&heard);
    }
    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);
    picker.submitDate();
    EXPECT_EQ(picker.datePickerYMDDelegate(), nullptr);
}

TEST_F(PickersTest, CalendarPickerFallsBackToTodayInsideItsBounds)
{
    VYKDatePickerYMD picker;
    picker.setPickerWithDate(std::nullopt, std::nullopt, std::nullopt);
    // The clock's time is cut to whole seconds, and the date shown by the picker has to match that
    // value exactly.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(clock_.clock().now()));
    EXPECT_EQ(picker.datePicker()->date(), now);
    EXPECT_EQ(picker.datePicker()->mode(), DatePicker::Mode::Date);
    // The wheels start under the toolbar of height 44 and fill the rest of the sheet: 44 + 216 =
    // 260.
    EXPECT_EQ(picker.datePicker()->frame(), QRectF(0, 44, 320, 216));

    VYKDatePickerYMD bounded;
    // The arguments are the date, then the latest and then the earliest one allowed. January 2010
    // lies before the earliest, so the picker moves up to May 2013.
    bounded.setPickerWithDate(ym("2010-01"), ym("2015-03"), ym("2013-05"));
    EXPECT_EQ(bounded.datePicker()->date(), *ym("2013-05"));
    // An earliest date after the latest drops the latest.
    VYKDatePickerYMD reversed;
    // The earliest, 2015-01, comes after the latest, 2013-01. The latest is dropped, and 2014-01
    // is then raised to the earliest.
    reversed.setPickerWithDate(ym("2014-01"), ym("2013-01"), ym("2015-01"));
    EXPECT_EQ(reversed.datePicker()->date(), *ym("2015-01"));
    EXPECT_FALSE(reversed.datePicker()->maximumDate().isValid());
}

TEST_F(PickersTest, TimePickerTurnsInTenMinuteSteps)
{
    VYKDatePickerHM picker;
    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);
    EXPECT_EQ(picker.datePicker()->mode(), DatePicker::Mode::Time);
    EXPECT_EQ(picker.datePicker()->minuteInterval(), 10);
}

TEST_F(PickersTest, ScreenOfTheBottomSheetWithTheDatePicker)
{
    kit::host::QtTextMetrics::install();  // real fonts for the picture
    VYKDatePickerYMD picker;
    picker.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt);
    // The slide has to be over before the picture is taken, or the sheet would be caught halfway.
    advance(0.25);
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("bottom-sheet-date-picker")));
}

// --- the year-month picker ---

TEST_F(PickersTest, YearMonthOffersExactlyTheBoundedYearsAndMonths)
{
    VYKDatePickerYM p;
    p.setPickerWithDate(ym("2014-07"), ym("2015-03"), ym("2013-05"), QStringLiteral("yyyy-MM"));
    EXPECT_EQ(p.yearDataSource(), (QStringList{"2013", "2014", "2015"}));
    // 2014 lies between the two bounding years, so all twelve months are offered. Rows count from
    // zero: 2014 is row 1 and July is row 6.
    EXPECT_EQ(p.monthDataSource(), numbers(1, 12));
    EXPECT_EQ(p.selectedYear(), 2014);
    EXPECT_EQ(p.selectedMonth(), 7);
    EXPECT_EQ(p.datePicker()->selectedRowInComponent(0), 1);
    EXPECT_EQ(p.datePicker()->selectedRowInComponent(1), 6);

    // The range starts in May 2013, so this year offers only months 5 to 12. The month goes back
    // to the first row, May, although July is offered here as well.
    turn(p, 0, 0);  // 2013
    EXPECT_EQ(p.monthDataSource(), numbers(5, 12));
    EXPECT_EQ(p.selectedMonth(), 5);
    EXPECT_EQ(p.datePicker()->selectedRowInComponent(1), 0);
    // The range ends in March 2015, which leaves three months, and the month wheel has to shrink
    // to three rows with them.
    turn(p, 2, 0);  // 2015
    EXPECT_EQ(p.monthDataSource(), numbers(1, 3));
    EXPECT_EQ(p.selectedMonth(), 1);
    EXPECT_EQ(p.datePicker()->numberOfRows(1), 3);
}

TEST_F(PickersTest, TappingTheYearWheelOffersThatYearsMonths)
{
    YMRecorder heard;
    VYKDatePickerYM p;
    p.setDatePickerYMDelegate(&heard);
    p.setPickerWithDate(ym("2014-07"), ym("2015-03"), ym("2013-05"), QString());
    advance(0.25);
    // One row above the band of the year wheel (the left half): 2013.
    PickerView* wheel = p.datePicker();
    // A row is 40 high, so 40 above the middle is the row before the chosen one. The point 80 is
    // the middle of the year wheel, which is 160 wide. It is then converted because touches are
    // given in window coordinates.
    const QPointF above = wheel->convertPointTo(QPointF(80, wheel->bounds().center().y() - 40), nullptr);
    TouchDriver touches(window_);
    touches.tap(above);
    EXPECT_EQ(p.selectedYear(), 2013);
    EXPECT_EQ(p.monthDataSource(), numbers(5, 12));
    touches.tap(*p.confirmButton());
    // No time passes between the tap and this check, so the report does not wait for the sheet to
    // slide away.
    ASSERT_EQ(heard.results.size(), 1u);
    EXPECT_EQ(heard.results[0], ym("2013-05"));
}

TEST_F(PickersTest, YearMonthWithinOneYear)
{
    VYKDatePickerYM p;
    // The first and the last year are the same, so both limits apply to one list of months, 3 to
    // 9.
    p.setPickerWithDate(ym("2014-04"), ym("2014-09"), ym("2014-03"), QStringLiteral("yyyy-MM"));
    EXPECT_EQ(p.yearDataSource(), QStringList{"2014"});
    EXPECT_EQ(p.monthDataSource(), numbers(3, 9));
    EXPECT_EQ(p.selectedMonth(), 4);
}

// One choice on the wheels, with the text it should give and the format that text is then parsed
// with.
struct ResultRow {
    const char* name;
    const char* format;
    int yearRow;
    int monthRow;  // -1: leave the month wheel
    const char* text;
    // Differs from the given format where that is empty, since year and month are then used.
    const char* parsedWith;
    bool parses;
};
// The test framework finds this function by its name and uses it to print the row; without it, a
// failure would show raw bytes.
void PrintTo(const ResultRow& r, std::ostream* os) { *os << r.name; }

class YearMonthResultTest : public PickersTest, public ::testing::WithParamInterface<ResultRow> {};

TEST_P(YearMonthResultTest, ConfirmingParsesTheChosenText)
{
    const ResultRow& row = GetParam();
    YMRecorder heard;
    VYKDatePickerYM p;
    p.setDatePickerYMDelegate(&heard);
    p.setPickerWithDate(ym("2013-01"), ym("2015-12"), ym("2013-01"), QString::fromLatin1(row.format));
    // The year is turned first, because turning it builds the list of months anew and puts the
    // month back to the first row.
    turn(p, row.yearRow, 0);
    if (row.monthRow >= 0)
        turn(p, row.monthRow, 1);
    EXPECT_EQ(p.resultText(), QString::fromLatin1(row.text));
    p.submitDate();
    ASSERT_EQ(heard.results.size(), 1u);
    // Two optionals are compared, so none equals none. The next check settles which of the two the
    // row expects.
    EXPECT_EQ(heard.results[0], QMXUtil::getNSDateByString(QString::fromLatin1(row.text), QString::fromLatin1(row.parsedWith)));
    EXPECT_EQ(heard.results[0].has_value(), row.parses);
}

// Row 1 is 2014, and row 2 is March, written with a leading zero as 2014-03. A format of three
// parts still gives only year and month, so 2013-01 cannot be parsed as yyyy-MM-dd and the report
// is empty.
INSTANTIATE_TEST_SUITE_P(Rows, YearMonthResultTest,
                         ::testing::Values(ResultRow{"March", "yyyy-MM", 1, 2, "2014-03", "yyyy-MM", true},
                                           ResultRow{"November", "yyyy-MM", 1, 10, "2014-11", "yyyy-MM", true},
                                           ResultRow{"NoFormatMeansYearMonth", "", 1, 10, "2014-11", "yyyy-MM", true},
                                           ResultRow{"YearOnly", "yyyy", 2, -1, "2015", "yyyy", true},
                                           ResultRow{"ThreePartsGiveTwoWheels", "yyyy-MM-dd", 0, 0, "2013-01", "yyyy-MM-dd", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickersTest, YearMonthWheelsLookAsTheyShould)
{
    VYKDatePickerYM two;
    two.setPickerWithDate(ym("2015-03"), ym("2015-12"), ym("2015-01"), QString());
    PickerView& w = *two.datePicker();
    EXPECT_EQ(two.dateFormat(), QStringLiteral("yyyy-MM"));
    EXPECT_EQ(two.componentCount(), 2);
    EXPECT_DOUBLE_EQ(two.widthForComponent(w, 0), 160);
    EXPECT_DOUBLE_EQ(two.rowHeight(w), 40);
    EXPECT_EQ(two.titleForRow(w, 0, 0), QStringLiteral("2015年"));
    EXPECT_EQ(two.titleForRow(w, 2, 1), QStringLiteral("3月"));
    // There is no third wheel, and asking for one gives an empty title.
    EXPECT_EQ(two.titleForRow(w, 0, 2), QString());
    EXPECT_EQ(two.toolBar()->frame(), QRectF(0, 0, 320, 44));
    EXPECT_EQ(two.cancelButton()->frame().width(), 100);
    EXPECT_EQ(two.confirmButton()->currentTitle(), QStringLiteral("确定"));

    VYKDatePickerYM one;
    one.setPickerWithDate(ym("2015-03"), ym("2016-12"), ym("2015-01"), QStringLiteral("yyyy"));
    EXPECT_EQ(one.componentCount(), 1);
    EXPECT_DOUBLE_EQ(one.widthForComponent(*one.datePicker(), 0), 320);
    EXPECT_EQ(one.datePicker()->numberOfComponents(), 1);
    // Four parts still give two wheels, the largest number this picker offers.
    EXPECT_EQ(VYKDatePickerYM::getComponentsByFormat(QStringLiteral("a-b-c-d")), 2);
}

TEST_F(PickersTest, YearMonthNeverAnswersYearZero)
{
    // No date: today (2025-01 on the test clock); a date outside: the nearest bound.
    VYKDatePickerYM today;
    today.setPickerWithDate(std::nullopt, ym("2030-12"), ym("2020-01"), QString());
    EXPECT_EQ(today.resultText(), QStringLiteral("2025-01"));
    VYKDatePickerYM late;
    // August 2016 lies after the latest month, so March 2015 is taken, and the months are cut to
    // those of that last year.
    late.setPickerWithDate(ym("2016-08"), ym("2015-03"), ym("2013-05"), QString());
    EXPECT_EQ(late.resultText(), QStringLiteral("2015-03"));
    EXPECT_EQ(late.monthDataSource(), numbers(1, 3));
    VYKDatePickerYM early;
    early.setPickerWithDate(ym("2001-08"), ym("2015-03"), ym("2013-05"), QString());
    EXPECT_EQ(early.resultText(), QStringLiteral("2013-05"));
    // Missing bounds lie fifty years from the date.
    VYKDatePickerYM open;
    open.setPickerWithDate(ym("2014-07"), std::nullopt, std::nullopt, QString());
    // From 1964 to 2064, fifty years each way and the year itself: 50 + 1 + 50 = 101.
    EXPECT_EQ(open.yearDataSource().size(), 101);
    EXPECT_EQ(open.yearDataSource().first(), QStringLiteral("1964"));
    EXPECT_EQ(open.resultText(), QStringLiteral("2014-07"));

    // Bounds in the wrong order: empty wheels, and confirming answers none.
    YMRecorder heard;
    VYKDatePickerYM wrong;
    wrong.setDatePickerYMDelegate(&heard);
    // The latest, 2013-05, comes before the earliest, 2015-03. The calendar picker drops its
    // latest date in this case; here no years or months are left to choose.
    wrong.setPickerWithDate(ym("2014-07"), ym("2013-05"), ym("2015-03"), QString());
    EXPECT_TRUE(wrong.yearDataSource().isEmpty());
    EXPECT_TRUE(wrong.monthDataSource().isEmpty());
    wrong.submitDate();
    // Confirming still reports once, so the delegate learns that the sheet was answered, but
    // without a date.
    ASSERT_EQ(heard.results.size(), 1u);
    EXPECT_FALSE(heard.results[0].has_value());
}

TEST_F(PickersTest, ScreenOfTheYearMonthSheet)
{
    kit::host::QtTextMetrics::install();  // real fonts for the picture
    VYKDatePickerYM p;
    p.setPickerWithDate(ym("2014-07"), ym("2015-03"), ym("2013-05"), QString());
    // The picture is taken once the sheet has come to rest.
    advance(0.25);
    EXPECT_TRUE(qmxtest::Screens::write(window_, QStringLiteral("bottom-sheet-year-month")));
}

}  // namespace
