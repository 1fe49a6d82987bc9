/*
 * Drives a tick control whose state is kept in the user defaults under "radioChecked". Each test
 * builds the control, alone or inside a window, and then reads its state, the stored value, the
 * listener's record or the laid-out frames. The stored value is the opposite of the tick: with
 * nothing stored the control is ticked, and a stored true means unticked.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXMobileBank/Share/View/VYKRadioButton.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

using namespace kit::ui;

namespace {

struct Listener {
    std::vector<bool> states;
    void changed(VYKRadioButton& b) { states.push_back(b.radioChecked()); }
    // Declared last, so it is destroyed before states.
    kit::core::WeakPtrFactory<Listener> weakFactory{this};
};

class VYKRadioButtonTest : public UiTest {
protected:
    QTemporaryDir home;
    VYKRadioButtonTest() { kit::core::Paths::setHome(home.path()); }
    // As after a restart: the defaults are read again from their file.
    static void restart() { kit::core::UserDefaults::resetStandard(); }
};

TEST_F(VYKRadioButtonTest, NeverStoredIsTickedAndATapUnticksAndStoresTrue)
{
    VYKRadioButton radio(QRectF(0, 0, 120, 30));
    EXPECT_TRUE(radio.radioChecked());
    radio.radioChangeState();
    EXPECT_FALSE(radio.radioChecked());
    EXPECT_TRUE(kit::core::UserDefaults::standard().boolValue(QStringLiteral("radioChecked")));
}

TEST_F(VYKRadioButtonTest, TheTickSurvivesARestart)
{
    {
        VYKRadioButton radio(QRectF(0, 0, 120, 30));
        radio.radioChangeState();
    }
    restart();
    EXPECT_FALSE(VYKRadioButton(QRectF(0, 0, 120, 30)).radioChecked());
    {
        // This control starts from the stored unticked state, so its change has to bring the tick
        // back after the next restart.
        VYKRadioButton radio(QRectF(0, 0, 120, 30));
        radio.radioChangeState();
    }
    restart();
    EXPECT_TRUE(VYKRadioButton(QRectF(0, 0, 120, 30)).radioChecked());
}

TEST_F(VYKRadioButtonTest, TapsOnBoxOrTitleReachTheRegisteredTargetOnly)
{
    Window window(QRectF(0, 0, 320, 568));
    auto* radio = window.add(std::make_unique<VYKRadioButton>(QRectF(10, 10, 200, 30)));
    radio->setRadioTitle(QStringLiteral("记住用户名"));
    Listener listener;
    radio->addTarget(listener.weakFactory.getWeakPtr(), &Listener::changed, 64);
    // The registration for 64 leaves the control without an action, so each tap below is reported
    // once, through the next registration.
    EXPECT_FALSE(radio->hasAction());
    radio->addTarget(listener.weakFactory.getWeakPtr(), &Listener::changed, VYKRadioButton::kEventTouchUpInside);
    window.layoutIfNeededTree();
    kit::test::TouchDriver touch(window);
    touch.tap(*radio->imageButton());
    touch.tap(*radio->titleButton());
    EXPECT_EQ(listener.states, (std::vector<bool>{false, true}));
    {
        Listener gone;
        radio->addTarget(gone.weakFactory.getWeakPtr(), &Listener::changed, 0);
    }
    touch.tap(*radio->imageButton());  // a gone target is skipped
    // Third tap from the ticked start: unticked, ticked, unticked.
    EXPECT_FALSE(radio->radioChecked());
}

TEST_F(VYKRadioButtonTest, LaysOutTheHalfSizeBoxBesideTheTitle)
{
    VYKRadioButton radio(QRectF(0, 0, 200, 30));
    radio.setRadioTitle(QStringLiteral("记住用户名"));
    const Image box = Image::filled(QSizeF(36, 36), Qt::white);
    radio.setRadioImageNormal(box);
    radio.setRadioImageChecked(box);
    radio.layoutTree();
    // The 36 px box is shown at 18, and (30 - 18) / 2 = 6 centres it in the height. The title
    // begins 2 after it, at 18 + 2 = 20.
    EXPECT_EQ(radio.imageButton()->frame(), QRectF(0, 6, 18, 18));
    EXPECT_EQ(radio.titleButton()->frame().x(), 20);
    EXPECT_EQ(radio.titleButton()->frame().height(), 30);
    EXPECT_EQ(radio.titleButton()->titleForState(ControlState::Normal), QStringLiteral("记住用户名"));
    // Alignment 0 swaps the two: the title starts at 0 and the box follows 2 after its end.
    radio.setRadioTextAlign(0);
    radio.layoutTree();
    EXPECT_EQ(radio.titleButton()->frame().x(), 0);
    EXPECT_EQ(radio.imageButton()->frame().x(), radio.titleButton()->frame().width() + 2);
}

}  // namespace
