/*
 * Checks the base view and window together with the static helpers for frames, view trees, colours
 * and drawing arithmetic. Most cases build their own small tree on the stack, call a helper and
 * compare exact numbers, with a tolerance where rounding comes in. The shake case instead sends
 * motion events to a window and listens through the default notification center.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Additions/QMXDraw.h"
#include "QMXLibrary/Additions/UIColorHex.h"
#include "QMXLibrary/Additions/UIViewQMXLibrary.h"
#include "QMXLibrary/View/QMXView.h"
#include "QMXLibrary/Window/QMXWindow.h"
#include "kit/core/NotificationCenter.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

#include <cmath>
#include <numbers>

using namespace kit::ui;
using kit::test::TouchDriver;
using F = UIViewQMXLibrary;

namespace {

class QMXViewTest : public UiTest {};

TEST_F(QMXViewTest, StartsClearWithZeroInsetAndShowsBorders)
{
    QMXView v;
    EXPECT_EQ(v.frame(), QRectF());
    EXPECT_EQ(v.backgroundColor().alpha(), 0);
    EXPECT_EQ(v.inset(), EdgeInsets{});
    EXPECT_FALSE(v.userinfo().isValid());
    v.borderShow();
    EXPECT_EQ(v.layer().borderColor(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(v.layer().borderWidth(), 1);
    v.borderShow(Qt::red, 3);
    EXPECT_EQ(v.layer().borderColor(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(v.layer().borderWidth(), 3);
    {
        // The inner scope destroys this view before v, so the check after it sees what the
        // receiver turns into.
        View other;
        v.setReceiver(&other);
        EXPECT_EQ(v.receiver(), &other);
    }
    EXPECT_EQ(v.receiver(), nullptr);  // not owned: gone with its view
}

TEST_F(QMXViewTest, FrameSettersKeepTheOtherValues)
{
    View v(QRectF(0, 0, 30, 44));
    // The edge setters move the view and keep its size: right 100 less width 30 gives left 70, and
    // bottom 60 less height 44 gives top 16.
    F::setRight(v, 100);
    EXPECT_DOUBLE_EQ(F::left(v), 70);
    EXPECT_DOUBLE_EQ(F::width(v), 30);
    F::setBottom(v, 60);
    EXPECT_DOUBLE_EQ(F::top(v), 16);
    F::setWidth(v, 10);
    EXPECT_EQ(v.frame(), QRectF(70, 16, 10, 44));
    // Centring moves the left edge by half the width, 0 - 10 / 2 = -5, whereas the width setter
    // before it left that edge at 70.
    F::setCenterX(v, 0);
    EXPECT_EQ(v.frame(), QRectF(-5, 16, 10, 44));
    F::setSize(v, QSizeF(4, 4));
    F::setOrigin(v, QPointF(1, 2));
    EXPECT_EQ(v.frame(), QRectF(1, 2, 4, 4));
    EXPECT_DOUBLE_EQ(F::centerY(v), 4);
    EXPECT_DOUBLE_EQ(F::bottom(v), 6);
}

TEST_F(QMXViewTest, ScreenPositionSubtractsScrollOffsets)
{
    ScrollView scroll(QRectF(0, 0, 320, 400));
    scroll.setContentSize(QSizeF(1000, 400));
    View* outer = scroll.addSubview(std::make_unique<View>(QRectF(20, 30, 200, 100)));
    View* label = outer->addSubview(std::make_unique<Label>(QRectF(10, 5, 50, 20)));
    scroll.setContentOffset(QPointF(50, 0));
    // The frames' origins add up and the offset is taken away: 20 + 10 - 50 = -20 across and 30 +
    // 5 = 35 down. A null view gives 0.
    EXPECT_DOUBLE_EQ(F::screenX(label), -20);
    EXPECT_DOUBLE_EQ(F::screenY(label), 35);
    EXPECT_DOUBLE_EQ(F::screenX(nullptr), 0);
}

TEST_F(QMXViewTest, AllSubviewsListsChildrenFirstThenEachSubtree)
{
    View root;
    auto tagged = [](long t) {
        auto v = std::make_unique<View>();
        v->setTag(t);
        return v;
    };
    View* a = root.addSubview(tagged(1));
    root.addSubview(tagged(2));
    // addSubview returns the added view, so 111 becomes a child of 11 and not of a.
    a->addSubview(tagged(11))->addSubview(tagged(111));
    a->addSubview(tagged(12));
    std::vector<long> tags;
    for (View* v : F::allSubviews(&root))
        tags.push_back(v->tag());
    // Both children of the root come before anything deeper. Within the first child's subtree the
    // rule repeats, so 12 precedes 111 although 111 was added earlier.
    EXPECT_EQ(tags, (std::vector<long>{1, 2, 11, 12, 111}));
    // The root owns its children, so a and the pointers listed before are dead after this call.
    F::removeAllSubviews(root);
    EXPECT_EQ(root.subviewCount(), 0u);
}

TEST_F(QMXViewTest, ViewPathAndDumpStartAtTheWindow)
{
    QMXWindow w(QRectF(0, 0, 320, 568));
    View* panel = w.addSubview(std::make_unique<QMXView>());
    View* label = panel->addSubview(std::make_unique<Label>());
    const auto path = F::viewPath(*label);
    EXPECT_EQ(path, (std::vector<View*>{&w, panel, label}));
    EXPECT_EQ(F::viewPath(w), std::vector<View*>{&w});
    // Each level adds two dashes and its depth in brackets. The label goes by the name UILabel
    // here, not by its C++ class name.
    EXPECT_EQ(F::displayViews(label), QStringLiteral("[ 0] QMXWindow\n--[ 1] QMXView\n----[ 2] UILabel\n"));
    // Outside a window the chain stops at the topmost ancestor.
    View loose;
    View* inner = loose.addSubview(std::make_unique<View>());
    EXPECT_EQ(F::viewPath(*inner), (std::vector<View*>{&loose, inner}));
}

TEST_F(QMXViewTest, ColoursFromHex)
{
    const QColor c = UIColorHex::colorWithHex(0xFF8000);
    EXPECT_FLOAT_EQ(c.redF(), 1.0f);
    EXPECT_NEAR(c.greenF(), 128.0 / 255, 1e-4);  // QColor keeps 16 bits per channel
    EXPECT_FLOAT_EQ(c.blueF(), 0.0f);
    EXPECT_FLOAT_EQ(c.alphaF(), 1.0f);
    // Only the low 24 bits make the colour. The top byte is not read as alpha, which has a
    // parameter of its own.
    EXPECT_EQ(UIColorHex::colorWithHex(0x7F123456).rgb(), UIColorHex::colorWithHex(0x123456).rgb());  // high bits ignored
    EXPECT_NEAR(UIColorHex::colorWithHex(0x000000, 0.25f).alphaF(), 0.25, 1e-4);
    // The colours are random, so fifty draws test the range and not a value. Saturation and
    // brightness stay in the upper half, and 0.49 leaves room for rounding.
    for (int i = 0; i < 50; ++i) {
        const QColor r = UIColorHex::randomColor();
        EXPECT_GE(r.hsvSaturationF(), 0.49f);
        EXPECT_GE(r.valueF(), 0.49f);
        EXPECT_FLOAT_EQ(r.alphaF(), 1.0f);
    }
}

TEST_F(QMXViewTest, DrawArithmetic)
{
    EXPECT_NEAR(QMXDraw::radianFromDegree(180), std::numbers::pi, 1e-12);
    EXPECT_NEAR(QMXDraw::radianToDegree(std::numbers::pi / 2), 90, 1e-12);
    // Angles run counterclockwise on screen: y grows downwards, so a quarter turn subtracts the
    // radius, 50 - 10 = 40. Without a centre the circle lies around (0, 0).
    EXPECT_TRUE(Near(QMXDraw::circlePoint(std::numbers::pi / 2, 10, QPointF(50, 50)), QPointF(50, 40), 1e-5));
    EXPECT_TRUE(Near(QMXDraw::circlePoint(0, 10), QPointF(10, 0), 1e-6));
    // The anchor is a fraction of the size, so x is 100 - 0.5 * 40 = 80 and y stays 100. Without
    // an anchor the middle is used, which gives 100 - 20 / 2 = 90 for y.
    EXPECT_EQ(QMXDraw::origin(QPointF(100, 100), QPointF(0.5, 0), QRectF(0, 0, 40, 20)), QPointF(80, 100));
    EXPECT_EQ(QMXDraw::origin(QPointF(100, 100), QRectF(0, 0, 40, 20)), QPointF(80, 90));
}

TEST_F(QMXViewTest, WindowAnnouncesAShakeOnlyWhenAllowed)
{
    QMXWindow w(QRectF(0, 0, 320, 568));
    EXPECT_TRUE(w.winShake());
    int posts = 0;
    const void* sender = nullptr;
    // The callback writes to posts and sender, so the token is declared after them and goes away
    // first.
    auto token = kit::core::NotificationCenter::defaultCenter().observe(
        QMXWindow::kShakeNotification, nullptr, [&](const kit::core::Notification& n) {
            ++posts;
            sender = n.object;
        });
    TouchDriver(w).shake();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sender, &w);
    // Neither a motion that is no shake nor a shake while the switch is off may post. The count at
    // the end covers both.
    w.motionEnded(MotionType::None);
    w.setWinShake(false);
    TouchDriver(w).shake();
    EXPECT_EQ(posts, 1);
}

}  // namespace
