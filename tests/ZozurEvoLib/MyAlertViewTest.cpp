/*
 * Tests the three forms of MyAlertView: the PIN box, the message box and the progress box with its
 * switch. They cover where a box sits on each screen, how a tap travels from a button to the
 * delegate, and how the switch turns a tap into a request. That request is a global flag,
 * isScreenReverse or isScreenNomal, and lastSwitchOn holds the state already recorded, so the
 * fixture clears these flags around each test. Most tests put the box on a window with show() and
 * then tap it through TouchDriver.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

// Keeps the tags in the order of the taps, so a test can check the order as well as the buttons.
class RecordingDelegate final : public MyAlertViewDelegate {
public:
    void Pin_buttonClicked(Button& b) override { tags.push_back(b.tag()); }
    std::vector<long> tags;
};

class MyAlertViewTest : public UiTest {
protected:
    MyAlertViewTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.rootViewController()->view()->setBackgroundColor(Qt::white);
        window_.makeKeyAndVisible();
        resetFlags();
    }
    ~MyAlertViewTest() override { resetFlags(); }
    // The flags are globals that outlive a test. Clearing them in both constructor and destructor
    // keeps a set flag from leaking in from an earlier test or out to a later one.
    static void resetFlags()
    {
        QWVSignSwitchIsOn.store(0);
        lastSwitchOn.store(0);
        isScreenReverse.store(0);
        isScreenNomal.store(0);
    }
    // The window takes over the box. The returned pointer is for use only while the box is still
    // in the window.
    MyAlertView* show(std::unique_ptr<MyAlertView> v) { return window_.add(std::move(v)); }
    Window window_;
};

struct PlaceRow {
    const char* name;
    kit::core::DeviceProfile profile;
    QPointF pinBox;
    QPointF messageBox;
    QPointF progressBox;
};

class MyAlertViewPlaceTest : public MyAlertViewTest, public ::testing::WithParamInterface<PlaceRow> {};

TEST_P(MyAlertViewPlaceTest, BoxesSitWhereTheScreenPutsThem)
{
    // Set before the boxes are built. They are never added to a window here, so the positions come
    // from the three factories alone.
    kit::core::Device::setProfile(GetParam().profile);
    auto pin = MyAlertView::initWithTitle("t", "m", "取消", "确定");
    auto msg = MyAlertView::showMessage("t", "m", "OK");
    auto progress = MyAlertView::Init_Inprogress("t", "m");
    EXPECT_TRUE(Near(pin->alertView()->frame().topLeft(), GetParam().pinBox));
    EXPECT_TRUE(Near(msg->alertView()->frame().topLeft(), GetParam().messageBox));
    EXPECT_TRUE(Near(progress->alertView()->frame().topLeft(), GetParam().progressBox));
    EXPECT_EQ(pin->alertView()->frame().size(), QSizeF(280, 200));
    EXPECT_EQ(msg->alertView()->frame().size(), QSizeF(280, 250));
    EXPECT_EQ(progress->alertView()->frame().size(), QSizeF(274, 140));
    EXPECT_EQ(progress->frame().size(), QSizeF(GetParam().profile.screenWidth, GetParam().profile.screenHeight));
}

// On a screen 320 wide, a box of 280 starts at (320 - 280) / 2 = 20 and the progress box of 274 at
// 23. On the one 375 wide the halves 47.5 and 50.5 are listed as 47 and 50. The progress box ends
// 40 above the bottom edge: 388 + 140 + 40 = 568, 300 + 140 + 40 = 480 and 487 + 140 + 40 = 667.
INSTANTIATE_TEST_SUITE_P(Screens, MyAlertViewPlaceTest,
                         ::testing::Values(PlaceRow{"tall", kit::core::DeviceProfile::iPhone5(), {20, 174}, {20, 174}, {23, 388}},
                                           PlaceRow{"short", kit::core::DeviceProfile::iPhone4(), {20, 60}, {20, 60}, {23, 300}},
                                           PlaceRow{"wide", kit::core::DeviceProfile::iPhone6(), {47, 153}, {47, 153}, {50, 487}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MyAlertViewTest, ButtonsReachTheDelegateByTag)
{
    RecordingDelegate d;
    MyAlertView* pin = show(MyAlertView::initWithTitle("t", "m", "取消", "确定"));
    pin->setDelegate(&d);
    // The confirming button is tapped first, and the expected list follows that order. The second
    // tap also needs the box to be still up, so a press by itself must not remove it.
    kit::test::TouchDriver(window_).tap(*pin->viewWithTag(MyAlertView::kPinOtherTag));
    kit::test::TouchDriver(window_).tap(*pin->viewWithTag(MyAlertView::kPinCancelTag));
    EXPECT_EQ(d.tags, (std::vector<long>{MyAlertView::kPinOtherTag, MyAlertView::kPinCancelTag}));
    EXPECT_EQ(static_cast<Button*>(pin->viewWithTag(MyAlertView::kPinCancelTag))->currentTitle(), QStringLiteral("取消"));
}

TEST_F(MyAlertViewTest, AButtonWithoutADelegateLeavesTheBoxUp)
{
    MyAlertView* msg = show(MyAlertView::showMessage("t", "m", "OK"));
    {
        // The delegate dies at the end of this block while still set on the box. The box must
        // notice that and report nullptr afterwards; a plain kept pointer would dangle when the
        // button is tapped.
        RecordingDelegate gone;
        msg->setDelegate(&gone);
    }
    kit::test::TouchDriver(window_).tap(*msg->viewWithTag(MyAlertView::kMessageButtonTag));
    EXPECT_EQ(msg->superview(), &window_);
    EXPECT_EQ(msg->delegate(), nullptr);
}

TEST_F(MyAlertViewTest, TheDimmingCoversTheScreenSoNothingBelowTakesATouch)
{
    MyAlertView* msg = show(MyAlertView::showMessage("t", "m", "OK"));
    // The point (5, 5) is close to the screen's corner and outside the box itself, whose left edge
    // is at 20 or more in the table above. The hit can therefore only come from the dimming around
    // it.
    View* hit = window_.hitTest(QPointF(5, 5));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isDescendantOf(msg));
}

TEST_F(MyAlertViewTest, AProgressBoxWithoutATitleStillShowsItsSwitchRow)
{
    MyAlertView* p = show(MyAlertView::Init_Inprogress(QString(), "message"));
    EXPECT_TRUE(p->titleLabel()->text().isEmpty());
    EXPECT_EQ(p->messageLabel()->text(), QStringLiteral("message"));
    ASSERT_NE(QWVSignSwitch.get(), nullptr);
    EXPECT_TRUE(QWVSignSwitch.get()->isDescendantOf(p->alertView()));
    // The switch measures 51 by 31 and keeps 50 to the right edge and 10 to the bottom edge of the
    // 274 by 140 box, which puts it at (173, 99).
    EXPECT_EQ(QWVSignSwitch.get()->frame(), QRectF(274 - 50 - 51, 140 - 10 - 31, 51, 31));
    EXPECT_EQ(p->myView()->frame(), p->frame());
}

TEST_F(MyAlertViewTest, TheSwitchStartsAtTheKeysDisplayState)
{
    // Has to be set before the box is built, which is when the switch takes its state.
    // lastSwitchOn follows to 1, so this starting state does not count as a change to ask for.
    QWVSignSwitchIsOn.store(1);
    show(MyAlertView::Init_Inprogress("t", "m"));
    EXPECT_TRUE(QWVSignSwitch.get()->isOn());
    EXPECT_EQ(lastSwitchOn.load(), 1);
}

TEST_F(MyAlertViewTest, TurningTheSwitchOnAsksForReversalAndDisablesIt)
{
    show(MyAlertView::Init_Inprogress("t", "m"));
    Switch* sw = QWVSignSwitch.get();
    kit::test::TouchDriver(window_).tap(*sw);
    ASSERT_TRUE(sw->isOn());
    // The fixture set both flags to 0, so the 1 comes from this tap. The switch only leaves a
    // request in the flag; it does not reverse the display itself.
    EXPECT_EQ(isScreenReverse.load(), 1);
    EXPECT_EQ(isScreenNomal.load(), 0);
    EXPECT_EQ(lastSwitchOn.load(), 1);
    EXPECT_FALSE(sw->isEnabled());
    // Disabled: a second tap cannot turn it back before the request is sent.
    kit::test::TouchDriver(window_).tap(*sw);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(isScreenNomal.load(), 0);
}

TEST_F(MyAlertViewTest, TurningTheSwitchOffAsksForTheNormalDisplay)
{
    QWVSignSwitchIsOn.store(1);
    show(MyAlertView::Init_Inprogress("t", "m"));
    Switch* sw = QWVSignSwitch.get();
    kit::test::TouchDriver(window_).tap(*sw);
    ASSERT_FALSE(sw->isOn());
    EXPECT_EQ(isScreenNomal.load(), 1);
    EXPECT_EQ(isScreenReverse.load(), 0);
    EXPECT_EQ(lastSwitchOn.load(), 0);
}

TEST_F(MyAlertViewTest, AChangeToTheRecordedStateAsksForNothing)
{
    MyAlertView* p = show(MyAlertView::Init_Inprogress("t", "m"));
    Switch* sw = QWVSignSwitch.get();
    // The recorded state is set to 1 by hand before the switch is moved to on. When
    // changSwitchValue then compares them it finds no difference, sets no flag and leaves the
    // switch enabled. This is what lets code move the switch without sending a request.
    lastSwitchOn.store(1);
    sw->setOn(true);
    p->changSwitchValue();
    EXPECT_EQ(isScreenReverse.load(), 0);
    EXPECT_EQ(isScreenNomal.load(), 0);
    EXPECT_TRUE(sw->isEnabled());
}

TEST_F(MyAlertViewTest, ScreenOfTheThreeForms)
{
    // Installed before the first box, so that the three forms are laid out and drawn with the same
    // text metrics.
    kit::host::QtTextMetrics::install();
    MyAlertView* p = show(MyAlertView::Init_Inprogress(QString(), QStringLiteral("\n请核对Key显示的内容是否正确，如确认请按“OK”键，否则按“C”键取消\n")));
    EXPECT_TRUE(qmxtest::Screens::write(window_, "zozur_alert_progress"));
    // Each box is removed before the next goes up, or the next picture would show both. The
    // pointer is not used after this.
    p->removeFromSuperview();
    MyAlertView* m = show(MyAlertView::showMessage(QStringLiteral("温馨提示"), QStringLiteral("口令已锁定"), QStringLiteral("确认")));
    EXPECT_TRUE(qmxtest::Screens::write(window_, "zozur_alert_message"));
    m->removeFromSuperview();
    show(MyAlertView::initWithTitle(QStringLiteral("温馨提示"), QStringLiteral("请输入口令"), QStringLiteral("取消"), QStringLiteral("确定")));
    EXPECT_TRUE(qmxtest::Screens::write(window_, "zozur_alert_pin"));
}

}  // namespace
