/*
 * Renders small view trees to an image through Snapshot and checks single pixels or the height of
 * the ink. The table test builds one root and one child per row, lets the row's setup change them,
 * then compares one probed pixel with the expected colour, so a new case is a new row. The text
 * tests draw a black-on-white label and count its rows of dark pixels. The table test runs under a
 * manual clock, which lets a row catch an animation halfway.
 */
#include "kit/core/RunLoop.h"
#include "kit/host/Snapshot.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Label.h"
#include "kit/ui/ShapeLayer.h"
#include "kit/ui/Types.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <functional>

using namespace kit::ui;

namespace {

// One case: setup changes the tree before the render, and expected is the colour at probe, a point
// in the image of the root. The name also becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores.
struct RenderRow {
    const char* name;
    std::function<void(View& root, View& child)> setup;
    QPointF probe;
    QColor expected;
};

// A white 100x100 root with a red child at (20, 20, 40, 40).
class RenderTest : public ::testing::TestWithParam<RenderRow> {
protected:
    // A fixture member, so the clock is in place before the test body builds its views and
    // outlasts them.
    kit::test::ManualClockScope clock_;
};

TEST_P(RenderTest, PaintsWhatTheTreeShows)
{
    View root(QRectF(0, 0, 100, 100));
    root.setBackgroundColor(Qt::white);
    View* child = root.addSubview(std::make_unique<View>(QRectF(20, 20, 40, 40)));
    child->setBackgroundColor(Qt::red);
    const auto& row = GetParam();
    row.setup(root, *child);
    const QImage img = kit::host::Snapshot::render(root);
    const QColor got = img.pixelColor(row.probe.toPoint());
    // The slack of 2 absorbs rounding: red at half alpha over white leaves 127.5 in green and
    // blue, and the row expects 128.
    EXPECT_NEAR(got.red(), row.expected.red(), 2) << row.name;
    EXPECT_NEAR(got.green(), row.expected.green(), 2) << row.name;
    EXPECT_NEAR(got.blue(), row.expected.blue(), 2) << row.name;
}

const QColor kRed(Qt::red), kWhite(Qt::white), kBlue(Qt::blue);

// The child covers 20 to 60 on both axes. Scaled by 2 about its centre (40, 40) it covers 0 to 80,
// so (5, 5) turns red; scaled about its own corner it would stay white there. Moving the root's
// bounds origin to y = 20 shifts the child up to rows 0 to 40, so (30, 10) is red.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderTest,
    ::testing::Values(
        RenderRow{"plain", [](View&, View&) {}, QPointF(30, 30), kRed},
        RenderRow{"hidden", [](View&, View& c) { c.setHidden(true); }, QPointF(30, 30), kWhite},
        RenderRow{"half_alpha", [](View&, View& c) { c.setAlpha(0.5); }, QPointF(30, 30), QColor(255, 128, 128)},
        RenderRow{"scaled_about_centre", [](View&, View& c) { c.setTransform(QTransform().scale(2, 2)); }, QPointF(5, 5), kRed},
        RenderRow{"clipped_grandchild",
                  [](View&, View& c) {
                      c.setClipsToBounds(true);
                      // In the root the grandchild runs from 20 + 30 = 50 to 90, while the child
                      // ends at 60. The probe (65, 65) lies in the part that sticks out: white
                      // when clipped, blue in the next row.
                      c.addSubview(std::make_unique<View>(QRectF(30, 30, 40, 40)))->setBackgroundColor(Qt::blue);
                  },
                  QPointF(65, 65), kWhite},
        RenderRow{"unclipped_grandchild",
                  [](View&, View& c) { c.addSubview(std::make_unique<View>(QRectF(30, 30, 40, 40)))->setBackgroundColor(Qt::blue); },
                  QPointF(65, 65), kBlue},
        RenderRow{"elliptic_mask_corner",
                  [](View&, View& c) {
                      auto mask = std::make_shared<ShapeLayer>();
                      QPainterPath p;
                      // The probe (21, 21) is (1, 1) in the child, about 27 from the centre of a
                      // circle of radius 20, so the mask must hide it.
                      p.addEllipse(QRectF(0, 0, 40, 40));
                      mask->setPath(p);
                      mask->setBounds(QRectF(0, 0, 40, 40));
                      mask->setPosition(QPointF(20, 20));
                      c.layer().setMask(mask);
                  },
                  QPointF(21, 21), kWhite},
        RenderRow{"border_over_subviews",
                  [](View&, View& c) {
                      // The subview fills the child in its own red, so blue at one pixel from the
                      // left edge shows that the border is painted after the subviews.
                      c.addSubview(std::make_unique<View>(QRectF(0, 0, 40, 40)))->setBackgroundColor(Qt::red);
                      c.layer().setBorderColor(Qt::blue);
                      c.layer().setBorderWidth(4);
                  },
                  QPointF(21, 30), kBlue},
        RenderRow{"scrolled_parent", [](View& r, View&) { r.setBounds(QRectF(0, 20, 100, 100)); }, QPointF(30, 10), kRed},
        RenderRow{"presentation_mid_animation",
                  [](View&, View& c) {
                      // The centre moves from x = 40 to 140, so halfway the child covers 70 to
                      // 110. The probe at 85 lies outside both the start (20 to 60) and the end
                      // (120 to 160).
                      Animator::animate(1.0, 0, AnimationCurve::Linear, [&] { c.setCenter(QPointF(140, 40)); });
                      // The cast is unchecked and relies on the fixture's clock scope.
                      static_cast<kit::core::ManualClock&>(kit::core::RunLoop::main().clock()).advanceWithoutRunning(0.5);
                  },
                  QPointF(85, 40), kRed}),
    [](const auto& info) { return std::string(info.param.name); });

// The rows of a rendered label that hold ink (darker than mid-grey).
int inkHeight(const QImage& img)
{
    // -1 means no dark row yet, so a blank image gives 0. Gaps count: dark rows 10 and 14 give 5.
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One dark pixel settles the row.
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Black on white leaves the glyph as the sole source of dark pixels. The ink grows with scale, so
// callers multiply their bounds by it.
QImage renderText(const QString& text, double size, double scale)
{
    Label label(QRectF(0, 0, 120, 80));
    label.setBackgroundColor(Qt::white);
    label.setTextColor(Qt::black);
    label.setFont(systemFont(size));
    label.setText(text);
    return kit::host::Snapshot::render(label, scale);
}

// Font sizes are view pixels: a full-width glyph stays inside its em box at
// any snapshot scale (a point-sized font would overflow it by a third).
TEST(TextRenderTest, AGlyphIsAsTallAsItsSizeInViewPixels)
{
    for (const double scale : {1.0, 2.0}) {
        const int ink = inkHeight(renderText(QStringLiteral("中"), 40, scale));
        EXPECT_LE(ink, 40 * scale) << "scale " << scale;
        // The lower bound catches a glyph that is missing or far too small, which the upper bound
        // would let pass.
        EXPECT_GE(ink, 30 * scale) << "scale " << scale;
    }
}

// Chinese temperatures and their symbol draw in the system font.
TEST(TextRenderTest, TheDegreeCelsiusSignDraws)
{
    EXPECT_GT(inkHeight(renderText(QStringLiteral("℃"), 40, 1)), 20);
}

}  // namespace
