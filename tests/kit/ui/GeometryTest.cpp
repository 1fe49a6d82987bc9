/*
 * Checks how a tree of views places, owns, lays out and hit-tests its members, mostly against
 * numbers worked out by hand. Plain tests build a small tree on the stack or inside a Window,
 * while the conversion, misuse and hit-testing suites each run one body over a table of rows. A
 * view is made as a unique_ptr, handed to its superview and then used through the raw pointer that
 * addSubview returns, which is good only while something still owns the view. Position is kept as
 * a centre, and the frame follows from centre, bounds size, anchor point and transform.
 */
#include "UiFixture.h"

#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <cmath>

using namespace kit::ui;

namespace {

class GeometryTest : public UiTest {};

TEST_F(GeometryTest, FrameBoundsAndCentreStayConsistent)
{
    View v(QRectF(10, 20, 100, 50));
    EXPECT_EQ(v.bounds(), QRectF(0, 0, 100, 50));
    // The centre is the frame's origin plus half its size: (10 + 50, 20 + 25).
    EXPECT_EQ(v.center(), QPointF(60, 45));
    v.setCenter(QPointF(0, 0));
    EXPECT_EQ(v.frame(), QRectF(-50, -25, 100, 50));
    // A new bounds size leaves the centre alone, still (0, 0) here, so the 20 by 10 frame has to
    // start at (-10, -5).
    v.setBounds(QRectF(0, 0, 20, 10));
    EXPECT_EQ(v.frame(), QRectF(-10, -5, 20, 10));
}

TEST_F(GeometryTest, TransformedFrameIsTheBoxAroundTheCentreAndSettingItMovesOnlyTheCentre)
{
    View v(QRectF(0, 0, 100, 50));
    v.setTransform(QTransform().scale(2, 2));
    // Doubling happens about the centre (50, 25): the box becomes 200 by 100 and its origin (50 -
    // 100, 25 - 50). The bounds stay untransformed.
    EXPECT_TRUE(Near(v.frame(), QRectF(-50, -25, 200, 100)));
    EXPECT_EQ(v.bounds(), QRectF(0, 0, 100, 50));
    v.setTransform(QTransform().rotate(90));
    EXPECT_TRUE(Near(v.frame(), QRectF(25, -25, 50, 100)));
    // With a quarter turn in place the frame is 50 by 100 while the bounds stay 100 by 50. Setting
    // a frame of that same box size therefore only moves the centre to (25, 50).
    v.setFrame(QRectF(0, 0, 50, 100));
    EXPECT_TRUE(Near(v.center(), QPointF(25, 50)));
    EXPECT_EQ(v.bounds().size(), QSizeF(100, 50));
}

TEST_F(GeometryTest, AnchorPointMovesTheFrameNotThePosition)
{
    View v(QRectF(0, 0, 40, 20));
    // The layer's position stays at (20, 10), and the anchor says which point of the view sits
    // there. With the anchor at the top left corner, the frame's origin becomes that position.
    v.layer().setAnchorPoint(QPointF(0, 0));
    EXPECT_EQ(v.center(), QPointF(20, 10));
    EXPECT_EQ(v.frame(), QRectF(20, 10, 40, 20));
}

struct ConvertRow {
    const char* name;
    QPointF inInner;
    QPointF inWindow;
};

class ConversionTest : public UiTest, public ::testing::WithParamInterface<ConvertRow> {};

// outer at (20, 30) scrolled by (0, 10); inner at (5, 5) scaled 2x about its centre.
TEST_P(ConversionTest, PointsRoundTripThroughOffsetsAndTransforms)
{
    Window w(QRectF(0, 0, 320, 568));
    View* outer = w.addSubview(std::make_unique<View>(QRectF(20, 30, 200, 200)));
    // A bounds origin other than zero acts as a scroll offset: content at y 10 shows at the top
    // edge of outer.
    outer->setBounds(QRectF(0, 10, 200, 200));
    View* inner = outer->addSubview(std::make_unique<View>(QRectF(5, 5, 10, 10)));
    inner->setTransform(QTransform().scale(2, 2));
    const auto& row = GetParam();
    // A null view stands for window coordinates. For the origin row, (0, 0) lies 5 before inner's
    // centre on each axis, 10 after doubling, so it lands at (30 - 10, 30 - 10) = (20, 20).
    EXPECT_TRUE(Near(inner->convertPointTo(row.inInner, nullptr), row.inWindow)) << row.name;
    EXPECT_TRUE(Near(inner->convertPointFrom(row.inWindow, nullptr), row.inInner)) << row.name;
    EXPECT_TRUE(Near(w.convertPointTo(row.inWindow, inner), row.inInner)) << row.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ConversionTest,
                         ::testing::Values(
                             // centre of inner: (10,10) in outer content, minus scroll 10 -> (30, 30), plus outer origin.
                             ConvertRow{"centre", QPointF(5, 5), QPointF(30, 30)},
                             ConvertRow{"origin", QPointF(0, 0), QPointF(20, 20)},
                             ConvertRow{"far corner", QPointF(10, 10), QPointF(40, 40)}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "far corner" has to become "far_corner".
                             std::string n = info.param.name;
                             for (auto& c : n)
                                 if (c == ' ')
                                     c = '_';
                             return n;
                         });

TEST_F(GeometryTest, RectConversionBetweenSiblingsUsesTheirCommonRoot)
{
    Window w(QRectF(0, 0, 320, 568));
    View* a = w.addSubview(std::make_unique<View>(QRectF(10, 10, 50, 50)));
    View* b = w.addSubview(std::make_unique<View>(QRectF(100, 200, 50, 50)));
    // The point goes up to window coordinates and down again: a's origin (10, 10) minus b's origin
    // (100, 200) gives (-90, -190). Both directions of the call must agree.
    EXPECT_EQ(a->convertRectTo(QRectF(0, 0, 5, 5), b), QRectF(-90, -190, 5, 5));
    EXPECT_EQ(b->convertRectFrom(QRectF(0, 0, 5, 5), a), QRectF(-90, -190, 5, 5));
}

TEST_F(GeometryTest, PerspectiveTransformProjectsPoints)
{
    View v(QRectF(0, 0, 100, 100));
    Transform3D t;
    // This entry feeds depth into the divisor of the projected point, so parts turned out of the
    // plane shift when flattened. The centre lies on the rotation axis and has no depth, which is
    // why it maps to itself below.
    t.m[2][3] = -1.0 / 500;
    t = t.rotated(0.5, 0, 1, 0);
    v.layer().setTransform(t);
    // The centre stays put; a rotated edge moves toward the centre.
    Window w(QRectF(0, 0, 320, 568));
    View* inner = w.addSubview(std::make_unique<View>(QRectF(0, 0, 100, 100)));
    inner->layer().setTransform(t);
    EXPECT_TRUE(Near(inner->convertPointTo(QPointF(50, 50), nullptr), QPointF(50, 50)));
    const QPointF right = inner->convertPointTo(QPointF(100, 50), nullptr);
    EXPECT_LT(right.x(), 100);
    // Going back has to undo the division by depth as well as the rotation, so the match is asked
    // for within an explicit tolerance.
    EXPECT_TRUE(Near(inner->convertPointFrom(right, nullptr), QPointF(100, 50), 1e-6));
}

// --- tree ---

TEST_F(GeometryTest, SubviewOrderOperations)
{
    View root;
    auto make = [](long tag) {
        auto v = std::make_unique<View>();
        v->setTag(tag);
        return v;
    };
    View* a = root.addSubview(make(1));
    View* c = root.addSubview(make(3));
    // The steps give 1,3 then 1,2,3 then 0,1,2,3 then 0,1,2,3,4. Below means just before the
    // sibling in the list, above means just after it.
    View* b = root.insertSubviewBelow(make(2), c);
    View* z = root.insertSubview(make(0), 0);
    View* d = root.insertSubviewAbove(make(4), c);
    auto tags = [&] {
        std::vector<long> t;
        for (View* v : root.subviews())
            t.push_back(v->tag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<long>{0, 1, 2, 3, 4}));
    // The end of the list is the front. Moving 1 there gives 0,2,3,4,1, and sending 4 to the back
    // gives 4,0,2,3,1.
    root.bringSubviewToFront(a);
    root.sendSubviewToBack(d);
    EXPECT_EQ(tags(), (std::vector<long>{4, 0, 2, 3, 1}));
    // Layers follow the views' order.
    ASSERT_EQ(root.layer().sublayers().size(), 5u);
    EXPECT_EQ(root.layer().sublayers().front().get(), &d->layer());
    EXPECT_EQ(root.layer().sublayers().back().get(), &a->layer());
    // Removal hands ownership back to the caller. Keeping the result in taken is what lets b be
    // read afterwards; dropping it would destroy the view.
    std::unique_ptr<View> taken = b->removeFromSuperview();
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(tags(), (std::vector<long>{4, 0, 3, 1}));
    EXPECT_EQ(root.layer().sublayers().size(), 4u);
    // The returned owner is a temporary, so this view is gone once the statement ends and z must
    // not be used again.
    EXPECT_EQ(z->removeFromSuperview().get(), z);
    // A view that has no superview yields an empty pointer, as there is no ownership to give back.
    EXPECT_EQ(View().removeFromSuperview(), nullptr);
}

// Each view is tested before its subviews, and a whole branch is finished before the next sibling
// starts. Two views share tag 5 to make that order visible.
TEST_F(GeometryTest, ViewWithTagSearchesDepthFirstFromTheViewItself)
{
    View root;
    root.setTag(7);
    View* a = root.addSubview(std::make_unique<View>());
    View* a1 = a->addSubview(std::make_unique<View>());
    a1->setTag(5);
    View* b = root.addSubview(std::make_unique<View>());
    b->setTag(5);
    EXPECT_EQ(root.viewWithTag(7), &root);
    EXPECT_EQ(root.viewWithTag(5), a1);  // deeper, but first in depth-first order
    EXPECT_EQ(root.viewWithTag(99), nullptr);
}

TEST_F(GeometryTest, WindowLinkFollowsTheTree)
{
    Window w(QRectF(0, 0, 320, 568));
    auto loose = std::make_unique<View>();
    View* child = loose->addSubview(std::make_unique<View>());
    EXPECT_EQ(child->window(), nullptr);
    // Adding the top of a loose branch must also reach views deeper in it: child itself is never
    // added to the window.
    w.addSubview(std::move(loose));
    EXPECT_EQ(child->window(), &w);
    EXPECT_EQ(w.window(), &w);
}

// Misuse of the tree stops the program with a message in every build (a
// quiet refusal used to destroy the view, or leave it with two owners).
// Each row breaks ownership the only way the signatures allow: by wrapping a
// view that something else owns.
class TreeMisuseDeathTest : public MisuseDeathTest {};

TEST_P(TreeMisuseDeathTest, StopsWithAMessage) { expectDeath(); }

// Each row holds a name used as the test's name, so without spaces, the misuse to run, and a piece
// of the message expected when the program stops.
const MisuseRow kMisuses[] = {
    {"NullView", [] { View().addSubview(nullptr); }, "a null view"},
    {"ItselfAsSubview",
     [] {
         auto v = std::make_unique<View>();
         // This makes a second owner for one view. The row counts on the program stopping inside
         // addSubview, since both owners would otherwise delete the same object.
         v->addSubview(std::unique_ptr<View>(v.get()));
     },
     "cannot be its own subview"},
    {"AnAncestorIntoItsSubtree",
     [] {
         auto root = std::make_unique<View>();
         // Because addSubview returns the view it added, the calls chain into root > middle >
         // leaf.
         View* leaf = root->addSubview(std::make_unique<View>())->addSubview(std::make_unique<View>());
         leaf->addSubview(std::unique_ptr<View>(root.get()));
     },
     "cannot contain its ancestor"},
    {"AViewAnotherSuperviewOwns",
     [] {
         View a, b;
         View* child = a.addSubview(std::make_unique<View>());
         b.addSubview(std::unique_ptr<View>(child));
     },
     "already has a superview"},
    {"AViewItsControllerOwns",
     [] {
         View parent;
         ViewController vc;
         parent.addSubview(std::unique_ptr<View>(vc.view()));
     },
     "belongs to its controller"},
    {"DestroyingAViewItsSuperviewOwns",
     [] {
         View parent;
         // The deleted pointer is one that parent still owns, so the check has to come from the
         // view's own destructor.
         delete parent.addSubview(std::make_unique<View>());
     },
     "destroyed while its superview owns it"},
};

INSTANTIATE_TEST_SUITE_P(Rows, TreeMisuseDeathTest, ::testing::ValuesIn(kMisuses),
                         [](const auto& info) { return std::string(info.param.name); });

// --- layout ---

class CountingView : public View {
public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST_F(GeometryTest, LayoutRunsOnceWhenAskedAndAgainAfterASizeChange)
{
    CountingView v(QRectF(0, 0, 10, 10));
    // A new view already counts as needing layout, so the first call lays it out without any
    // request. The second finds nothing to do.
    v.layoutIfNeeded();
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, 1);
    v.setNeedsLayout();
    // Two requests before a pass merge into one, which is why the count rises by one only.
    v.setNeedsLayout();
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, 2);
    v.setCenter(QPointF(100, 100));  // a move needs no layout
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, 2);
    v.setFrame(QRectF(0, 0, 20, 10));
    v.layoutIfNeeded();
    EXPECT_EQ(v.layouts, 3);
}

TEST_F(GeometryTest, AutoresizingSharesGrowthAmongFlexibleParts)
{
    View parent(QRectF(0, 0, 100, 100));
    View* fill = parent.addSubview(std::make_unique<View>(QRectF(10, 10, 80, 80)));
    fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    View* pinnedRight = parent.addSubview(std::make_unique<View>(QRectF(80, 0, 20, 20)));
    pinnedRight->setAutoresizingMask(FlexibleLeftMargin);
    View* fixed = parent.addSubview(std::make_unique<View>(QRectF(0, 0, 10, 10)));
    parent.setFrame(QRectF(0, 0, 200, 150));
    // The parent grows by 100 across and 50 down. With only width and height flexible, all of it
    // goes to the size: 80 + 100 and 80 + 50. The frames are read straight after setFrame, with no
    // layoutIfNeeded.
    EXPECT_EQ(fill->frame(), QRectF(10, 10, 180, 130));
    // Only the left margin may stretch, so it takes the whole 100 and x goes from 80 to 180.
    EXPECT_EQ(pinnedRight->frame(), QRectF(180, 0, 20, 20));
    EXPECT_EQ(fixed->frame(), QRectF(0, 0, 10, 10));
}

// --- hit testing ---

struct HitRow {
    const char* name;
    QPointF point;
    long expectedTag;  // -1: nothing
};

class HitTest : public UiTest, public ::testing::WithParamInterface<HitRow> {
protected:
    // root(tag 1, 0,0,320,568) > panel(2, 0,0,200,200) > {back(3, 0,0,100,100), front(4, 50,50,100,100)}
    // hidden(5, 0,300,100,100), muted(6, 100,300,100,100, no interaction),
    // ghost(7, 200,300,100,100, alpha 0.005), outside child (8) of panel at (250, 0)
    void build()
    {
        window_ = std::make_unique<Window>(QRectF(0, 0, 320, 568));
        window_->setTag(1);
        auto add = [](View* parent, QRectF f, long tag) {
            View* v = parent->addSubview(std::make_unique<View>(f));
            v->setTag(tag);
            return v;
        };
        View* panel = add(window_.get(), QRectF(0, 0, 200, 200), 2);
        add(panel, QRectF(0, 0, 100, 100), 3);
        add(panel, QRectF(50, 50, 100, 100), 4);
        // Tag 8 starts at x 250 while the panel ends at 200. The point (260, 10) is inside this
        // child but outside its parent, so the search never enters the panel and the window itself
        // is hit.
        add(panel, QRectF(250, 0, 50, 50), 8);
        add(window_.get(), QRectF(0, 300, 100, 100), 5)->setHidden(true);
        add(window_.get(), QRectF(100, 300, 100, 100), 6)->setUserInteractionEnabled(false);
        add(window_.get(), QRectF(200, 300, 100, 100), 7)->setAlpha(0.005);
    }
    std::unique_ptr<Window> window_;
};

TEST_P(HitTest, FindsTheFrontmostInteractiveView)
{
    build();
    const auto& row = GetParam();
    View* hit = window_->hitTest(row.point);
    // Rows that expect no view must leave here, before the tag of a null result is read below.
    if (row.expectedTag < 0) {
        EXPECT_EQ(hit, nullptr) << row.name;
        return;
    }
    ASSERT_NE(hit, nullptr) << row.name;
    EXPECT_EQ(hit->tag(), row.expectedTag) << row.name;
}

// At (75, 75) both tag 3 and tag 4 contain the point, and the later sibling wins. In the skipped
// rows the point lies inside the excluded view, so the answer falls through to the window.
INSTANTIATE_TEST_SUITE_P(Table, HitTest,
                         ::testing::Values(HitRow{"back_only", QPointF(10, 10), 3},
                                           HitRow{"overlap_front_wins", QPointF(75, 75), 4},
                                           HitRow{"panel_itself", QPointF(180, 10), 2},
                                           HitRow{"child_outside_parent_bounds", QPointF(260, 10), 1},
                                           HitRow{"hidden_skipped", QPointF(10, 310), 1},
                                           HitRow{"no_interaction_skipped", QPointF(110, 310), 1},
                                           HitRow{"nearly_transparent_skipped", QPointF(210, 310), 1},
                                           HitRow{"outside_window", QPointF(400, 10), -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeometryTest, HitTestingFollowsScrollOffsetAndTransforms)
{
    Window w(QRectF(0, 0, 320, 568));
    auto* scroll = static_cast<ScrollView*>(w.addSubview(std::make_unique<ScrollView>(QRectF(0, 0, 320, 200))));
    scroll->setContentSize(QSizeF(320, 1000));
    View* row = scroll->addSubview(std::make_unique<View>(QRectF(0, 500, 320, 44)));
    scroll->setContentOffset(QPointF(0, 450));
    // Content y 500 shows at 500 - 450 = 50, so the row covers window y 50 to 94 and contains 60.
    EXPECT_EQ(w.hitTest(QPointF(10, 60)), row);
    View* turned = w.addSubview(std::make_unique<View>(QRectF(100, 300, 100, 20)));
    turned->setTransform(QTransform().rotate(90));
    // The 100 by 20 view turns about (150, 310) and then covers x 140 to 160, y 260 to 360.
    EXPECT_EQ(w.hitTest(QPointF(150, 350)), turned);  // inside after the turn
    EXPECT_EQ(w.hitTest(QPointF(105, 310)), &w);      // inside before it only
}

TEST_F(GeometryTest, AViewScaledToNothingTakesNoTouches)
{
    Window w(QRectF(0, 0, 320, 568));
    View* flat = w.addSubview(std::make_unique<View>(QRectF(0, 0, 100, 100)));
    // A zero scale has no inverse, so no window point can be mapped into the view. It must count
    // as a miss, and the view must take touches again once the transform is reset.
    flat->setTransform(QTransform().scale(0, 0));  // where a pop-in animation starts
    EXPECT_EQ(w.hitTest(QPointF(20, 20)), &w);
    flat->setTransform(QTransform());
    EXPECT_EQ(w.hitTest(QPointF(20, 20)), flat);
}

}  // namespace
