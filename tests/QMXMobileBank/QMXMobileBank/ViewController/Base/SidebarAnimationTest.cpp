/*
 * Checks where the two drag styles leave a content view and a side bar, and when they report
 * completion. The fixture puts both views in one container, looks a style up by name and stores
 * the completion's flag in one shared optional. A move without animation has completed when the
 * call returns, while an animated one ends only after the manual clock has passed its duration.
 * Further tests cover the base style, which refuses to move anything, and the static resets that
 * restore stacking and geometry.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarAnimation.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarPerspectiveAnimation.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarSlideAnimation.h"
#include "kit/ui/View.h"

#include <optional>

using namespace kit::ui;

namespace {

// A container 320 wide with a side bar behind the content.
class SidebarAnimationTest : public UiTest {
protected:
    View container{QRectF(0, 0, 320, 568)};
    // The container takes ownership and these pointers only refer into it. The side bar is added
    // first, so it has index 0 and the content lies over it.
    View* sidebar = container.add(std::make_unique<View>(QRectF(0, 0, 320, 568)));
    View* content = container.add(std::make_unique<View>(QRectF(0, 0, 320, 568)));
    // Empty means that no completion has run, which differs from one that ran with false. Tests
    // that run two moves reset it in between.
    std::optional<bool> finished;
    SidebarAnimation::Completion record()
    {
        return [this](bool f) { finished = f; };
    }
    // named() gives null for an unknown name and the result is dereferenced here, so pass only the
    // two known styles.
    static const SidebarAnimation& style(const char* name) { return *SidebarAnimation::named(QString::fromLatin1(name)); }
};

struct OffsetCase {
    double offsetPart;  // of the container's width
    double scale;
    double shift;  // of the container's width
};

class PerspectiveOffsetTest : public SidebarAnimationTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(PerspectiveOffsetTest, TheContentMovesNineTenthsAndTheSideBarGrowsFromSixTenths)
{
    const OffsetCase c = GetParam();
    ASSERT_TRUE(style("SidebarPerspectiveAnimation")
                    .animateContentViewWithOffset(content, sidebar, 1, c.offsetPart * 320, false, 0.2, record()));
    ASSERT_EQ(finished, std::optional<bool>(true));  // at once when not animated
    const Transform3D t = content->layer().transform();
    EXPECT_NEAR(t.m[3][0], c.shift * 320, 1e-9);
    // The expected term is divided in float and then widened; the same division in double gives a
    // slightly different value and would fail this comparison.
    EXPECT_DOUBLE_EQ(t.m[2][3], static_cast<double>(-1.0f / 800.0f));
    EXPECT_DOUBLE_EQ(t.m[0][0], 1);
    EXPECT_EQ(content->layer().zPosition(), 500);
    const Transform3D s = sidebar->layer().transform();
    EXPECT_NEAR(s.m[0][0], c.scale, 1e-12);
    EXPECT_NEAR(s.m[1][1], c.scale, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Offsets, PerspectiveOffsetTest,
                         ::testing::Values(OffsetCase{0, 0.6, 0}, OffsetCase{-0.45, 0.8, -0.405},
                                           OffsetCase{-0.9, 1.0, -0.81}));

TEST_F(SidebarAnimationTest, AnimatedPerspectiveOffsetEndsOnTheClockAndReportsFinished)
{
    style("SidebarPerspectiveAnimation").animateContentViewWithOffset(content, sidebar, 1, -288, true, 0.2, record());
    EXPECT_FALSE(finished.has_value());
    advance(0.1);
    EXPECT_FALSE(finished.has_value());
    advance(0.15);
    EXPECT_EQ(finished, std::optional<bool>(true));
    // -288 is the full travel, 0.9 of 320, and nine tenths of it is -259.2.
    EXPECT_NEAR(content->layer().transform().m[3][0], -259.2, 1e-9);
    EXPECT_NEAR(sidebar->layer().transform().m[0][0], 1.0, 1e-12);
    // An empty completion is skipped; nil views are left alone.
    style("SidebarPerspectiveAnimation").animateContentViewWithOffset(nullptr, nullptr, 1, 0, true, 0.2, {});
    advance(0.3);
}

TEST_F(SidebarAnimationTest, PerspectiveVisibleWidthTurnsTheContentAndZoomsTheSideBarIn)
{
    style("SidebarPerspectiveAnimation").animateContentViewWithVisibleWidth(content, sidebar, 1, 260, 0.3, record());
    EXPECT_EQ(content->layer().zPosition(), 100);
    // The presented transform is what shows during the animation, so it starts at 1.7, while the
    // layer's own transform is checked for its final value below.
    EXPECT_NEAR(sidebar->layer().presentedTransform().m[0][0], 1.7, 1e-12);  // zooms in from 1.7
    advance(0.15);
    EXPECT_GT(sidebar->layer().presentedTransform().m[0][0], 1.0);
    EXPECT_FALSE(finished.has_value());
    advance(0.2);
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_TRUE(sidebar->layer().transform().isIdentity());
    // The shift is -260 + 64 = -196. Translation, scale and rotation do not commute, so the order
    // of these steps is part of the expected result.
    const Transform3D expected = SidebarAnimation::perspective()
                                     .translated(-260 + 0.2 * 320, 0, 0)
                                     .scaled(0.5, 0.5, 0.5)
                                     .rotated(std::numbers::pi / 4, 0, 1, 0);
    EXPECT_EQ(content->layer().transform(), expected);

    finished.reset();
    style("SidebarPerspectiveAnimation").reverseAnimateContentView(content, sidebar, 1, 260, 0.3, record());
    advance(0.35);
    EXPECT_EQ(finished, std::optional<bool>(true));
    // Reversing ends on the bare perspective transform and not on identity.
    EXPECT_EQ(content->layer().transform(), SidebarAnimation::perspective());
}

// The animated move leaves a scale of 0.8 on the content, and the second move has to remove it.
// With 0 as the third argument, an offset of -50 puts the frame at x = 50.
TEST_F(SidebarAnimationTest, SlideOffsetMovesTheFrameAndResetsTheScaleWhenNotAnimated)
{
    const SidebarAnimation& slide = style("SidebarSlideAnimation");
    slide.animateContentViewWithOffset(content, sidebar, 1, -100, true, 0.2, record());
    advance(0.25);
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_NEAR(content->transform().m11(), 0.8, 1e-12);

    finished.reset();
    slide.animateContentViewWithOffset(content, sidebar, 0, -50, false, 0.2, record());
    EXPECT_EQ(finished, std::optional<bool>(true));
    EXPECT_TRUE(content->transform().isIdentity());
    EXPECT_EQ(content->frame().x(), 50);
    EXPECT_TRUE(sidebar->layer().transform().isIdentity());
}

TEST_F(SidebarAnimationTest, OnlyTheTwoDragStylesAreKnownAndTheBaseMovesNothing)
{
    EXPECT_NE(SidebarAnimation::named(QStringLiteral("SidebarSlideAnimation")), nullptr);
    EXPECT_NE(SidebarAnimation::named(QStringLiteral("SidebarPerspectiveAnimation")), nullptr);
    EXPECT_EQ(SidebarAnimation::named(QStringLiteral("SidebarStyle2Animation")), nullptr);
    const SidebarAnimation base;
    // The base style returns false and drops the completion, so a caller must look at the result
    // and not wait for the callback.
    EXPECT_FALSE(base.animateContentViewWithOffset(content, sidebar, 1, -288, false, 0.2, record()));
    EXPECT_FALSE(base.animateContentViewWithVisibleWidth(content, sidebar, 1, 260, 0.3, record()));
    EXPECT_FALSE(base.reverseAnimateContentView(content, sidebar, 1, 260, 0.3, record()));
    EXPECT_FALSE(finished.has_value());
    EXPECT_TRUE(content->layer().transform().isIdentity());
}

TEST_F(SidebarAnimationTest, ResetsPutTheSideBarBehindAndTheContentInFront)
{
    content->layer().setTransform(Transform3D::makeScale(0.5, 0.5));
    content->layer().setZPosition(500);
    SidebarAnimation::resetContentPosition(content);
    // The content itself is passed here on purpose: it goes from the front to index 0, which gives
    // the next content reset a changed order to put right.
    SidebarAnimation::resetSidebarPosition(content);
    EXPECT_EQ(container.subviewAt(0), content);
    SidebarAnimation::resetContentPosition(content);
    EXPECT_EQ(container.subviewAt(1), content);
    EXPECT_TRUE(content->layer().transform().isIdentity());
    EXPECT_EQ(content->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(content->layer().zPosition(), 0);
}

}  // namespace
