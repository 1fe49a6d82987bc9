/*
 * Lays out a navigation bar 320 points wide and 64 high and compares the frames of its title area,
 * logo and side buttons with sizes worked out by hand or from measured text. Items are built in
 * two steps, construction and then an init call, and handed to the bar; frames are read after a
 * layout pass. Other tests cover who owns a custom view, how border images are taken over, and
 * taps that reach a target through a weak pointer. The tap test puts its bar in a window, while
 * the rest lay out a bar that has none.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/View/QMXBarButton.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "kit/core/Device.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Counts the taps it is sent.
struct Target {
    int taps = 0;
    void tapped(QMXBarButton&) { ++taps; }
    // Items hold the target through a weak pointer made here, so destroying a Target leaves them
    // with an expired pointer and not a dangling one. Being the last member, it is destroyed
    // first.
    kit::core::WeakPtrFactory<Target> weakFactory{this};
};

class QMXNavBarTest : public UiTest {
protected:
    QMXNavBar bar{QRectF(0, 0, 320, 64)};
    Target target;

    // The bar is in no window, so a test has to ask for layout itself after changing items or
    // images.
    void layout()
    {
        bar.setNeedsLayout();
        bar.layoutTree();
    }
    // An empty title gives an image-only item and the default null image a text-only one. The
    // image is set after the init call.
    std::shared_ptr<QMXBarButtonItem> titled(const QString& title, const Image& img = Image())
    {
        auto item = std::make_shared<QMXBarButtonItem>();
        item->initWithTitle(title, target.weakFactory.getWeakPtr(), &Target::tapped);
        item->setImg(img);
        return item;
    }
    // Changes a copy of the current profile, so its other fields keep their values. Call it before
    // asking for a size that depends on the version.
    void setSystemVersion(const QString& v)
    {
        auto p = kit::core::Device::profile();
        p.systemVersion = v;
        kit::core::Device::setProfile(p);
    }
};

TEST_F(QMXNavBarTest, NoItemsHidesBothSideButtons)
{
    layout();
    EXPECT_TRUE(bar.leftButton()->isHidden());
    EXPECT_TRUE(bar.rightButton()->isHidden());
    EXPECT_EQ(bar.backgroundView()->frame(), QRectF(0, 0, 320, 64));
    // Half the bar's width, centred: (320 - 160) / 2 = 80. The top 20 points stay free, which
    // leaves 64 - 20 = 44.
    EXPECT_EQ(bar.topView()->frame(), QRectF(80, 20, 160, 44));
}

TEST_F(QMXNavBarTest, LogoOnlyItemShowsHalfTheImageCentredBelowTheStatusStrip)
{
    bar.setTopItem(std::make_shared<QMXNavItem>(Image::filled(QSizeF(120, 40), Qt::blue)));
    layout();
    ASSERT_NE(bar.logoView(), nullptr);
    // 120 by 40 halves to 60 by 20, so the origin is 160 - 30 = 130 and 42 - 10 = 32.
    EXPECT_EQ(bar.logoView()->frame(), QRectF(130, 32, 60, 20));  // centre (160, 42): the 44-point band
    // A title wins over the image; switching back shows the logo again.
    bar.setTopItem(std::make_shared<QMXNavItem>(QStringLiteral("首页"), Image::filled(QSizeF(120, 40), Qt::blue)));
    layout();
    // The logo view is gone while a title shows, so fetch it again after a change of item.
    EXPECT_EQ(bar.logoView(), nullptr);
    EXPECT_EQ(bar.titleLabel()->text(), QStringLiteral("首页"));
    bar.setTopItem(std::make_shared<QMXNavItem>(Image::filled(QSizeF(120, 40), Qt::blue)));
    layout();
    EXPECT_NE(bar.logoView(), nullptr);
}

struct SizeRow {
    const char* name;
    int style;
    QSizeF image;
    QString title;
    QString systemVersion;
    // Left as {} where the size depends on measured text; the test then works it out. A default
    // QSizeF is -1 by -1, not zero.
    QSizeF expected;
};
// GoogleTest finds this by argument type and prints the row's name in place of a dump of its
// bytes.
void PrintTo(const SizeRow& r, std::ostream* os) { *os << r.name; }

// The bar fixture already brings the test base class, so just the parameter interface is added.
class BarButtonSizeTest : public QMXNavBarTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(BarButtonSizeTest, FollowsTheStyleRule)
{
    const SizeRow& row = GetParam();
    setSystemVersion(row.systemVersion);
    auto item = titled(row.title, row.image.isEmpty() ? Image() : Image::filled(row.image, Qt::red));
    item->setStyle(row.style);
    // Measured with the item's own font and a width limit of a third of the bar, about 106.7
    // points.
    const QSizeF title = row.title.isEmpty() ? QSizeF()
                                             : TextMetrics::shared().measure(row.title, item->titleFont(), 320.0 / 3, 1);
    QSizeF expected = row.expected;
    // Image sides are divided by 1.75, so 35 becomes 20, and the title's size wins on either side
    // where it is larger.
    if (row.style == 0 && !row.title.isEmpty())
        expected = QSizeF(std::max(row.image.width() / 1.75, title.width()), std::max(row.image.height() / 1.75, title.height()));
    // Before version 7 a back item gets padding: a title narrower than the 52 by 30 image gives 52
    // + 16 = 68 by 30 + 6 = 36.
    if (row.style == 1 && row.systemVersion == "6.1")
        expected = QSizeF(std::max(row.image.width(), title.width()) + 16, row.image.height() + 6);
    const QSizeF s = bar.barButtonSize(*item);
    EXPECT_NEAR(s.width(), expected.width(), 1e-9);
    EXPECT_NEAR(s.height(), expected.height(), 1e-9);
}

// The 10.3 row guards the version check: compared as text, "10.3" sorts before "7.0" and would get
// the padded size. An unknown style yields zero by zero. The names become parts of test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Styles, BarButtonSizeTest,
    ::testing::Values(SizeRow{"image_only_titled", 0, {35, 35}, "", "7.0", {20, 20}},
                      SizeRow{"titled_text", 0, {35, 35}, "完成", "7.0", {}},
                      SizeRow{"back_on_7", 1, {52, 30}, " 返回", "7.0", {52, 30}},
                      SizeRow{"back_on_10_3", 1, {52, 30}, " 返回", "10.3", {52, 30}},
                      SizeRow{"back_before_7", 1, {52, 30}, " 返回", "6.1", {}},
                      SizeRow{"unknown_style", 5, {35, 35}, "x", "7.0", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QMXNavBarTest, SideButtonsSitOnTheBarBottom)
{
    bar.setLeftBarButtonItem(titled(QString(), Image::filled(QSizeF(35, 35), Qt::red)));
    bar.setRightBarButtonItem(titled(QString(), Image::filled(QSizeF(35, 35), Qt::red)));
    layout();
    EXPECT_FALSE(bar.leftButton()->isHidden());
    // 35 / 1.75 = 20 for both sides. The margins differ: the left button ends 4 points above the
    // bar's bottom, the right one 10.
    EXPECT_EQ(bar.leftButton()->frame(), QRectF(5, 40, 20, 20));    // bottom at 60
    EXPECT_EQ(bar.rightButton()->frame(), QRectF(290, 34, 20, 20));  // bottom at 54, right edge at 310
    EXPECT_EQ(bar.leftButton()->barButton()->frame(), QRectF(0, 0, 20, 20));
}

TEST_F(QMXNavBarTest, WideCustomViewIsAThirdOfTheBarPlusTwelve)
{
    auto item = std::make_shared<QMXBarButtonItem>();
    item->initWithCustomView(std::make_unique<View>(QRectF(0, 0, 200, 30)));
    // The item owns the view, and this plain pointer stays valid because item lives to the end of
    // the test.
    View* custom = item->customView();
    bar.setRightBarButtonItem(item);
    layout();
    // 200 is wider than a third of the bar, so the width is cut to about 106.7 and 12 is added,
    // giving about 118.7. The height is 30 + 6 = 36, and the view is stretched to fill the button.
    EXPECT_NEAR(bar.rightButton()->frame().width(), 320.0 / 3 + 12, 1e-9);
    EXPECT_NEAR(bar.rightButton()->frame().height(), 36, 1e-9);
    EXPECT_EQ(custom->superview(), bar.rightButton());
    EXPECT_EQ(custom->frame(), bar.rightButton()->bounds());
    // Another item on that side gives the view back to its item.
    bar.setRightBarButtonItem(titled(QStringLiteral("x")));
    layout();
    EXPECT_EQ(custom->superview(), nullptr);
    EXPECT_EQ(item->customView(), custom);
}

TEST_F(QMXNavBarTest, BackItemIsTheSizeOfItsImageWithTitleAndInsets)
{
    auto item = std::make_shared<QMXBarButtonItem>();
    item->initBackWithTarget(target.weakFactory.getWeakPtr(), &Target::tapped);
    const Image goBack = Image::named(QStringLiteral("nav_goback.png"));
    // With a null image the size and pixel checks below would prove nothing.
    ASSERT_FALSE(goBack.isNull());
    EXPECT_EQ(item->title(), QStringLiteral(" 返回"));
    EXPECT_EQ(item->style(), QMXBarButtonItem::Back);
    bar.setLeftBarButtonItem(item);
    layout();
    EXPECT_EQ(bar.leftButton()->frame().size(), goBack.size());
    Button* inner = bar.leftButton()->barButton();
    EXPECT_EQ(inner->titleForState(ControlState::Normal), QStringLiteral(" 返回"));
    EXPECT_EQ(inner->backgroundImageForState(ControlState::Normal).pixels(), goBack.pixels());
    // The side insets 14 and -16 add up to -2, so the title gains two points of width. The image's
    // -4 and 4 cancel out and just move it.
    EXPECT_EQ(inner->titleEdgeInsets(), (EdgeInsets{0, 14, 0, -16}));
    EXPECT_EQ(inner->imageEdgeInsets(), (EdgeInsets{0, -4, 0, 4}));
}

TEST_F(QMXNavBarTest, BackgroundImageShowsOnlyAfterTheNextLayout)
{
    layout();
    const Image bg = Image::filled(QSizeF(320, 64), Qt::red);
    bar.setBgImg(bg);
    // The setter leaves the view as it was; the image is handed over during layout.
    EXPECT_TRUE(bar.backgroundView()->image().isNull());
    layout();
    EXPECT_EQ(bar.backgroundView()->image(), bg);
}

// A subclass's image hook takes part in the two-step initialisers.
struct BorderedItem : QMXBarButtonItem {
    // Fill this before initWithTitle, which asks borderImages() for the pair. The object is
    // complete by then, so the call reaches this override, which a call from the base constructor
    // would not.
    std::vector<Image> images;
    std::vector<Image> borderImages() const override { return images; }
};

TEST_F(QMXNavBarTest, BorderImagesReplaceOnlyWhenExactlyTwo)
{
    const Image a = Image::filled(QSizeF(10, 10), Qt::red);
    const Image b = Image::filled(QSizeF(10, 10), Qt::green);
    BorderedItem two;
    two.images = {a, b};
    two.initWithTitle(QStringLiteral("t"), target.weakFactory.getWeakPtr(), &Target::tapped);
    EXPECT_EQ(two.img(), a);
    EXPECT_EQ(two.imgH(), b);
    BorderedItem three;
    // Three images are ignored as a whole; the first two are not taken.
    three.images = {a, b, a};
    three.initWithTitle(QStringLiteral("t"), target.weakFactory.getWeakPtr(), &Target::tapped);
    EXPECT_TRUE(three.img().isNull());
    BorderedItem nullFirst;
    // The count decides, not the content: a null first image is taken over as it is.
    nullFirst.images = {Image(), b};
    nullFirst.initWithTitle(QStringLiteral("t"), target.weakFactory.getWeakPtr(), &Target::tapped);
    EXPECT_TRUE(nullFirst.img().isNull());
    EXPECT_EQ(nullFirst.imgH(), b);
}

TEST_F(QMXNavBarTest, TapReachesALivingTargetOnly)
{
    Window window(QRectF(0, 0, 320, 568));
    auto owned = std::make_unique<QMXNavBar>(QRectF(0, 0, 320, 64));
    QMXNavBar* shown = window.add(std::move(owned));
    auto gone = std::make_unique<Target>();
    auto item = std::make_shared<QMXBarButtonItem>();
    item->initWithTitle(QString(), target.weakFactory.getWeakPtr(), &Target::tapped);
    item->setImg(Image::filled(QSizeF(35, 35), Qt::red));
    shown->setLeftBarButtonItem(item);
    // The tap is aimed at the button's frame, which exists only after layout.
    window.layoutIfNeededTree();
    kit::test::TouchDriver touch(window);
    touch.tap(*shown->leftButton());
    EXPECT_EQ(target.taps, 1);

    // The bar already shows this item, so the second tap proves that the target is looked up when
    // the tap comes: neither the former target nor the destroyed one is called.
    item->setTarget(gone->weakFactory.getWeakPtr(), &Target::tapped);
    gone.reset();
    EXPECT_FALSE(item->hasTarget());
    touch.tap(*shown->leftButton());
    EXPECT_EQ(target.taps, 1);
}

}  // namespace
