/*
 * Runs view and layer animations on the fixture's clock and compares two values of one property:
 * the model value, which a setter changes at once, and the presented value, which follows the
 * running animation. advance() moves the time, and completions write into locals because they are
 * delivered on a turn of the loop, not inside animate(). The tests start with Animator blocks on
 * views, go on to Animation objects added to a layer under a key, and end by painting a layer tree
 * while the painting itself moves the clock.
 */
#include "UiFixture.h"

#include "kit/ui/Animator.h"
#include "kit/ui/LayerRenderer.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/View.h"

#include <cmath>
#include <vector>

using namespace kit::ui;

namespace {

class AnimationTest : public UiTest {};

TEST_F(AnimationTest, BlockSetsTheModelAtOnceAndInterpolatesThePresentation)
{
    View v(QRectF(0, 0, 100, 100));
    std::vector<bool> done;
    Animator::animate(1.0, 0, AnimationCurve::Linear, [&] {
        v.setAlpha(0);
        v.setCenter(QPointF(150, 50));
    }, [&](bool finished) { done.push_back(finished); });
    // The model already holds the end values when animate() returns, while the layer still shows
    // the start.
    EXPECT_DOUBLE_EQ(v.alpha(), 0);
    EXPECT_EQ(v.center(), QPointF(150, 50));
    EXPECT_DOUBLE_EQ(v.layer().presentedOpacity(), 1);
    advance(0.25);
    // A quarter of the way: opacity is 1 - 0.25 = 0.75, and x has gone from 50 towards 150 by 25,
    // to 75.
    EXPECT_NEAR(v.layer().presentedOpacity(), 0.75, 1e-6);
    EXPECT_TRUE(Near(v.layer().presentedPosition(), QPointF(75, 50)));
    EXPECT_TRUE(done.empty());
    advance(0.75);
    EXPECT_EQ(done, std::vector<bool>{true});
    // With the animation gone the presented value falls back to the model, which is already 0, so
    // nothing jumps at the end.
    EXPECT_FALSE(v.layer().hasAnimations());
    EXPECT_DOUBLE_EQ(v.layer().presentedOpacity(), 0);
}

TEST_F(AnimationTest, DelayHoldsTheStartValue)
{
    View v(QRectF(0, 0, 10, 10));
    Animator::animate(1.0, 0.5, AnimationCurve::Linear, [&] { v.setAlpha(0); });
    advance(0.4);
    EXPECT_DOUBLE_EQ(v.layer().presentedOpacity(), 1);
    // The clock is now at 1.0, of which 0.5 was delay, so the fade is half done.
    advance(0.6);
    EXPECT_NEAR(v.layer().presentedOpacity(), 0.5, 1e-6);
}

TEST_F(AnimationTest, EaseCurvesKeepTheirEndsAndBendTheMiddle)
{
    EXPECT_NEAR(Animation::applyCurve(AnimationCurve::EaseIn, 0), 0, 1e-6);
    EXPECT_NEAR(Animation::applyCurve(AnimationCurve::EaseIn, 1), 1, 1e-6);
    // At half time ease-in is still short of the middle and ease-out is past it, so two curves
    // mixed up in applyCurve would show here.
    EXPECT_LT(Animation::applyCurve(AnimationCurve::EaseIn, 0.5), 0.5);
    EXPECT_GT(Animation::applyCurve(AnimationCurve::EaseOut, 0.5), 0.5);
    EXPECT_NEAR(Animation::applyCurve(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-6);
}

TEST_F(AnimationTest, AReplacedAnimationCompletesWithFalseAndTheNewOneStartsFromWhatIsShown)
{
    View v(QRectF(0, 0, 10, 10));
    std::vector<std::pair<int, bool>> done;
    Animator::animate(1.0, 0, AnimationCurve::Linear, [&] { v.setAlpha(0); }, [&](bool f) { done.push_back({1, f}); });
    advance(0.5);
    // The model is 0 at this point but 0.5 is shown. The new animation has to start from 0.5, or
    // the view would flash to transparent first.
    Animator::animate(1.0, 0, AnimationCurve::Linear, [&] { v.setAlpha(1); }, [&](bool f) { done.push_back({2, f}); });
    EXPECT_NEAR(v.layer().presentedOpacity(), 0.5, 1e-6);
    advance(0);  // the replaced one reports on the next turn, not inside animate()
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], std::make_pair(1, false));
    advance(0.5);
    // Halfway from 0.5 to 1 is 0.75.
    EXPECT_NEAR(v.layer().presentedOpacity(), 0.75, 1e-6);
    advance(0.5);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1], std::make_pair(2, true));
}

TEST_F(AnimationTest, ABlockWithNothingToAnimateStillCompletesLater)
{
    View v(QRectF(0, 0, 10, 10));
    int calls = 0;
    // Alpha is 1 already, so the block changes nothing. Adding 1 or 100 lets one number show both
    // the count and the flag: 1 means called once, with true.
    Animator::animate(0.3, [&] { v.setAlpha(1); }, [&](bool f) { calls += f ? 1 : 100; });
    EXPECT_EQ(calls, 0);
    advance(0.3);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationTest, ChangesOutsideABlockOrOnFreeLayersAreImmediate)
{
    View v(QRectF(0, 0, 10, 10));
    v.setAlpha(0.2);
    EXPECT_FALSE(v.layer().hasAnimations());
    // This layer belongs to no view, and a block leaves such a layer alone.
    auto free = std::make_shared<Layer>();
    Animator::animate(1, [&] { free->setOpacity(0); });
    EXPECT_FALSE(free->hasAnimations());
    // The inner call suspends the block around it, so this real change from 0.2 to 1 is applied
    // without an animation.
    Animator::animate(1, [&] { Animator::performWithoutAnimation([&] { v.setAlpha(1); }); });
    EXPECT_FALSE(v.layer().hasAnimations());
}

TEST_F(AnimationTest, DestroyingAnAnimatedViewDropsItsCompletion)
{
    int calls = 0;
    {
        View v(QRectF(0, 0, 10, 10));
        // The counter ignores the flag, so 0 means the completion is dropped altogether, not
        // called with false.
        Animator::animate(1, [&] { v.setAlpha(0); }, [&](bool) { ++calls; });
    }
    advance(2);
    EXPECT_EQ(calls, 0);
}

// --- keyed layer animations ---

TEST_F(AnimationTest, AutoreversingForeverRunsUntilRemovedAndStaysReadable)
{
    Layer l;
    // One leg takes 0.13 seconds and autoreverse adds the way back, so the angle returns to -0.03
    // every 0.26 seconds.
    Animation a = Animation::basic(QStringLiteral("transform.rotation.z"), -0.03, 0.03, 0.13);
    a.autoreverses = true;
    a.repeatCount = Animation::kRepeatForever;
    a.removedOnCompletion = false;
    l.addAnimation(a, QStringLiteral("shake"));
    ASSERT_NE(l.animationForKey(QStringLiteral("shake")), nullptr);
    EXPECT_TRUE(l.animationForKey(QStringLiteral("shake"))->autoreverses);
    // For a rotation about z the first row of the matrix holds cosine and sine, from which atan2
    // recovers the angle.
    auto angle = [&] {
        const Transform3D t = l.presentedTransform();
        return std::atan2(t.m[0][1], t.m[0][0]);
    };
    EXPECT_NEAR(angle(), -0.03, 1e-6);
    advance(0.13);
    EXPECT_NEAR(angle(), 0.03, 1e-6);
    advance(0.13);
    EXPECT_NEAR(angle(), -0.03, 1e-6);
    advance(100.065);
    // Checks only that the angle is still within its swing of 0.03 after hundreds of cycles, not
    // where in the cycle it is.
    EXPECT_NEAR(std::abs(angle()), 0.0, 0.031);
    EXPECT_TRUE(l.hasAnimations());
    l.removeAnimation(QStringLiteral("shake"));
    EXPECT_EQ(l.animationForKey(QStringLiteral("shake")), nullptr);
    // The animation never touched the model transform, so removing it leaves the identity.
    EXPECT_TRUE(l.presentedTransform().isIdentity());
    l.removeAnimation(QStringLiteral("never added"));  // harmless
}

TEST_F(AnimationTest, NotRemovedOnCompletionStaysListedAndFillForwardHoldsTheEnd)
{
    Layer l;
    Animation a = Animation::basic(QStringLiteral("opacity"), 1.0, 0.0, 0.5);
    // The two flags do different jobs: this one keeps the animation listed under its key, and
    // fillForwards keeps its end value shown. The model opacity stays 1 throughout.
    a.removedOnCompletion = false;
    a.fillForwards = true;
    bool finished = false;
    a.completion = [&](bool f) { finished = f; };
    l.addAnimation(a, QStringLiteral("fade"));
    advance(1);
    EXPECT_TRUE(finished);
    EXPECT_NE(l.animationForKey(QStringLiteral("fade")), nullptr);
    EXPECT_DOUBLE_EQ(l.presentedOpacity(), 0);
    EXPECT_DOUBLE_EQ(l.opacity(), 1);

    // With the default flags the animation leaves the list once its time is over.
    Animation b = Animation::basic(QStringLiteral("opacity"), 1.0, 0.0, 0.5);
    l.addAnimation(b, QStringLiteral("plain"));
    advance(1);
    EXPECT_EQ(l.animationForKey(QStringLiteral("plain")), nullptr);
}

TEST_F(AnimationTest, GroupChildrenSpanTheGroupAndCombine)
{
    auto ring = std::make_shared<ShapeLayer>();
    // The children have a duration of 0 and take the group's 0.5 seconds instead. After 0.25 the
    // scale is 1 + 1.5 / 2 = 1.75 and the opacity 0.5.
    Animation scale = Animation::basic(QStringLiteral("transform.scale"), 1.0, 2.5, 0);
    Animation fade = Animation::basic(QStringLiteral("opacity"), 1.0, 0.0, 0);
    Animation g = Animation::group({scale, fade}, 0.5);
    bool done = false;
    g.completion = [&](bool f) { done = f; };
    // The model is hidden beforehand, so the ring disappears when the group ends instead of
    // flashing back.
    ring->setOpacity(0);
    ring->addAnimation(g, QString());
    EXPECT_DOUBLE_EQ(ring->presentedOpacity(), 1);
    advance(0.25);
    EXPECT_NEAR(ring->presentedTransform().m[0][0], 1.75, 1e-6);
    EXPECT_NEAR(ring->presentedOpacity(), 0.5, 1e-6);
    advance(0.25);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(ring->presentedOpacity(), 0);
}

TEST_F(AnimationTest, RemovingOneAnimationFromInsideAnotherCompletionIsSafe)
{
    Layer l;
    int calls = 0;
    Animation a = Animation::basic(QStringLiteral("opacity"), 1.0, 0.0, 0.1);
    Animation b = Animation::basic(QStringLiteral("cornerRadius"), 0.0, 5.0, 0.1);
    // Both animations end at the same moment, so this clears the layer's list while the layer is
    // still working through finished animations.
    a.completion = [&](bool) {
        ++calls;
        l.removeAllAnimations();
    };
    // Weights the result: 11 means b finished, 101 that it was cut off, and another sum that a
    // completion was lost or repeated.
    b.completion = [&](bool f) { calls += f ? 10 : 100; };
    l.addAnimation(a, QStringLiteral("a"));
    l.addAnimation(b, QStringLiteral("b"));
    advance(0.2);
    // a finished; b ended either way exactly once.
    EXPECT_TRUE(calls == 11 || calls == 101) << calls;
}

TEST_F(AnimationTest, FadeTransitionReportsProgressAndCompletes)
{
    View v(QRectF(0, 0, 10, 10));
    bool done = false;
    Animator::transition(v, 0.4, [&] { v.setBackgroundColor(Qt::red); }, [&](bool f) { done = f; });
    EXPECT_EQ(v.backgroundColor(), QColor(Qt::red));
    advance(0.2);
    EXPECT_NEAR(v.layer().transitionProgress(), 0.5, 1e-6);
    advance(0.2);
    EXPECT_TRUE(done);
    // A negative progress stands for no transition running.
    EXPECT_LT(v.layer().transitionProgress(), 0);
}

}  // namespace

namespace {

// A layer whose painting takes a tenth of a second of the clock; it notes
// where it is shown when painted.
class SlowLayer : public Layer {
public:
    explicit SlowLayer(kit::core::ManualClock& clock) : clock_(clock) {}
    void drawContent(QPainter&) const override
    {
        // The position is read before the clock moves. A second layer that followed the running
        // clock would see 0.35 seconds and stand at y = 70, not at the 50 of the first.
        shownAt = presentedPosition();
        clock_.advanceWithoutRunning(0.1);
    }
    mutable QPointF shownAt;

private:
    kit::core::ManualClock& clock_;
};

TEST_F(AnimationTest, OnePaintedFrameShowsEveryLayerAtTheSameMoment)
{
    // Two layers moved by the same animation stay together on the picture
    // even when painting the first one takes time.
    Layer root;
    root.setBounds(QRectF(0, 0, 100, 300));
    std::vector<SlowLayer*> moved;
    for (int i = 0; i < 2; ++i) {
        auto layer = std::make_shared<SlowLayer>(clock_.clock());
        layer->setBounds(QRectF(0, 0, 10, 10));
        layer->addAnimation(Animation::basic("position", QPointF(5, 0), QPointF(5, 200), 1.0), "position");
        // The raw pointer is taken before the move; it stays valid because the root then keeps the
        // layer alive.
        moved.push_back(layer.get());
        root.addSublayer(std::move(layer));
    }
    advance(0.25);
    // Rendering is what calls drawContent and fills in shownAt, so it must come before the
    // comparisons.
    EXPECT_FALSE(LayerRenderer::image(root).isNull());
    EXPECT_TRUE(Near(moved[0]->shownAt, moved[1]->shownAt));
    EXPECT_TRUE(Near(moved[0]->shownAt, QPointF(5, 50)));
}

}  // namespace
