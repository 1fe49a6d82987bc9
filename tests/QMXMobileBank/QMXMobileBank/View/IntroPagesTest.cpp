// The intro pages on the manual clock: the start button on the last page
// only, its place by screen height, the 2 s ripple fade that removes the
// pages, and the sparks that circle the button's border.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/View/CustomButton.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXActivityPopupView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "QMXMobileBank/QMXMobileBank/View/EmitterView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXIntroPagesView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <cmath>

namespace {

// Puts the intro pages, the start button with its sparks and the activity popup into a 320 by 568
// window, then steps the clock and looks at the views and layers. Finishing the intro calls its
// callback at once and starts a fade, and the view stays in its parent until the fade is over. The
// parent owns the views added to it, so a raw pointer to one is dead after its fade.
const QStringList kPages{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"};

class IntroPagesTest : public UiTest {
protected:
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    // Borrowed from the controller set in the constructor. A test that installs another root
    // controller, as the container test does, must not use it afterwards.
    kit::ui::View* root = nullptr;

    IntroPagesTest()
    {
        window.setRootViewController(std::make_unique<kit::ui::ViewController>());
        window.makeKeyAndVisible();
        root = window.rootViewController()->view();
    }
};

TEST_F(IntroPagesTest, OnlyTheLastPageCarriesTheStartButtonPlacedByScreenHeight)
{
    // The button's place is counted from the bottom of the 568-point view, and the screen height
    // passed in picks the margin: 568 gives y = 508, 480 gives y = 518.
    const struct {
        double screenHeight;
        double y;
    } cases[] = {{568, 568 - 60}, {480, 568 - 50}};
    for (const auto& c : cases) {
        QMXIntroPagesView intro(QRectF(0, 0, 320, 568), kPages, c.screenHeight);
        ASSERT_EQ(intro.pageCount(), 5);
        ASSERT_NE(intro.startButton(), nullptr);
        EXPECT_EQ(intro.startButton()->superview(), intro.page(4));
        EXPECT_EQ(intro.startButton()->frame(), QRectF(100, c.y, 120, 35)) << c.screenHeight;
        EXPECT_EQ(intro.startButton()->currentTitle(), QStringLiteral("立即使用"));
        EXPECT_EQ(intro.startButton()->backgroundColor(), QColor(106, 157, 51));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(intro.page(i)->subviews().empty()) << i;
    }
}

TEST_F(IntroPagesTest, TheStartButtonFinishesAndRipplesOutInTwoSeconds)
{
    auto* intro = root->add(std::make_unique<QMXIntroPagesView>(root->bounds(), kPages, 568));
    int finished = 0;
    intro->setOnFinish([&] { ++finished; });
    intro->startButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // The callback has run before the clock moves, so whoever listens doesn't wait for the fade.
    EXPECT_EQ(finished, 1);
    ASSERT_NE(intro->layer().animationForKey("animation"), nullptr);
    EXPECT_EQ(intro->layer().animationForKey("animation")->transitionType, QStringLiteral("rippleEffect"));
    // A second tap during the fade changes nothing.
    intro->skip();
    EXPECT_EQ(finished, 1);
    advance(1.9);
    EXPECT_EQ(root->subviews().size(), 1u);
    // At 1.9 s of 2 an even fade would be at 0.05, yet the view is still in the tree.
    EXPECT_LT(intro->layer().presentedOpacity(), 0.1);
    // This passes the end at 2.1 s. The intro has been removed by then, so its pointer is not
    // touched again.
    advance(0.2);
    EXPECT_TRUE(root->subviews().empty());
}

TEST_F(IntroPagesTest, TheSparksGoRoundTheBorderEveryThreeSeconds)
{
    const QSizeF size(120, 35);
    EXPECT_EQ(CustomButton::borderPoint(size, 0), QPointF(0, 0));
    // Half a round, half the border: the bottom right corner.
    const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6; };
    // The border is 2 * (120 + 35) = 310 points long and takes 3 s. At 1.5 s the spark has gone
    // 155 points, which is the 120 of the top plus the 35 of the right side. A time of 4.5 s is
    // one round more and gives the same point.
    EXPECT_TRUE(near(CustomButton::borderPoint(size, 1.5), QPointF(120, 35)));
    EXPECT_EQ(CustomButton::borderPoint(size, 3), QPointF(0, 0));
    EXPECT_TRUE(near(CustomButton::borderPoint(size, 4.5), QPointF(120, 35)));
    // A default QSizeF is invalid, with both sides at -1, and gives the origin.
    EXPECT_EQ(CustomButton::borderPoint(QSizeF(), 1), QPointF());

    CustomButton button(QRectF(0, 0, 120, 35));
    ASSERT_NE(button.emitterView(), nullptr);
    // The emitter has no size of its own, so its center is the very point the sparks come from.
    EXPECT_EQ(button.emitterView()->frame().size(), QSizeF(0, 0));
    advance(1.5);
    // The sparks travel about 103 points a second, so a tolerance of 2 points allows a lag of
    // roughly 0.02 s.
    EXPECT_NEAR(button.emitterView()->center().x(), 120, 2);
    EXPECT_NEAR(button.emitterView()->center().y(), 35, 2);
    EXPECT_TRUE(button.emitterView()->isRunning());

    const kit::ui::EmitterCell fire = EmitterView::fireCell();
    EXPECT_EQ(fire.birthRate, 5);
    EXPECT_EQ(fire.lifetime, 1);
    EXPECT_EQ(fire.velocity, 30);
    EXPECT_EQ(fire.emissionRange, 2);
    EXPECT_EQ(fire.spin, 3);
}

TEST_F(IntroPagesTest, TheContainerShowsTheIntroOverTheRootAndRemembersIt)
{
    // An empty home directory, so that no LeaderPage flag from elsewhere is found in the defaults.
    QTemporaryDir home;
    kit::core::Paths::setHome(home.path());
    kit::core::UserDefaults::resetStandard();
    auto container = std::make_unique<DrovaneController>(std::make_unique<kit::ui::ViewController>());
    // Taken before the move below, after which the window owns the container.
    DrovaneController* sidebar = container.get();
    window.setRootViewController(std::move(container));
    sidebar->showIntroWithCrossDissolve();
    auto* intro = dynamic_cast<QMXIntroPagesView*>(sidebar->view()->viewWithTag(QMXIntroPagesView::kTag));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->pageCount(), 5);
    // The flag is set when the intro is shown, not when the user finishes it.
    EXPECT_TRUE(kit::core::UserDefaults::standard().boolValue("LeaderPage"));
    qmxtest::Screens::write(window, "intro-pages");
}

}  // namespace

namespace {

TEST_F(IntroPagesTest, TheActivityPopupSitsBelowTheIntroAndRipplesOutOnATap)
{
    // No popup is made without an advert, nor for one whose FILE_ADDR is not a string.
    EXPECT_EQ(QMXActivityPopupView::make({}, QSizeF(320, 568), QPointF(160, 284)), nullptr);
    EXPECT_EQ(QMXActivityPopupView::make({QVariantMap{{"FILE_ADDR", 7}}}, QSizeF(320, 568), QPointF(160, 284)), nullptr);

    auto* intro = root->add(std::make_unique<QMXIntroPagesView>(root->bounds(), kPages, 568));
    // The intro was added directly here, so the test gives it the tag by which the container test
    // finds it.
    intro->setTag(QMXIntroPagesView::kTag);
    auto popup = QMXActivityPopupView::make({QVariantMap{{"FILE_ADDR", "gift.jpg"}, {"ADVERT_TYPE", "02"}}},
                                            QSizeF(320, 568), QPointF(160, 284));
    ASSERT_NE(popup, nullptr);
    // Centred on (160, 284): half of 280 leaves x = 20, and half of 284 leaves y = 142.
    EXPECT_EQ(popup->picture()->frame(), QRectF(20, 284 - 142, 280, 284));
    EXPECT_EQ(popup->goButton()->frame(), QRectF(12, 314, 100, 40));
    EXPECT_EQ(popup->knownButton()->frame(), QRectF(200, 314, 100, 40));
    QMXActivityPopupView* shown = QMXActivityPopupView::show(std::move(popup), *root);
    ASSERT_EQ(root->subviews().size(), 2u);
    // Later subviews lie on top. The popup was added last but comes first, so the intro covers it.
    EXPECT_EQ(root->subviews()[0], shown);
    EXPECT_EQ(root->subviews()[1], intro);

    shown->dismiss();
    advance(QMXActivityPopupView::kFadeSeconds + 0.1);
    ASSERT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(root->subviews()[0], intro);
}

}  // namespace
