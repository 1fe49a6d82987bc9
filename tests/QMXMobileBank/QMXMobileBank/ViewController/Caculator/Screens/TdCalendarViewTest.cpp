/*
 * Drives the calendar view through touches on a real window and checks what its model and its
 * delegate see afterwards. The fixture puts the calendar 300 points down the window and fixes the
 * month at January 2016, so tap positions map to known days. A tap goes from the window to the
 * view, which changes the model; OK then passes the chosen date to the delegate and removes the
 * view. Removal and the month slide need time, so the tests call advance before looking at the
 * settled layout.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/TdCalendarView.h"
#include "kit/core/DateFormat.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <vector>

using namespace kit::ui;

namespace {

struct RecordingDelegate : CalendarViewDelegate {
    std::vector<QDateTime> dates;
    void getSelectDate(const QDateTime& date) override { dates.push_back(date); }
};

class TdCalendarViewTest : public UiTest {
protected:
    Window window{QRectF(0, 0, 320, 568)};
    TdCalendarView* calendar = nullptr;
    RecordingDelegate delegate;

    TdCalendarViewTest()
    {
        window.setRootViewController(std::make_unique<ViewController>());
        window.makeKeyAndVisible();
        calendar = window.rootViewController()->view()->add(std::make_unique<TdCalendarView>(QRectF(0, 300, 320, 240)));
        calendar->setCalendarViewDelegate(&delegate);
        calendar->model().setCurrentMonth(2016, 1);
        window.layoutIfNeededTree();
    }
    // A point of the calendar in window coordinates.
    static QPointF at(double x, double y) { return QPointF(x, 300 + y); }
};

TEST_F(TdCalendarViewTest, ATapOnADayChoosesItAndOkHandsItOverAndCloses)
{
    kit::test::TouchDriver touch(window);
    // Cells are 45 points wide and the week starts on Monday, so x 190 falls in column 4, Friday.
    // y 70 lies in the first row, which starts at 60.
    touch.tap(at(190, 70));  // 1 January 2016 is a Friday
    ASSERT_TRUE(calendar->model().hasSelection());
    EXPECT_EQ(calendar->model().currentSelectDate().day, 1);
    touch.tap(*calendar->okButton());
    ASSERT_EQ(delegate.dates.size(), 1u);
    EXPECT_EQ(delegate.dates[0], kit::core::Calendar::fromGregorian(2016, 1, 1, 0, 0, 0).value());
    advance(0.1);
    EXPECT_EQ(window.rootViewController()->view()->subviewCount(), 0u);
}

TEST_F(TdCalendarViewTest, AnEmptyCellChoosesNothing)
{
    kit::test::TouchDriver touch(window);
    // Column 0 of the first row is a Monday, four cells before the 1st, so the tap hits the grid
    // but no day.
    touch.tap(at(10, 70));
    EXPECT_FALSE(calendar->model().hasSelection());
}

TEST_F(TdCalendarViewTest, ArrowsSlideToTheNeighbouringMonthAndSettleInPlace)
{
    kit::test::TouchDriver touch(window);
    touch.tap(at(190, 70));
    touch.tap(at(10, 20));
    EXPECT_EQ(calendar->model().year(), 2015);
    EXPECT_EQ(calendar->model().month(), 12);
    // Stepping the month drops the chosen day at once, before the slide has finished.
    EXPECT_FALSE(calendar->model().hasSelection());
    advance(0.6);
    EXPECT_TRUE(Near(calendar->frame(), QRectF(0, 300, 320, 240)));
    touch.tap(at(310, 20));
    advance(0.6);
    EXPECT_EQ(calendar->model().year(), 2016);
    EXPECT_EQ(calendar->model().month(), 1);
}

// The inner block ends the delegate's life before OK is touched, so the calendar has to notice
// that by itself; nobody resets the delegate to null.
TEST_F(TdCalendarViewTest, ADelegateThatWentAwayIsNotTold)
{
    {
        RecordingDelegate gone;
        calendar->setCalendarViewDelegate(&gone);
    }
    calendar->touchAtOK();
    EXPECT_TRUE(delegate.dates.empty());
}

TEST_F(TdCalendarViewTest, Screenshot)
{
    kit::host::QtTextMetrics::install();
    kit::test::TouchDriver touch(window);
    // Column 2, row 2 is Wednesday 13 January, so the picture shows a chosen day.
    touch.tap(at(100, 120));
    // Laid out again with the host's fonts.
    calendar->okButton()->setNeedsLayout();
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*calendar, QStringLiteral("caculator-calendar")));
}

}  // namespace
