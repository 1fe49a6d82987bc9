/*
 * Checks when a window reports that it needs repainting, how large an area it reports and when it
 * keeps frames coming. Each test changes a view, layer or animation in a small prebuilt tree, then
 * reads the window's wake count, dirty area or frame state. A window wakes its handler on going
 * from clean to dirty and stays quiet until the dirty area is taken, so a test that makes a
 * preparatory change must settle before the change it measures. A second, identical window shows
 * that changes do not leak between windows.
 */
#include "UiFixture.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Label.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <QPainterPath>

#include <functional>
#include <memory>

using namespace kit::ui;

namespace {

// A window with a display handler that counts how often it is woken.
struct Watched {
    Watched() : window(QRectF(0, 0, 320, 568))
    {
        window.setDisplayHandler([this] { ++wakes; });
        auto panel = std::make_unique<View>(QRectF(100, 100, 200, 200));
        auto inner = std::make_unique<Label>(QRectF(10, 20, 30, 40));
        label = panel->add(std::move(inner));
        // The constructor's local panel hides the member and is empty after the move, so the lines
        // that follow must go through this->panel.
        this->panel = window.add(std::move(panel));
        auto shape = std::make_shared<ShapeLayer>();
        label->layer().addSublayer(shape);
        this->shape = shape.get();
        auto mask = std::make_shared<ShapeLayer>();
        this->panel->layer().setMask(mask);
        this->mask = mask.get();
        // Building the tree marks the window too; settling here lets each test start clean with a
        // count of zero.
        settle();
    }
    // What the host does after a paint.
    void settle()
    {
        window.layoutIfNeededTree();
        window.takeDirtyRect();
        wakes = 0;
    }
    Window window;
    View* panel = nullptr;
    Label* label = nullptr;
    ShapeLayer* shape = nullptr;
    ShapeLayer* mask = nullptr;
    int wakes = 0;
};

class DisplayTest : public UiTest {
protected:
    Watched a_;
    Watched b_;
};

struct ChangeCase {
    const char* name;
    std::function<void(Watched&)> change;
};

TEST_F(DisplayTest, EveryKindOfChangeWakesItsOwnWindowOnceAndNeverTheOther)
{
    const ChangeCase cases[] = {
        {"background", [](Watched& w) { w.label->setBackgroundColor(Qt::red); }},
        {"border", [](Watched& w) { w.label->layer().setBorderWidth(2); }},
        {"frame", [](Watched& w) { w.label->setFrame(QRectF(0, 0, 50, 50)); }},
        {"alpha", [](Watched& w) { w.panel->setAlpha(0.5); }},
        {"hidden", [](Watched& w) { w.label->setHidden(true); }},
        {"contents", [](Watched& w) { w.label->layer().setContents(Image::filled(QSizeF(4, 4), Qt::blue)); }},
        {"text", [](Watched& w) { w.label->setText(QStringLiteral("余额")); }},
        {"own drawing", [](Watched& w) { w.label->setNeedsDisplay(); }},
        {"layout asked", [](Watched& w) { w.panel->setNeedsLayout(); }},
        {"free sublayer", [](Watched& w) {
             QPainterPath p;
             p.addEllipse(QRectF(0, 0, 5, 5));
             w.shape->setPath(p);
         }},
        {"mask", [](Watched& w) {
             QPainterPath p;
             p.addRect(QRectF(0, 0, 50, 50));
             w.mask->setPath(p);
         }},
        {"subview added", [](Watched& w) { w.panel->addSubview(std::make_unique<View>(QRectF(0, 0, 5, 5))); }},
        {"subview removed", [](Watched& w) { w.label->removeFromSuperview(); }},
        {"subviews reordered", [](Watched& w) {
             w.panel->addSubview(std::make_unique<View>(QRectF(0, 0, 5, 5)));
             // Adding the second subview already wakes the window. Settling in between leaves only
             // the exchange to be counted.
             w.settle();
             w.panel->exchangeSubviews(0, 1);
         }},
        {"animation added", [](Watched& w) {
             // Starting the animation and changing the centre must together give one wake, not
             // two.
             Animator::animate(1.0, [&] { w.panel->setCenter(QPointF(10, 10)); });
         }},
        {"focus", [](Watched& w) { w.window.setFirstResponder(w.label); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case, as a window left dirty by the previous case would not wake
        // again.
        Watched a, b;
        c.change(a);
        EXPECT_EQ(a.wakes, 1);
        EXPECT_TRUE(a.window.needsDisplay());
        EXPECT_EQ(b.wakes, 0);
        EXPECT_FALSE(b.window.needsDisplay());
    }
}

TEST_F(DisplayTest, ManyChangesWakeTheWindowOnceAndWidenTheDirtyArea)
{
    a_.label->setBackgroundColor(Qt::red);
    a_.label->layer().setCornerRadius(3);
    a_.panel->setBackgroundColor(Qt::green);
    a_.label->setText(QStringLiteral("转账"));
    EXPECT_EQ(a_.wakes, 1);
    // The panel contains the label, so their two places joined would be only 200 by 200 points;
    // the expected area is the full 320 by 568.
    EXPECT_EQ(a_.window.dirtyRect(), a_.window.bounds());
}

TEST_F(DisplayTest, AnOwnAreaChangeMarksOnlyThatAreaInWindowPoints)
{
    struct Case {
        const char* name;
        std::function<void(Watched&)> place;
        // Nested: panel origin (100, 100) plus label origin (10, 20) gives (110, 120). Scrolling
        // the panel's bounds by 50 lifts that to y 70. Doubling keeps the centre (125, 140), so 60
        // by 80 starts at (95, 100).
        QRectF shown;  // where the label is, in the window
    };
    const Case cases[] = {
        {"nested", [](Watched&) {}, QRectF(110, 120, 30, 40)},
        {"scrolled", [](Watched& w) { w.panel->setBounds(QRectF(0, 50, 200, 200)); }, QRectF(110, 70, 30, 40)},
        {"scaled", [](Watched& w) { w.label->setTransform(QTransform::fromScale(2, 2)); }, QRectF(95, 100, 60, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        c.place(w);
        // Placing the label dirties the window as well; without this the area would include more
        // than the background change.
        w.settle();
        w.label->setBackgroundColor(Qt::red);
        const QRectF dirty = w.window.dirtyRect();
        // The shadow's place just above and an antialiasing pixel around count too.
        EXPECT_TRUE(dirty.contains(c.shown)) << dirty.x() << " " << dirty.y() << " " << dirty.width() << " "
                                             << dirty.height();
        EXPECT_LE(dirty.width(), c.shown.width() + 2);
        // The shadow allowance grows with the label: 40 points high permits 40 + 2 + 3 = 45, and
        // 80 permits 80 + 2 + 6 = 88.
        EXPECT_LE(dirty.height(), c.shown.height() + 2 + 3 * c.shown.height() / 40);
    }
}

TEST_F(DisplayTest, AChangeOutsideTheWindowsBoundsAsksForNothing)
{
    // The window is 320 points wide, so a panel starting at x 400 lies wholly to its right, and
    // the label with it.
    a_.panel->setFrame(QRectF(400, 100, 200, 200));
    // Moving the panel away uncovers its old place, which does need a repaint; that mark is
    // cleared before the measured change.
    a_.settle();
    a_.label->setBackgroundColor(Qt::red);
    EXPECT_EQ(a_.wakes, 0);
    EXPECT_FALSE(a_.window.needsDisplay());
}

TEST_F(DisplayTest, ADetachedSubtreeTellsNobody)
{
    // Holding the returned pointer keeps the detached label alive for the changes below. The
    // removal itself marks the window, hence the settle that follows.
    std::unique_ptr<View> gone = a_.label->removeFromSuperview();
    a_.settle();
    gone->setBackgroundColor(Qt::red);
    gone->setFrame(QRectF(0, 0, 80, 80));
    gone->addSubview(std::make_unique<View>());
    Animator::animate(1.0, [&] { gone->setAlpha(0); });
    // Runs past the one-second animation, so its steps and its end are both covered.
    advance(2);
    EXPECT_EQ(a_.wakes, 0);
    EXPECT_FALSE(a_.window.needsDisplay());
    EXPECT_FALSE(b_.window.needsDisplay());
}

TEST_F(DisplayTest, AViewOrALayerMovedToAnotherWindowRepaintsBoth)
{
    std::unique_ptr<View> moving = a_.label->removeFromSuperview();
    b_.panel->addSubview(std::move(moving));
    EXPECT_EQ(a_.wakes, 1);
    EXPECT_EQ(b_.wakes, 1);
    a_.settle();
    b_.settle();
    // A free layer moves in one step.
    b_.panel->layer().addSublayer(b_.shape->shared_from_this());
    // The shape came from a layer in this same window, so that move marked it. Clearing it leaves
    // the next move as the sole cause of both wakes.
    b_.settle();
    // No explicit removal comes first: adding the layer to a new parent must also take it from the
    // old one and mark the window it leaves.
    a_.panel->layer().addSublayer(b_.shape->shared_from_this());
    EXPECT_EQ(a_.wakes, 1);
    EXPECT_EQ(b_.wakes, 1);
}

TEST_F(DisplayTest, APaintedWindowAsksForNothingMoreWhileNothingChanges)
{
    a_.label->setBackgroundColor(Qt::red);
    a_.settle();
    advance(5);
    EXPECT_EQ(a_.wakes, 0);
    EXPECT_FALSE(a_.window.needsDisplay());
    EXPECT_FALSE(a_.window.isRunningFrames());
    a_.label->setBackgroundColor(Qt::blue);
    // Shows that the silence above came from nothing changing and not from a handler that had
    // stopped working.
    EXPECT_EQ(a_.wakes, 1);
}

TEST_F(DisplayTest, AnAnimationKeepsFramesComingUntilItEnds)
{
    Animator::animate(0.5, 0, AnimationCurve::Linear, [&] { a_.panel->setAlpha(0); });
    EXPECT_TRUE(a_.window.isRunningFrames());
    EXPECT_FALSE(b_.window.isRunningFrames());
    int frames = 0;
    for (int i = 0; i < 30; ++i) {
        // Clearing before each step means needsDisplay can be true only if that very frame marked
        // the window. Without it, one early mark would count for all 30.
        a_.settle();
        advance(Window::kFrameInterval);
        frames += a_.window.needsDisplay();
    }
    EXPECT_EQ(frames, 30);  // every frame of the half second
    a_.settle();
    advance(0.1);  // the end, and a frame that finds nothing running
    EXPECT_FALSE(a_.window.isRunningFrames());
    a_.settle();
    advance(5);
    EXPECT_EQ(a_.wakes, 0);
    EXPECT_FALSE(b_.window.needsDisplay());
}

TEST_F(DisplayTest, AnAnimationThatHoldsItsEndValueStopsTheFramesAtItsEnd)
{
    Animation fade = Animation::basic(QStringLiteral("opacity"), 1.0, 0.0, 0.5);
    fade.fillForwards = true;
    // Together with fillForwards this leaves the finished animation attached to its layer, so
    // frames must stop by its end time and not by its removal.
    fade.removedOnCompletion = false;
    a_.panel->layer().addAnimation(fade, QStringLiteral("fade"));
    advance(1);
    // Without this the last check could pass merely because the animation had been removed.
    ASSERT_TRUE(a_.panel->layer().animationForKey(QStringLiteral("fade")));
    EXPECT_FALSE(a_.window.isRunningFrames());
}

TEST_F(DisplayTest, ASubtreeThatJoinsWhileAnimatingBringsItsFrames)
{
    auto card = std::make_unique<View>(QRectF(0, 0, 50, 50));
    auto* dot = card->add(std::make_unique<View>(QRectF(0, 0, 5, 5)));
    // The animation starts while the card is in no window, and on a view below the card, so
    // joining must look through the whole subtree for running animations.
    Animator::animate(1.0, [&] { dot->setAlpha(0); });
    EXPECT_FALSE(a_.window.isRunningFrames());
    a_.panel->addSubview(std::move(card));
    EXPECT_TRUE(a_.window.isRunningFrames());
}

TEST_F(DisplayTest, AHandlerInstalledOnADirtyWindowHearsAtOnce)
{
    // With no handler the next change marks the window unheard, and installing one must then
    // report the waiting mark.
    a_.window.setDisplayHandler(nullptr);
    a_.label->setBackgroundColor(Qt::red);
    int told = 0;
    a_.window.setDisplayHandler([&] { ++told; });
    EXPECT_EQ(told, 1);
    a_.label->setBackgroundColor(Qt::blue);
    EXPECT_EQ(told, 1);  // still dirty: the area only widens
}

TEST_F(DisplayTest, FramesRunOnlyWhileSomeoneListens)
{
    a_.window.setDisplayHandler(nullptr);
    Animator::animate(1.0, [&] { a_.panel->setAlpha(0); });
    EXPECT_FALSE(a_.window.isRunningFrames());
    // An empty handler is enough: having one installed is what lets frames run, and the animation
    // already under way starts them at once.
    a_.window.setDisplayHandler([] {});
    EXPECT_TRUE(a_.window.isRunningFrames());
    a_.window.setDisplayHandler(nullptr);
    EXPECT_FALSE(a_.window.isRunningFrames());
}

}  // namespace
