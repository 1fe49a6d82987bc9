/*
 * Feeds Qt mouse and wheel events to a host window and checks that they pull a list far enough to
 * refresh it. The events go through HostWindow to the kit window, which scrolls the list; its pull
 * header then calls the handler that counts in refreshes_. A mouse drag ends with the button's
 * release, but a wheel has no release, so a pause in the wheeling stands for it.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

using namespace kit::ui;
using Pull = UIScrollViewTZRPullToRefresh;

namespace {

// The desktop's mouse and wheel pull a list down as a finger would.
class PullToRefreshHostTest : public UiTest {
protected:
    PullToRefreshHostTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        auto list = std::make_unique<ScrollView>(QRectF(0, 0, 320, 568));
        list->setContentSize(QSizeF(320, 1200));
        list_ = window_.rootViewController()->view()->add(std::move(list));
        Pull::setPullToRefreshHandler(*list_, [this] { ++refreshes_; });
        host_ = std::make_unique<kit::host::HostWindow>(window_);
        host_->tick();
    }
    // The host works on window_, so it goes first, while the window and the fixture's base still
    // exist.
    ~PullToRefreshHostTest() override { host_.reset(); }

    void mouse(QEvent::Type type, QPointF p)
    {
        // Qt's rule for mouse events: a move has no button of its own but reports the one held,
        // and a release no longer counts its button as held.
        QMouseEvent e(type, p, host_->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host_.get(), &e);
    }
    void wheelNotch(QPointF p)
    {
        // An angle delta of 120 is one notch of a common wheel; upwards is positive and pulls the
        // content down.
        QWheelEvent e(p, host_->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host_.get(), &e);
    }

    Window window_;
    ScrollView* list_ = nullptr;
    int refreshes_ = 0;
    std::unique_ptr<kit::host::HostWindow> host_;
};

TEST_F(PullToRefreshHostTest, DraggingWithTheMouseRefreshes)
{
    mouse(QEvent::MouseButtonPress, QPointF(160, 200));
    mouse(QEvent::MouseMove, QPointF(160, 230));
    mouse(QEvent::MouseMove, QPointF(160, 290));
    // The mouse went from 200 to 290, so the list is pulled 90 points past its top, beyond the 60
    // that a refresh needs.
    EXPECT_EQ(list_->contentOffset().y(), -90);
    EXPECT_EQ(Pull::pullToRefreshView(*list_)->state(), TZRPullToRefresh::State::Release);
    mouse(QEvent::MouseButtonRelease, QPointF(160, 290));
    advance(0.1);
    EXPECT_EQ(refreshes_, 1);
    // The list does not spring back to 0 but rests with the 60-point header in view while loading.
    EXPECT_EQ(list_->contentOffset().y(), -60);
}

TEST_F(PullToRefreshHostTest, WheelingPastTheTopAndPausingRefreshes)
{
    for (int i = 0; i < 2; ++i)
        wheelNotch(QPointF(160, 200));
    EXPECT_TRUE(list_->isDragging());
    // Each notch pulls 40 points, so two pass the threshold of 60.
    EXPECT_EQ(list_->contentOffset().y(), -80);
    advance(0.1);
    EXPECT_EQ(refreshes_, 0);  // the finger is still down
    // With the 0.1 before, 0.3 has passed since the last notch; the pause now counts as lifting
    // the finger, and that starts the refresh.
    advance(0.2);
    EXPECT_FALSE(list_->isDragging());
    EXPECT_EQ(refreshes_, 1);
    EXPECT_EQ(list_->contentOffset().y(), -60);
}

}  // namespace
