// The client starts into its four tabs against the local bank: the stored
// menu reply shows at once, one menu request goes out, its reply and the
// icons replace what was shown, and taps open native screens, bank pages or
// the login side bar.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Root/MenuTabsProbe.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"

#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "QMXLibrary/View/QMXScrollGridView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/FakeWebEngine.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/MenuServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace kit::ui;
using qmxtest::LocalBank;

namespace {

// Runs the whole tab shell with a fake web engine and the local bank. SetUp prepares a clean
// client but builds no window; a test may first store a menu reply and then calls start().
class MenusStartTest : public ::testing::Test, protected qmxtest::MenuTabsProbe {
protected:
    kit::test::DeviceProfileScope phone;
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    // Read when the fixture is built, before SetUp moves the home, so TearDown can put the old one
    // back.
    QString previousHome = kit::core::Paths::home();
    std::optional<kit::test::RecordingAlertScope> alerts;
    std::optional<Window> window;
    // Pages opened by the menus: the engine records the address it was asked for.
    std::vector<kit::test::FakeWebEngine*> loaded;

    void SetUp() override
    {
        kit::host::QtTextMetrics::install();
        // The web view owns the engine, and loaded keeps only a plain pointer to it. An entry is
        // therefore good only while its page is alive, and the tests read just the newest one.
        kit::ui::WebView::setEngineFactory([this]() -> std::unique_ptr<kit::ui::WebEngine> {
            auto made = std::make_unique<kit::test::FakeWebEngine>();
            loaded.push_back(made.get());
            return made;
        });
        // The home moves before the defaults, the bank data and the menu model are reset, so these
        // already work in the temporary directory.
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        LocalBank::configureClient();
        LocalBank::reset();
        QMXMBankGlobal::sharedData().reset();
        VYKLoadMenuModel::sharedModel().reset();
    }
    void TearDown() override
    {
        // The window goes first because its screens use the engine factory and the shared objects
        // cleared after it. The factory must be cleared as well, since it captures this fixture.
        window.reset();
        kit::ui::WebView::setEngineFactory({});
        VYKLoadMenuModel::sharedModel().reset();
        QMXMBankGlobal::sharedData().reset();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }
    void start()
    {
        window.emplace(QRectF(0, 0, 320, 568));
        auto made = std::make_unique<QMXRootViewController>();
        // The pointer is kept before the window takes ownership; the probe's helpers read root, so
        // they work only after start().
        root = made.get();
        window->setRootViewController(std::move(made));
        window->makeKeyAndVisible();
        // After the window's own presenter: alerts are recorded.
        alerts.emplace();
        // Lays the tree out at once, so a test can count cells straight after start() without
        // running the event loop.
        window->layoutIfNeededTree();
    }
    void show(std::size_t tab) { showTab(*window, tab); }
    // The assertion leaves only this helper when it fails, not the test; the test then goes on to
    // its next wait.
    void tap(std::size_t tab, const char* title) { ASSERT_TRUE(tapCell(*window, tab, title)) << title; }
    bool allIconsShown(std::size_t tab)
    {
        // A cell whose own icon has not arrived shows the default picture, so the pixels are
        // compared with it to tell a loaded icon from the fallback.
        const QImage fallback = Image::named(QStringLiteral("default_icon.png")).pixels();
        const auto all = cells(tab);
        for (QMXScrollGridItemView* c : all) {
            c->layoutIfNeeded();
            const Image shown = c->button()->currentBackgroundImage();
            if (shown.isNull() || shown.pixels() == fallback)
                return false;
        }
        // A tab without cells answers false; otherwise it would pass before any menu has been
        // shown.
        return !all.empty();
    }
    static QString storedReply()
    {
        // A reply of an earlier run: two bank menus, one life menu.
        QJsonArray list;
        // MENU_PAR_ID picks the tab: the two entries with "0" appear on tab 1 and the one with "1"
        // on tab 2, which gives the counts 2 and 1 checked after start().
        list.append(QJsonObject{{"MENU_ID", "10"}, {"MENU_PAR_ID", "0"}, {"MENU_NAME", QString::fromUtf8("账户查询")},
                                {"MENU_FLAG", "1"}, {"MENU_IMG", "menu_account.png"}});
        list.append(QJsonObject{{"MENU_ID", "15"}, {"MENU_PAR_ID", "0"}, {"MENU_NAME", QString::fromUtf8("计算器")},
                                {"MENU_FLAG", "1"}, {"MENU_IMG", "menu_calculator.png"}});
        list.append(QJsonObject{{"MENU_ID", "22"}, {"MENU_PAR_ID", "1"}, {"MENU_NAME", QString::fromUtf8("手机充值")},
                                {"MENU_FLAG", "1"}, {"MENU_IMG", "menu_recharge.png"}});
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"status", "1"}, {"result", QJsonObject{{"dataList", list}}}})
                                     .toJson(QJsonDocument::Compact));
    }
};

TEST_F(MenusStartTest, FourTabsShowTheStoredMenusAtOnceThenTheBanksWithOneRequest)
{
    // Stored before start(), because the tabs read it while they are being built.
    kit::core::UserDefaults::standard().set(VYKLoadMenuModel::kMenuCacheKey, storedReply());
    start();
    ASSERT_EQ(tabs()->viewControllers().size(), 4u);
    EXPECT_EQ(tabs()->selectedIndex(), 0u);
    // No event loop has been run by the test since start(), so these cells come from the stored
    // reply and not from the bank.
    EXPECT_EQ(cells(1).size(), 2u);
    EXPECT_EQ(cells(2).size(), 1u);

    auto& bank = LocalBank::shared();
    // The bank's counts, 8 and 4, differ from the stored 2 and 1, so the wait cannot be met by the
    // old menus.
    ASSERT_TRUE(LocalBank::runUntil([&] { return cells(1).size() == 8u && cells(2).size() == 4u; }, 20));
    ASSERT_TRUE(LocalBank::runUntil([&] { return allIconsShown(1) && allIconsShown(2); }, 20));
    // Counted once the icons are in, so a second menu request made along the way would show up
    // here.
    EXPECT_EQ(bank.requestsFor("common/bankMenu.do").size(), 1u);
    // The bank's reply replaces the stored text exactly. It is rebuilt with the bank's current
    // port, since the address is part of the reply.
    EXPECT_EQ(kit::core::UserDefaults::standard().string(VYKLoadMenuModel::kMenuCacheKey).toStdString(),
              testbank::MenuServices::menuReply("127.0.0.1:" + std::to_string(bank.port())));
    EXPECT_TRUE(alerts->alerts().shown().empty());

    show(1);
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("e2e-menus-bank-tab")));
    show(2);
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("e2e-menus-life-tab")));
}

TEST_F(MenusStartTest, TapsOpenNativeScreensBankPagesOrTheLoginSideBar)
{
    start();
    ASSERT_TRUE(LocalBank::runUntil([&] { return cells(1).size() == 8u; }, 20));

    tap(1, "计算器");
    ASSERT_TRUE(LocalBank::runUntil([&] { return dynamic_cast<CalculatorViewController*>(top(1)) != nullptr; }, 5));
    // Showing the tab again returns it to its first screen, so in the later steps a depth of 2 can
    // only come from the tap just made.
    show(1);
    ASSERT_EQ(depth(1), 1u);

    tap(1, "网点查询");
    ASSERT_TRUE(LocalBank::runUntil([&] { return depth(1) == 2u; }, 5));
    EXPECT_EQ(top(1)->title(), "网点查询");
    show(1);

    tap(1, "企业网银");
    // The screen can be pushed before its engine is asked for a page, so the wait covers both; the
    // empty checks come first to keep back() from being called on an empty list.
    ASSERT_TRUE(LocalBank::runUntil(
        [&] { return depth(1) == 2u && !loaded.empty() && !loaded.back()->loadedRequests().empty(); }, 5));
    EXPECT_NE(dynamic_cast<QMXBankWebViewController*>(top(1)), nullptr);
    EXPECT_EQ(loaded.back()->loadedRequests().back().toString(), LocalBank::urlFor("page/tolv/qybank/mainLists.html"));
    show(1);

    // Until a new engine is made, the last entry still belongs to the earlier bank page. Waiting
    // for the list to grow past this size keeps the check from reading that old address.
    const std::size_t before = loaded.size();
    tap(2, "积分换礼");
    ASSERT_TRUE(LocalBank::runUntil(
        [&] { return depth(2) == 2u && loaded.size() > before && !loaded.back()->loadedRequests().empty(); }, 5));
    EXPECT_NE(dynamic_cast<QMXBankWebViewController*>(top(2)), nullptr);
    EXPECT_EQ(loaded.back()->loadedRequests().back().toString(), LocalBank::urlFor("page/store/points.html"));
    show(2);

    tap(1, "转账汇款");  // signed out
    ASSERT_TRUE(LocalBank::runUntil([&] { return root->sidebarIsPresenting(); }, 5));
    // Nothing is pushed for a signed-out customer; the page that was asked for is kept in the
    // shared bank data instead.
    EXPECT_EQ(depth(1), 1u);
    EXPECT_EQ(QMXMBankGlobal::sharedData().url(), "page/tolv/trans/transLists.html");
}

}  // namespace
