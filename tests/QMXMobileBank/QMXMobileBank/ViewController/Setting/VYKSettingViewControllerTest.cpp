/*
 * Checks the screen that edits two server addresses, following each value from the text field to
 * the user defaults and on to what QMXShareUtil returns. open() seeds the defaults before it
 * creates the screen, since the fields are filled from them. Tests then change a segment or a
 * field, trigger an update button and compare the stored keys with the configured bases. The
 * shared bank data is reset before and after each test, because the addresses would otherwise
 * carry over.
 */
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/View/QMXBarButton.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

using namespace kit::ui;

namespace {

QString setting(const char* name)
{
    // Settings keys are grouped under a prefix: "lanTestBase" is read as "server.lanTestBase".
    return kit::core::Settings::shared().string(QStringLiteral("server.") + QLatin1String(name));
}

class VYKSettingViewControllerTest : public UiTest {
protected:
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    Window window{QRectF(0, 0, 320, 568)};
    QMXNavigationController* nav = nullptr;
    VYKSettingViewController* screen = nullptr;

    VYKSettingViewControllerTest()
    {
        // The temporary home is set before any test body runs, so stored addresses are written
        // there.
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
    }
    ~VYKSettingViewControllerTest() override { QMXMBankGlobal::sharedData().reset(); }
    void open()
    {
        // Must come before the screen is created: it seeds the two address keys that the opening
        // test expects to find in the fields.
        VYKSettingViewController::initConfig();
        auto stack = std::make_unique<QMXNavigationController>(QMXViewController::create<QMXViewController>());
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        auto made = QMXViewController::create<VYKSettingViewController>();
        // Taken before the move; the navigation stack owns the screen from the push on.
        screen = made.get();
        nav->pushViewController(std::move(made), false);
        advance(1);
        window.layoutIfNeededTree();
    }
    static QString stored(const char* key) { return kit::core::UserDefaults::standard().string(QLatin1String(key)); }
};

TEST_F(VYKSettingViewControllerTest, OpensWithTheStoredBasesAndItsTitle)
{
    open();
    EXPECT_EQ(screen->title(), QStringLiteral("IP地址设置"));
    EXPECT_EQ(screen->navBar()->titleLabel()->text(), QStringLiteral("IP地址设置"));
    EXPECT_EQ(screen->txtServerUrl()->text(), setting("lanTestBase"));
    EXPECT_EQ(screen->txtPublicServerUrl()->text(), setting("secondTestBase"));
    EXPECT_EQ(screen->navBar()->leftBarButtonItem()->img().pixels(), Image::named(QStringLiteral("Nav_Back.png")).pixels());
}

TEST_F(VYKSettingViewControllerTest, SegmentOneThenTag202StoresTheProductionBase)
{
    open();
    // Sets the index and then calls the handler by hand, as the handler reads the choice from the
    // control.
    screen->segment()->setSelectedSegmentIndex(1);
    screen->segementPressed(*screen->segment());
    // Choosing the segment stores the production base at once, before any update button is
    // pressed.
    EXPECT_EQ(stored("VYKPublicIpConfig"), setting("productionBase"));
    screen->txtPublicServerUrl()->setText(QStringLiteral("http://10.0.0.9:8080/ent_bank"));
    kit::test::TouchDriver touch(window);
    // A real tap through the window, so it also covers the button's wiring. The edited second
    // field goes to the public key only, while the first key holds the production base.
    touch.tap(*screen->updateButton(VYKSettingViewController::kUpdateSecondTag));
    EXPECT_EQ(stored("VYKPublicIpConfig"), QStringLiteral("http://10.0.0.9:8080/ent_bank"));
    EXPECT_EQ(stored("VYKIpConfig"), setting("productionBase"));
    EXPECT_EQ(QMXShareUtil::getPublicIPConfig().toString(), QStringLiteral("http://10.0.0.9:8080/ent_bank"));
    // Requests keep the production base.
    EXPECT_TRUE(QMXShareUtil::getServerURL(QStringLiteral("login.do")).startsWith(setting("productionBase")));
}

TEST_F(VYKSettingViewControllerTest, Tag201StoresOnlyTheFirstField)
{
    open();
    screen->txtServerUrl()->setText(QStringLiteral("http://a"));
    screen->txtPublicServerUrl()->setText(QStringLiteral("http://b"));
    screen->updateConfigButtonPressed(*screen->updateButton(VYKSettingViewController::kUpdateFirstTag));
    EXPECT_EQ(stored("VYKIpConfig"), QStringLiteral("http://a"));
    // Only the button's own field reaches the defaults; the public key keeps its seeded value.
    EXPECT_EQ(stored("VYKPublicIpConfig"), setting("secondTestBase"));
    EXPECT_EQ(QMXShareUtil::getIPConfig().toString(), QStringLiteral("http://a"));
    // QMXShareUtil answers with the text typed in the second field although the defaults still
    // hold the seeded base. The two can differ after this button, so neither can stand in for the
    // other.
    EXPECT_EQ(QMXShareUtil::getPublicIPConfig().toString(), QStringLiteral("http://b"));
}

TEST_F(VYKSettingViewControllerTest, ANonTextStoredValueIsSeededAgain)
{
    // A key that exists but holds a number counts as unset, so seeding tests the type of the value
    // and not just its presence.
    kit::core::UserDefaults::standard().set(QStringLiteral("VYKIpConfig"), 42);
    VYKSettingViewController::initConfig();
    EXPECT_EQ(stored("VYKIpConfig"), setting("lanTestBase"));
}

TEST_F(VYKSettingViewControllerTest, ScrollsAndLeaves)
{
    open();
    screen->scrollTop();
    // scrollTop() moves the content up by 120 points, and scrollBottom() brings it back to the
    // start.
    EXPECT_EQ(screen->tableSetting()->contentOffset(), QPointF(0, 120));
    screen->scrollBottom();
    EXPECT_EQ(screen->tableSetting()->contentOffset(), QPointF(0, 0));
    kit::test::TouchDriver touch(window);
    touch.tap(*screen->navBar()->leftButton());
    // Gives the pop time to finish; only the root controller is left after it.
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(VYKSettingViewControllerTest, WritesTheScreen)
{
    // Installed before open(), so the labels are laid out with these metrics when the screen is
    // written.
    kit::host::QtTextMetrics::install();
    open();
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("server-choice")));
}

}  // namespace
