/*
 * Drives the wobble, slide-out and ripple effects and the CircleButton on a 320 x 568 window,
 * using the fixture's advance() to move animation time forward. Many checks separate the model
 * value, which takes its final state at once, from the presented value, which follows the
 * animation. Views handed to the window belong to it, so tests whose effect removes a view watch
 * it through a weak handle. CircleButtonTest adds a laid-out button and counts the rings it sends
 * into the window's layer.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Animation/CircleButton.h"
#include "QMXLibrary/Animation/QMXAnimation.h"
#include "QMXLibrary/Animation/QMX_YRTAnimation.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/Window.h"

#include <cmath>

using namespace kit::ui;
using kit::test::TouchDriver;

namespace {

class EffectsTest : public UiTest {
protected:
    Window window_{QRectF(0, 0, 320, 568)};
};

TEST_F(EffectsTest, WobbleRunsUntilEnded)
{
    View* v = window_.addSubview(std::make_unique<View>(QRectF(10, 10, 50, 50)));
    QMXAnimation::endedAntimation3DAtView(*v);  // never wobbled: nothing changes
    EXPECT_FALSE(v->layer().hasAnimations());
    QMXAnimation::startAntimation3DAtView(*v);
    const Animation* a = v->layer().animationForKey(QStringLiteral("shakeAnimation"));
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->duration, 0.13);
    EXPECT_TRUE(a->autoreverses);
    EXPECT_TRUE(a->repeatsForever());
    EXPECT_FALSE(a->removedOnCompletion);
    // Reads the rotation from the presented matrix, because the wobble swings what is shown
    // between -0.03 and 0.03 radians.
    auto angle = [&] {
        const Transform3D t = v->layer().presentedTransform();
        return std::atan2(t.m[0][1], t.m[0][0]);
    };
    EXPECT_NEAR(angle(), -0.03, 1e-6);
    advance(0.13);
    EXPECT_NEAR(angle(), 0.03, 1e-5);
    advance(3600);
    EXPECT_TRUE(v->layer().hasAnimations());
    QMXAnimation::endedAntimation3DAtView(*v);
    EXPECT_FALSE(v->layer().hasAnimations());
    EXPECT_TRUE(v->layer().presentedTransform().isIdentity());
}

TEST_F(EffectsTest, MoveAnimationSlidesBelowTheScreenAndRemoves)
{
    View* v = window_.addSubview(std::make_unique<View>(QRectF(0, 300, 320, 200)));
    // The raw pointer dangles once the effect has removed the view, so the end of its life is read
    // from this handle.
    auto weak = v->weak();
    QMX_YRTAnimation::moveAnimation(*v, 0.2, 1.0);
    // The frame jumps to its end position at once, 40 below the window's bottom edge at 568,
    // although the view stays in the window until the duration is over.
    EXPECT_DOUBLE_EQ(v->frame().y(), 608);
    EXPECT_DOUBLE_EQ(v->alpha(), 1);  // the alpha argument is not used
    advance(0.5);
    EXPECT_TRUE(weak);
    advance(0.5);
    EXPECT_FALSE(weak);
}

TEST_F(EffectsTest, RippleFadesToTheAlphaAndRemoves)
{
    View* v = window_.addSubview(std::make_unique<View>(QRectF(0, 300, 320, 200)));
    auto weak = v->weak();
    QMX_YRTAnimation::rippleEffectAnimation(*v, 0.3, 0.6);
    // The key is matched as written, including the "s" and the space.
    EXPECT_NE(v->layer().animationForKey(QStringLiteral("s rippleEffect")), nullptr);
    EXPECT_DOUBLE_EQ(v->alpha(), 0.3);
    advance(0.6);
    EXPECT_FALSE(weak);
}

TEST_F(EffectsTest, AViewRemovedEarlyIsLeftAlone)
{
    auto owned = std::make_unique<View>(QRectF(0, 300, 320, 200));
    View* v = window_.addSubview(std::move(owned));
    QMX_YRTAnimation::moveAnimation(*v, 1, 1.0);
    // Ownership moves to mine, so the view outlives the running animation; when the time is up,
    // the effect must cope with a view that has no superview any more.
    auto mine = v->removeFromSuperview();  // someone else took it
    advance(2);
    EXPECT_EQ(mine->superview(), nullptr);
}

class CircleButtonTest : public EffectsTest {
protected:
    CircleButtonTest()
    {
        // The window owns the button; button_ stays usable because window_, a base class member,
        // outlives the test body.
        button_ = static_cast<CircleButton*>(window_.addSubview(std::make_unique<CircleButton>(QRectF(100, 100, 60, 40))));
        // Lays out now, so that the mask, highlight view and shading bands have their frames
        // before a test reads them.
        button_->layoutIfNeeded();
    }
    // Rings are ShapeLayers placed beside the button in its superview's layer. The button's own
    // mask is a ShapeLayer too, but it hangs on the button's layer and is not counted.
    std::size_t ringCount() const
    {
        std::size_t n = 0;
        for (const auto& l : window_.layer().sublayers())
            n += dynamic_cast<ShapeLayer*>(l.get()) != nullptr;
        return n;
    }
    CircleButton* button_ = nullptr;
};

TEST_F(CircleButtonTest, StartsWithItsDefaultsAndAnEllipticMask)
{
    EXPECT_EQ(button_->borderColor(), QColor(Qt::white));
    EXPECT_TRUE(button_->animateTap());
    EXPECT_FALSE(button_->displayShading());
    EXPECT_DOUBLE_EQ(button_->highLightView()->alpha(), 0);
    // Half of the 40 height. The shading bands below are a quarter of it, 10 each, so the bottom
    // one starts at 30.
    EXPECT_DOUBLE_EQ(button_->layer().cornerRadius(), 20);
    auto* mask = dynamic_cast<ShapeLayer*>(button_->layer().mask().get());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->bounds(), QRectF(0, 0, 60, 40));
    EXPECT_EQ(mask->path().boundingRect(), QRectF(0, 0, 60, 40));
    EXPECT_EQ(mask->position(), QPointF(30, 20));
    // The rim is drawn at 0.7 opacity when idle, while borderColor() still reports the plain
    // white.
    EXPECT_NEAR(button_->layer().borderColor().alphaF(), 0.7, 1e-3);
    EXPECT_EQ(button_->highLightView()->frame(), QRectF(0, 0, 60, 40));
    EXPECT_EQ(button_->gradientLayerTop().frame(), QRectF(0, 0, 60, 10));
    EXPECT_EQ(button_->gradientLayerBottom().frame(), QRectF(0, 30, 60, 10));
}

TEST_F(CircleButtonTest, ShadingBandsAreAddedOnceAndRemovedTogether)
{
    auto count = [&] {
        return std::count_if(button_->layer().sublayers().begin(), button_->layer().sublayers().end(),
                             [](const auto& l) { return dynamic_cast<GradientLayer*>(l.get()) != nullptr; });
    };
    button_->setDisplayShading(true);
    // The second call must add nothing: two bands, not four.
    button_->setDisplayShading(true);
    EXPECT_EQ(count(), 2);
    button_->setDisplayShading(false);
    EXPECT_EQ(count(), 0);
}

TEST_F(CircleButtonTest, TouchFlashesAndSendsARingThatGoesAway)
{
    TouchDriver touch(window_);
    // This is the button's centre: 100 + 60 / 2 and 100 + 40 / 2.
    touch.down(QPointF(130, 120));
    EXPECT_NEAR(button_->layer().borderColor().alphaF(), 1.0, 1e-3);
    EXPECT_FALSE(button_->isHighlighted());  // the button's own state is not changed
    EXPECT_DOUBLE_EQ(button_->highLightView()->alpha(), 0);  // model: animating back to 0
    EXPECT_NEAR(button_->highLightView()->layer().presentedOpacity(), 1, 1e-6);
    EXPECT_EQ(ringCount(), 1u);
    touch.up(QPointF(130, 120));
    EXPECT_NEAR(button_->layer().borderColor().alphaF(), 0.7, 1e-3);
    advance(CircleButton::kRingTapDuration);
    EXPECT_EQ(ringCount(), 0u);  // each ring leaves when its animation ends
    // The taps follow each other without time passing, so their animations overlap, and still no
    // ring may be left behind.
    for (int i = 0; i < 5; ++i)
        touch.tap(QPointF(130, 120));
    advance(1);
    EXPECT_EQ(ringCount(), 0u);
}

TEST_F(CircleButtonTest, WithoutAnimateTapTouchingChangesOnlyTheRim)
{
    button_->setAnimateTap(false);
    TouchDriver(window_).down(QPointF(130, 120));
    EXPECT_NEAR(button_->layer().borderColor().alphaF(), 1.0, 1e-3);
    EXPECT_EQ(ringCount(), 0u);
    EXPECT_FALSE(button_->highLightView()->layer().hasAnimations());
    button_->blink();  // the ring comes whatever animateTap says
    EXPECT_EQ(ringCount(), 1u);
    advance(CircleButton::kRingBlinkDuration);
    EXPECT_EQ(ringCount(), 0u);
}

TEST_F(CircleButtonTest, RingWithoutSuperviewIsNotSent)
{
    CircleButton loose(QRectF(0, 0, 40, 40));
    loose.blink();
    loose.triggerAnimateTap();
    EXPECT_TRUE(loose.layer().sublayers().size() >= 1u);  // only its own views' layers
    // Lets time pass while loose still exists, so that anything the two calls started runs against
    // a live button.
    advance(1);
}

TEST_F(CircleButtonTest, AnimatedImageChangeFadesInThenBecomesTheNormalImage)
{
    const Image img = Image::filled(QSizeF(10, 10), Qt::red);
    // The button has subviews of its own, so the temporary one that carries the fade is counted
    // relative to this number.
    const std::size_t before = button_->subviewCount();
    button_->setImage(img, true);
    // Until the fade ends the normal state keeps its old, empty image; the selected and
    // highlighted states switch at once.
    EXPECT_TRUE(button_->imageForState(ControlState::Normal).isNull());
    EXPECT_EQ(button_->imageForState(ControlState::Selected), img);
    EXPECT_EQ(button_->imageForState(ControlState::Highlighted), img);
    EXPECT_EQ(button_->subviewCount(), before + 1);
    advance(0.3);
    EXPECT_EQ(button_->imageForState(ControlState::Normal), img);
    EXPECT_EQ(button_->subviewCount(), before);
    button_->setImage(Image::filled(QSizeF(5, 5), Qt::blue), false);
    EXPECT_EQ(button_->imageForState(ControlState::Normal).size(), QSizeF(5, 5));
}

}  // namespace
