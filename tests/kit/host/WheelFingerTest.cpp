/*
 * Sends wheel and touchpad events to a HostWindow and checks that they move a ScrollView as a
 * dragging finger would. Notches without a phase drag the list until a pause on the manual clock
 * lifts the finger; touchpad events move it by pixels and lift it with their end phase. The tests
 * read the list's offset and dragging state, or count a button's taps.
 */
#include "kit/host/HostWindow.h"
#include "kit/host/WheelFinger.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWheelEvent>

using namespace kit::ui;

namespace {

class WheelFingerTest : public ::testing::Test {
protected:
    WheelFingerTest()
    {
        // The application is shared by the whole process, so it is reset before the window becomes
        // key and again on the way out.
        Application::shared().resetForTesting();
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        auto list = std::make_unique<ScrollView>(QRectF(0, 0, 320, 568));
        // With 568 visible of 1200, offsets from 0 to 632 lie inside the content.
        list->setContentSize(QSizeF(320, 1200));
        list_ = window_.rootViewController()->view()->add(std::move(list));
        host_ = std::make_unique<kit::host::HostWindow>(window_);
    }
    ~WheelFingerTest() override
    {
        // The host was built on window_, so it goes first, while window and application still
        // stand.
        host_.reset();
        Application::shared().resetForTesting();
    }
    // An angle of 120 is one notch. The event is delivered before this returns, so a test can read
    // the offset on its next line.
    void wheel(QPoint angle, QPoint pixels = QPoint(), Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        const QPointF p(160, 300);
        QWheelEvent e(p, host_->mapToGlobal(p), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(host_.get(), &e);
    }
    double offset() const { return list_->contentOffset().y(); }

    // Both scopes come before the window and the host, which are thus built under them and
    // destroyed before they end.
    kit::test::ManualClockScope clock_;
    kit::test::DeviceProfileScope profile_;
    Window window_;
    ScrollView* list_ = nullptr;
    std::unique_ptr<kit::host::HostWindow> host_;
};

TEST_F(WheelFingerTest, WheelingPastTheTopDragsBeyondTheEdgeAndSpringsBackAfterAPause)
{
    wheel(QPoint(0, 120));
    wheel(QPoint(0, 120));
    EXPECT_TRUE(list_->isDragging());
    // Beyond the edge the list follows at full length: two notches give exactly two steps, with no
    // damping.
    EXPECT_EQ(offset(), -2 * kit::host::WheelFinger::kPointsPerNotch);
    // The extra 0.01 puts the clock just past the pause; the spring back gets its own second
    // below.
    clock_.advance(kit::host::WheelFinger::kPauseThatLifts + 0.01);
    EXPECT_FALSE(list_->isDragging());
    clock_.advance(1);
    EXPECT_EQ(offset(), 0);
}

TEST_F(WheelFingerTest, WheelingDownScrollsTheContentUp)
{
    wheel(QPoint(0, -120));
    wheel(QPoint(0, -120));
    wheel(QPoint(0, -120));
    EXPECT_EQ(offset(), 3 * kit::host::WheelFinger::kPointsPerNotch);
    clock_.advance(1);
    EXPECT_EQ(offset(), 3 * kit::host::WheelFinger::kPointsPerNotch);  // inside the content: it stays
}

TEST_F(WheelFingerTest, TouchpadStepsMoveByTheirPixelsAndTheEndPhaseLiftsAtOnce)
{
    wheel(QPoint(), QPoint(), Qt::ScrollBegin);
    EXPECT_FALSE(list_->isDragging());  // no finger before the first step
    // The pixels win over the angle: two steps of 25 give -50, although each also carries half a
    // notch.
    wheel(QPoint(0, 60), QPoint(0, 25), Qt::ScrollUpdate);
    wheel(QPoint(0, 60), QPoint(0, 25), Qt::ScrollUpdate);
    EXPECT_EQ(offset(), -50);
    EXPECT_TRUE(list_->isDragging());
    wheel(QPoint(), QPoint(), Qt::ScrollEnd);
    EXPECT_FALSE(list_->isDragging());
}

TEST_F(WheelFingerTest, ARunWithoutStepsNeverTapsWhatIsUnderThePointer)
{
    // The button covers the pointer at (160, 300), so a begin and end taken for a press and
    // release would count as a tap.
    auto* button = list_->add(std::make_unique<Button>(QRectF(100, 280, 120, 40)));
    int taps = 0;
    kit::core::Subscription target = button->addTarget(ControlEvent::TouchUpInside, [&taps](Control&) { ++taps; });
    wheel(QPoint(), QPoint(), Qt::ScrollBegin);
    wheel(QPoint(), QPoint(), Qt::ScrollEnd);
    clock_.advance(1);
    EXPECT_EQ(taps, 0);
}

}  // namespace
