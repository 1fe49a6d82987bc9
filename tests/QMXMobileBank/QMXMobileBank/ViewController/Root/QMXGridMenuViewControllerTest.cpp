// The bank and life tabs inside the root controller, against the scripted
// bank's menus and icons on the manual clock: what the grids show and when,
// and where a tap goes.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Root/MenuTabsProbe.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "QMXLibrary/View/QMXScrollGridView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/View/FishImageView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXActivityPopupView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/QMXFinanceUtilViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXBankInformationViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXSearchBranchViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXSearchShopViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXLibrary/View/QMXScorllGridEditItemView.h"
#include "QMXLibrary/View/QMXScrollGridEditView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXBankViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXLifeViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/QMXBannerAdsModel.h"
#include "QMXMobileBank/Share/Model/QMXShareTextModel.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "QMXMobileBank/Share/Model/VYKWeatherModel.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/GradientLabel.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/MenuServices.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

using namespace kit::ui;
using qmxtest::ScriptedBank;
using testbank::Reply;
using testbank::Script;

namespace {

// Runs the root controller with its four tabs on a manual clock and follows the menus from reply
// to tap. A stored or scripted reply fills the shared menu model, the model feeds the grids, and a
// tap ends in a native screen, a recorded page or the login side bar. Stored defaults, settings
// and scripts have to be in place before start(), since building the tabs already reads and asks.
// settle() then brings replies in, and advance() lets animations and timers run. The advert tests
// at the end extend the same fixture with the advert models.
const char* const kMenus = "common/bankMenu.do";

// Puts the records into the form of the menu service's reply. The same text serves as a scripted
// reply and as the value stored under the menu cache key.
QString replyOf(const QJsonArray& list)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"status", "1"}, {"result", QJsonObject{{"dataList", list}}}})
                                 .toJson(QJsonDocument::Compact));
}

// The parent decides the place: "0" puts the record on the bank tab and "1" on the life tab, while
// the ID of another record makes it that menu's child. The records share one picture, so a test
// about icons has to set its own.
QJsonObject menu(const char* id, const char* parent, const char* name, const QString& url = QString(),
                 const char* needLogin = "0")
{
    return QJsonObject{{"MENU_ID", id},   {"MENU_PAR_ID", parent},      {"MENU_NAME", QString::fromUtf8(name)},
                       {"MENU_FLAG", "1"}, {"MENU_URL", url},            {"IS_NEED_LOGIN", needLogin},
                       {"MENU_IMG", "menu_news.png"}};
}

// One call of a page opener; full tells a whole address from a path on the bank's server.
struct Opened {
    QString url;
    bool full = false;
};

// The openers set in start() capture the fixture and write to opened. Members are destroyed in
// reverse order, so opened would go before the window; the destructor therefore drops the window
// by hand first.
class QMXGridMenuViewControllerTest : public UiTest, protected qmxtest::MenuTabsProbe {
protected:
    kit::test::SettingsScope settings;
    ScriptedBank scripted;
    QTemporaryDir home;
    QString previousHome = kit::core::Paths::home();
    std::optional<kit::test::RecordingAlertScope> alerts;
    std::optional<Window> window;
    std::vector<Opened> opened;

    QMXGridMenuViewControllerTest()
    {
        // In place before a screen is made, so that labels are measured with Qt's text metrics
        // from the first layout on.
        kit::host::QtTextMetrics::install();
        // The temporary directory becomes the home before defaults, client and models are reset,
        // so what this test stores and caches stays out of the real one.
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        scripted.configureClient();
        scripted.reset();
        QMXMBankGlobal::sharedData().reset();
        VYKLoadMenuModel::sharedModel().reset();
    }
    ~QMXGridMenuViewControllerTest() override
    {
        // With the window go the screens, and after them the models can be emptied without a
        // screen looking on.
        window.reset();
        VYKLoadMenuModel::sharedModel().reset();
        QMXMBankGlobal::sharedData().reset();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }

    // The client's start: the root with its four tabs in a window.
    void start(bool recordPages = true)
    {
        // Read at each start, so a device profile put in place before the call decides the
        // window's size.
        const auto& p = kit::core::Device::profile();
        window.emplace(QRectF(0, 0, p.screenWidth, p.screenHeight));
        auto made = std::make_unique<QMXRootViewController>();
        // The probe reaches the tabs through this pointer. The window owns the controller, so
        // after window.reset() the pointer is dead until the next start.
        root = made.get();
        window->setRootViewController(std::move(made));
        window->makeKeyAndVisible();
        // After the window's own presenter: alerts are recorded.
        alerts.emplace();
        // The openers go to the bank and life tabs. Home gets none, so a test of a page opened
        // from home sets its own.
        if (recordPages) {
            for (QMXGridMenuViewController* screen : {grid(1), grid(2)})
                screen->setPageOpener([this](const QString& url, bool full) { opened.push_back({url, full}); });
        }
        window->layoutIfNeededTree();
    }
    // Unlike showTab this also lets a second pass for the transition, so tests that count timer
    // ticks to the moment call showTab directly.
    void show(std::size_t tab)
    {
        showTab(*window, tab);
        advance(1);
        window->layoutIfNeededTree();
    }
    // A missing cell ends this helper and not the calling test, which runs on to its own checks.
    void tap(std::size_t tab, const char* title)
    {
        ASSERT_TRUE(tapCell(*window, tab, title)) << title;
        advance(1);
    }
    testbank::TestBank& bank() { return scripted.bank(); }
    // The other values keep their defaults, so the tests with two heights differ in nothing else.
    static kit::core::DeviceProfile screenOf(double height)
    {
        kit::core::DeviceProfile p;
        p.screenHeight = height;
        return p;
    }

    // --- the home tab ---
    QStringList storedFavorites() const
    {
        // Read from the stored defaults and not from the menu model, so the checks see what the
        // next run would find.
        return QMXMenuSettingViewController::loadFavoriteMenusCache().toStringList();
    }
    // The order of the IDs is the order of the cells on home. It has to be stored before start()
    // to count for the first build.
    void storeFavorites(const QStringList& ids)
    {
        QVariantList list;
        for (const QString& id : ids)
            list << id;
        kit::core::UserDefaults::standard().set(QMXMenuSettingViewController::kFavoriteMenuCacheKey, list);
    }
    // The button's frame is in the cell's coordinates and is set by the cell's layout, so the
    // layout is forced before the centre is converted to window coordinates for the touch driver.
    // The title must be on the home grid.
    QPointF iconOf(const char* title)
    {
        QMXScrollGridItemView* c = cell(0, title);
        c->layoutIfNeeded();
        return c->convertPointTo(c->button()->frame().center(), &*window);
    }
    void editHome()
    {
        show(0);
        QMXScrollGridItemView* first = cells(0).front();
        // Held for 0.6 s, long enough to count as a long press, which turns the edit mode on. The
        // converted title lives to the end of the statement, so the pointer handed to iconOf holds
        // for the call.
        kit::test::TouchDriver(*window).longPress(iconOf(first->item()->title().toUtf8().constData()), 0.6);
        advance(1);
    }
};

TEST_F(QMXGridMenuViewControllerTest, TheTabsShowTheStoredReplyAtOnceAndTheFreshOneWhenItComes)
{
    kit::core::UserDefaults::standard().set(
        VYKLoadMenuModel::kMenuCacheKey,
        replyOf({menu("1", "0", "旧一"), menu("2", "0", "旧二"), menu("3", "1", "旧三"), menu("4", "1", "旧四")}));
    start();
    // Read before settle(), so these titles can only be the stored ones.
    EXPECT_EQ(titles(1), (QStringList{"旧一", "旧二"}));
    EXPECT_EQ(titles(2), (QStringList{"旧三", "旧四"}));
    ASSERT_TRUE(scripted.settle());
    // One request serves the tabs together, as they share the menu model.
    EXPECT_EQ(bank().requestsFor(kMenus).size(), 1u);
    EXPECT_EQ(titles(1), (QStringList{"账户查询", "转账汇款", "企业网银", "电子签约", "网点查询", "计算器", "金融工具", "银行资讯"}));
    EXPECT_EQ(titles(2), (QStringList{"优惠商户", "积分换礼", "手机充值", "分期购物"}));
    EXPECT_EQ(alerts->alerts().shown().size(), 0u);
}

TEST_F(QMXGridMenuViewControllerTest, CellsCarryTheMenuAndTheGridSettings)
{
    start();
    ASSERT_TRUE(scripted.settle());
    QMXScrollGridView* g = grid(1)->gridView();
    EXPECT_EQ(g->numberHorizontal(), 4);
    EXPECT_EQ(g->numberVertical(), 0);
    EXPECT_EQ(g->spaceVertical(), 25);
    EXPECT_EQ(g->itemSize(), QSizeF(75, 70));
    EXPECT_EQ(g->inset().top, 15);
    EXPECT_EQ(g->inset().left, 10);
    EXPECT_FALSE(g->isPagingEnabled());
    EXPECT_FALSE(g->showsVerticalScrollIndicator());
    const auto views = cells(1);
    ASSERT_EQ(views.size(), 8u);
    // Item 5 is in the second row and second column. Across: inset 10, one item of 75 and half of
    // the next, 10 + 75 + 37.5 = 122.5. Down: inset 15, one item of 70, the space of 25 and half
    // an item, 15 + 70 + 25 + 35 = 145.
    EXPECT_TRUE(Near(views[5]->center(), QPointF(122.5, 145)));
    const auto& item = *views[0]->item();
    EXPECT_EQ(item.strID(), "10");
    EXPECT_EQ(item.strUrl(), "page/tolv/account/main/mainLists.html");
    EXPECT_TRUE(item.isNeedLogin());
    EXPECT_EQ(item.tag(), 100);
    EXPECT_EQ(item.imageSize(), QSizeF(55, 55));
    EXPECT_FALSE(item.isEditable());
    // The cell carries the menu record itself, from which a tap can learn what to open.
    EXPECT_EQ(item.userInfo().value<std::shared_ptr<MenuDO>>()->ID(), "10");
    // The account menu's two children, attached once although the record is
    // also a favourite and two tabs built their lists.
    const auto& menus = grid(1)->arrayOfGroupMenus();
    ASSERT_TRUE(menus.front()->subMenus());
    EXPECT_EQ(menus.front()->subMenus()->size(), 2u);
    // Building the list again works on the same records, so the children must not be added a
    // second time: 2, not 4.
    grid(1)->loadData();
    EXPECT_EQ(menus.front()->subMenus()->size(), 2u);
}

TEST_F(QMXGridMenuViewControllerTest, MenusThatNameTabsOrEachOtherAsParentsMakeNoRing)
{
    // "1" is a bank menu whose ID is the life tab's mark, "0" a life menu
    // with the bank tab's: each is the other's child, and "1" would be its own.
    bank().script(kMenus, Script::replyWith(Reply::json(
                              replyOf({menu("1", "0", "甲"), menu("0", "1", "乙"), menu("5", "1", "丙")}).toStdString())));
    start();
    ASSERT_TRUE(scripted.settle());
    const auto& bankMenus = grid(1)->arrayOfGroupMenus();
    ASSERT_EQ(bankMenus.size(), 1u);
    ASSERT_TRUE(bankMenus.front()->subMenus());
    QStringList children;
    for (const auto& child : *bankMenus.front()->subMenus())
        children << *child->ID();
    EXPECT_EQ(children, (QStringList{"0", "5"}));  // not itself
    // A weak pointer, so that the test itself does not keep the record alive. Two menus holding
    // each other by shared pointers would, and the last check would then fail.
    const std::weak_ptr<MenuDO> first = bankMenus.front();
    // A new reply lets the old records go (the sanitizer's leak check sees a ring).
    bank().script(kMenus, Script::replyWith(Reply::json(replyOf({menu("7", "0", "丁")}).toStdString())));
    VYKLoadMenuModel::loadMenu();
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(titles(1), QStringList{"丁"});
    EXPECT_TRUE(first.expired());
}

TEST_F(QMXGridMenuViewControllerTest, IconsComeFromTheBankCachedUnderTheirDigest)
{
    start();
    QMXScrollGridItemView* first = cells(1).empty() ? nullptr : cells(1).front();
    // The cells of an empty grid are asked for before the reply, which is why front() is guarded.
    EXPECT_EQ(first, nullptr);  // nothing stored: an empty grid until the reply
    ASSERT_TRUE(scripted.settle());
    window->layoutIfNeededTree();
    QMXScrollGridItemView* account = cell(1, "账户查询");
    ASSERT_NE(account, nullptr);
    const Image shown = account->button()->currentBackgroundImage();
    ASSERT_FALSE(shown.isNull());
    // Merely having a picture proves little, as the default icon is one too; the pixels must
    // differ from it.
    EXPECT_NE(shown.pixels(), Image::named(QStringLiteral("default_icon.png")).pixels());
    const auto icons = bank().requestsFor("common/Image.do");
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(icons.front().query, "imgName=menu_account.png");
    // The file in the image cache is named by the MD5 digest of the picture's name, without an
    // extension.
    const QString file = *QMXFile::fileCacheDir(QStringLiteral("imageCache")) + "/"
                         + NSStringQMXLibrary::md5(QStringLiteral("menu_account.png"));
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

TEST_F(QMXGridMenuViewControllerTest, AnIconTheBankDoesNotHaveLeavesTheDefault)
{
    // The space must go out as %20 and the ampersand as %26; a bare ampersand would end the value
    // and begin another parameter.
    QJsonObject odd = menu("1", "0", "奇怪");
    odd["MENU_IMG"] = "no such&icon.png";
    bank().script(kMenus, Script::replyWith(Reply::json(replyOf({odd, menu("2", "0", "二")}).toStdString())));
    // Home's advert pictures come by the same service: none here.
    bank().script("common/bankBanner.do", Script::replyWith(Reply::json(R"({"status":"1","result":{"dataList":[]}})")));
    start();
    ASSERT_TRUE(scripted.settle());
    const auto icons = bank().requestsFor("common/Image.do");
    // One request for each of the two pictures named in the reply, and no repeat for the one that
    // fails.
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons.front().query, "imgName=no%20such%26icon.png");
    QMXScrollGridItemView* c = cell(1, "奇怪");
    ASSERT_NE(c, nullptr);
    // The cell keeps the default icon and does not go blank.
    EXPECT_EQ(c->button()->currentBackgroundImage().pixels(), Image::named(QStringLiteral("default_icon.png")).pixels());
}

TEST_F(QMXGridMenuViewControllerTest, AnyCountIsShownAndAnEmptyListClearsTheGrid)
{
    start();
    ASSERT_TRUE(scripted.settle());
    ASSERT_EQ(cells(1).size(), 8u);
    // Scripts one reply, asks for the menus anew and waits for them. An assertion that fails
    // inside returns from the lambda alone.
    auto next = [&](const QJsonArray& list) {
        bank().script(kMenus, Script::replyWith(Reply::json(replyOf(list).toStdString()), 1));
        VYKLoadMenuModel::loadMenu();
        ASSERT_TRUE(scripted.settle());
    };
    next({menu("1", "0", "唯一"), menu("9", "1", "生活")});
    EXPECT_EQ(titles(1), QStringList{"唯一"});
    // The reply has no bank menu, so the bank grid is cleared, while the life grid still gets its
    // one.
    next({menu("9", "1", "生活")});
    EXPECT_TRUE(cells(1).empty());
    EXPECT_EQ(titles(2), QStringList{"生活"});
}

TEST_F(QMXGridMenuViewControllerTest, NativeTitlesOpenTheirScreensWhateverTheSignInAndAddress)
{
    start();
    ASSERT_TRUE(scripted.settle());
    tap(1, "计算器");  // needs sign-in and has an address
    EXPECT_NE(dynamic_cast<CalculatorViewController*>(top(1)), nullptr);
    EXPECT_FALSE(root->sidebarIsPresenting());
    tap(1, "网点查询");
    EXPECT_NE(dynamic_cast<QMXSearchBranchViewController*>(top(1)), nullptr);
    tap(1, "金融工具");
    EXPECT_NE(dynamic_cast<QMXFinanceUtilViewController*>(top(1)), nullptr);
    tap(1, "银行资讯");
    EXPECT_NE(dynamic_cast<QMXBankInformationViewController*>(top(1)), nullptr);
    tap(2, "优惠商户");
    EXPECT_NE(dynamic_cast<QMXSearchShopViewController*>(top(2)), nullptr);
    // The five titles are matched before address and sign-in are looked at, so no opener was
    // called and no address was noted in the shared data.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(QMXMBankGlobal::sharedData().url().isEmpty());
}

TEST_F(QMXGridMenuViewControllerTest, PagesOpenByPathOrWholeAddressAndSignInIsAskedFirst)
{
    start();
    ASSERT_TRUE(scripted.settle());
    tap(1, "企业网银");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "page/tolv/qybank/mainLists.html");
    EXPECT_FALSE(opened[0].full);
    // The address is noted in the shared data as well as handed to the opener.
    EXPECT_EQ(QMXMBankGlobal::sharedData().url(), "page/tolv/qybank/mainLists.html");

    tap(1, "账户查询");  // signed out
    // The count is still 1 and the stack has not grown: the sign-in is asked for in place of the
    // page. The address is noted all the same.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(depth(1), 1u);
    EXPECT_TRUE(root->sidebarIsPresenting());
    EXPECT_EQ(QMXMBankGlobal::sharedData().url(), "page/tolv/account/main/mainLists.html");
    // The side bar is taken away and its animation run out, so that the next tap reaches the grid.
    root->dismissSidebarViewController();
    advance(1);

    // A session object without contents is enough to count as signed in.
    QMXShareUtil::setSession(std::make_shared<QMXLoginSession>());
    tap(1, "账户查询");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].url, "page/tolv/account/main/mainLists.html");

    tap(2, "积分换礼");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].url, "https://bank.test/ent_bank/page/store/points.html");
    // This menu gives a whole address, which is passed on unchanged with the flag set.
    EXPECT_TRUE(opened[2].full);
}

TEST_F(QMXGridMenuViewControllerTest, WholeAddressesOpenOnlyOverHttpsToAllowedHosts)
{
    struct Case {
        const char* url;
        bool opens;
    };
    // The host is compared without regard to case and the port does not matter, so BANK.test:8443
    // passes. Another host needs an entry in the setting. The scheme has to be https, so plain
    // http is turned down even for the bank's own host, and so is a path without a host.
    const Case cases[] = {
        {"https://bank.test/ent_bank/page/a.html", true},
        {"https://BANK.test:8443/x.html", true},
        {"https://shop.partner.test/x.html", true},
        {"http://bank.test/ent_bank/page/a.html", false},
        {"https://evil.test/x.html", false},
        {"javascript:alert(1)", false},
        {"page/store/points.html", false},
    };
    kit::core::Settings::shared().set(QMXGridMenuViewController::kFullUrlHostsSetting, QStringList{"shop.partner.test"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(QMXGridMenuViewController::isAllowedFullURL(QString::fromUtf8(c.url)), c.opens);
    }
    bank().script(kMenus, Script::replyWith(Reply::json(
                              replyOf({menu("1", "1", "积分换礼", "https://evil.test/x.html"), menu("2", "1", "手机充值", "x")})
                                  .toStdString())));
    start();
    ASSERT_TRUE(scripted.settle());
    // A refused address does nothing at all: no opener is called and no screen is pushed.
    tap(2, "积分换礼");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(depth(2), 1u);
}

TEST_F(QMXGridMenuViewControllerTest, WithoutAnOpenerAPageOpensInTheBankWebScreen)
{
    // Without recording, the screens go their normal way and push a real web screen.
    start(false);
    ASSERT_TRUE(scripted.settle());
    tap(2, "手机充值");
    ASSERT_EQ(depth(2), 2u);
    auto* page = dynamic_cast<QMXBankWebViewController*>(top(2));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->requestURL(), "page/life/recharge/index.html");
    // The menu gave a path, so the page is to be completed with the bank's address.
    EXPECT_FALSE(page->IsUseFullURL());
    // A post of "lifeAccisstant" opens the shop page on each grid's stack.
    kit::core::NotificationCenter::defaultCenter().post(QMXGridMenuViewController::kLifeAccisstantNotification);
    advance(1);
    // The test has opened nothing on the bank tab, so its second screen comes from the post: a
    // grid listens even while another tab is showing.
    EXPECT_EQ(depth(1), 2u);
    auto* shop = dynamic_cast<QMXBankWebViewController*>(top(1));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->requestURL(), "page/store/index/index.html");
}

TEST_F(QMXGridMenuViewControllerTest, TheBarsRightEndOpensTheLoginSideBar)
{
    start();
    show(1);
    View* control = grid(1)->navBarControl();
    ASSERT_NE(control, nullptr);
    // The control begins at x = 270, so 50 points of it are inside the 320-point window; the tap
    // at x = 300 falls there.
    EXPECT_EQ(control->frame().x(), 320 - 50);
    EXPECT_EQ(control->frame().height(), grid(1)->navBar()->frame().height());
    // Past the window's edge the control has nothing to touch: its left part.
    kit::test::TouchDriver(*window).tap(QPointF(300, 40));
    advance(1);
    EXPECT_TRUE(root->sidebarIsPresenting());
}

TEST_F(QMXGridMenuViewControllerTest, OnAShortScreenTheBankGridIs90PointsShorter)
{
    for (double height : {480.0, 568.0}) {
        SCOPED_TRACE(height);
        // Set before start() reads the profile. The window is dropped at the end of the round,
        // before this scope gives the old profile back.
        kit::test::DeviceProfileScope phone(screenOf(height));
        start();
        const double bank = grid(1)->gridView()->frame().height();
        const double life = grid(2)->gridView()->frame().height();
        // The limit lies between the two heights: at 480 the bank grid gives up 90 points against
        // the life grid, and at 568 both are equally high.
        EXPECT_EQ(life - bank, height < 500 ? 90 : 0);
        window.reset();
    }
}

TEST_F(QMXGridMenuViewControllerTest, ScreensOfTheBankAndLifeTabs)
{
    start();
    ASSERT_TRUE(scripted.settle());
    show(1);
    // Showing the tab may ask for more pictures; they have to be in before the screen is written.
    ASSERT_TRUE(scripted.settle());
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("menus-bank-tab")));
    show(2);
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("menus-life-tab")));
}

TEST_F(QMXGridMenuViewControllerTest, HomeShowsTheFavouritesThenTheFixedAddCell)
{
    start();
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(titles(0), (QStringList{"账户查询", "转账汇款", "网点查询", "计算器", "优惠商户", "增加功能"}));
    const auto views = cells(0);
    // The last cell is the one for adding and is checked apart. Writing i + 1 < size keeps the
    // unsigned count from wrapping if the grid were empty.
    for (std::size_t i = 0; i + 1 < views.size(); ++i) {
        EXPECT_TRUE(views[i]->item()->isEditable());
        EXPECT_FALSE(views[i]->item()->isRemoveable());  // all default favourites
    }
    EXPECT_FALSE(views.back()->item()->isEditable());
    EXPECT_FALSE(views.back()->item()->isRemoveable());
    EXPECT_FALSE(views.back()->button()->currentBackgroundImage().isNull());
    tap(0, "增加功能");
    // The editor is presented over the root in a navigation stack of its own, so home's stack
    // stays at one screen.
    auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
    ASSERT_NE(stack, nullptr);
    EXPECT_NE(dynamic_cast<QMXMenuSettingViewController*>(stack->topViewController()), nullptr);
    EXPECT_EQ(depth(0), 1u);
}

TEST_F(QMXGridMenuViewControllerTest, DeletingAFavouriteStoresTheRestAtOnceAndSurvivesARestart)
{
    // Out of menu order on purpose of the check: home must show 12, 13, 10 as stored and not sort
    // them.
    storeFavorites({"12", "13", "10"});
    start();
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(titles(0), (QStringList{"企业网银", "电子签约", "账户查询", "增加功能"}));
    editHome();
    auto* home = dynamic_cast<QMXScrollGridEditView*>(grid(0)->gridView());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isEditing());
    auto* bankCell = static_cast<QMXScorllGridEditItemView*>(cell(0, "企业网银"));
    ASSERT_FALSE(bankCell->buttonOfDelete()->isHidden());
    // 账户查询 is one of the default favourites, which cannot be removed, so it has no delete button
    // even in edit mode.
    EXPECT_TRUE(static_cast<QMXScorllGridEditItemView*>(cell(0, "账户查询"))->buttonOfDelete()->isHidden());
    kit::test::TouchDriver(*window).tap(*bankCell->buttonOfDelete());
    advance(1);
    // Nothing has ended the edit mode, so the deletion itself wrote the list.
    EXPECT_EQ(storedFavorites(), (QStringList{"13", "10"}));
    EXPECT_EQ(titles(0), (QStringList{"电子签约", "账户查询", "增加功能"}));

    // The next run shows the stored order.
    window.reset();
    // With the model emptied, the new run has to take the favourites from storage. The titles are
    // read without settle(), so the menus too come from the reply the first run stored.
    VYKLoadMenuModel::sharedModel().reset();
    start();
    EXPECT_EQ(titles(0), (QStringList{"电子签约", "账户查询", "增加功能"}));
}

TEST_F(QMXGridMenuViewControllerTest, DraggingAFavouriteStoresTheNewOrder)
{
    storeFavorites({"12", "13", "16", "17"});  // [A, B, C, D]
    start();
    ASSERT_TRUE(scripted.settle());
    editHome();
    kit::test::TouchDriver touch(*window);
    // The last argument leaves the finger down. The half second that follows lets the cells make
    // room before it is lifted.
    touch.drag(iconOf("企业网银"), iconOf("金融工具"), 0.5, 10, false);
    advance(0.5);
    touch.up(iconOf("金融工具"));
    advance(1);
    // A is taken out and put in at C's place, index 2: B and C move one to the left, and D stays.
    EXPECT_EQ(storedFavorites(), (QStringList{"13", "16", "12", "17"}));  // [B, C, A, D]
    EXPECT_EQ(titles(0), (QStringList{"电子签约", "金融工具", "企业网银", "银行资讯", "增加功能"}));
}

TEST_F(QMXGridMenuViewControllerTest, TheEditorsChangeNotificationRebuildsHome)
{
    start();
    ASSERT_TRUE(scripted.settle());
    auto& model = VYKLoadMenuModel::sharedModel();
    // Takes the third bank menu, 企业网银, as the one favourite. The post on the next line is what
    // tells home to build its grid again.
    model.setFavoriteMenus({model.bankMenus()[2]});
    kit::core::NotificationCenter::defaultCenter().post(QMXFavoriteViewController::kFavoriteMenusChangedNotification);
    EXPECT_EQ(titles(0), (QStringList{"企业网银", "增加功能"}));
}

TEST_F(QMXGridMenuViewControllerTest, ScreenOfHomeInEditMode)
{
    storeFavorites({"10", "12", "13", "16", "17", "22"});
    start();
    ASSERT_TRUE(scripted.settle());
    editHome();
    ASSERT_TRUE(dynamic_cast<QMXScrollGridEditView*>(grid(0)->gridView())->isEditing());
    advance(0.05);  // mid-shake
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("menus-home-edit-mode")));
}

TEST_F(QMXGridMenuViewControllerTest, HomesWeatherLineShowsTheWeatherModelsReply)
{
    // The weather model asks the scripted bank; its notification redraws the line.
    kit::core::Settings::shared().set("search.weatherBase", ScriptedBank::baseUrl() + "/");
    // Done after the address is set, so that this test starts with a new model, and once more at
    // its end so that the next test does not inherit it.
    VYKWeatherModel::resetSharedModelForTesting();
    start();
    ASSERT_TRUE(scripted.settle());
    auto* home = static_cast<QMXFavoriteViewController*>(grid(0));
    ASSERT_NE(home->lbCity(), nullptr);
    struct Case {
        const char* reply;
        const char* city;
        const char* line;
    };
    // The cases build on each other: the second and third must leave what the first one showed,
    // and the fourth replaces it with blanks where its reply has no city or weather.
    const Case cases[] = {
        {R"({"weatherinfo":{"city":"北京","temp1":"25℃","weather1":"晴"}})", "北京", "晴 , 25℃"},
        {"not json", "北京", "晴 , 25℃"},             // unchanged
        {R"([1,2])", "北京", "晴 , 25℃"},             // not an object: unchanged
        {R"({"weatherinfo":{"temp1":"3℃"}})", "", " , 3℃"},  // what the reply lacks is blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        bank().script("weatherinfo/GetMoreWeather", Script::replyWith(Reply::text(c.reply), 1));
        VYKWeatherModel::initWeather();
        ASSERT_TRUE(scripted.settle());
        EXPECT_EQ(home->lbCity()->text(), QString::fromUtf8(c.city));
        EXPECT_EQ(home->lbWeatherInfo()->text(), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(home->lbCity()->textColor(), QColor(Qt::blue));
    // The last case left the line partly blank, so the full reply is fetched again for the
    // picture.
    bank().script("weatherinfo/GetMoreWeather", Script::replyWith(Reply::text(cases[0].reply), 1));
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(scripted.settle());
    show(0);
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("menus-home-weather")));
    VYKWeatherModel::resetSharedModelForTesting();
}

TEST_F(QMXGridMenuViewControllerTest, HomesAdvertTimerTicksEveryFiveSecondsAndPausesWhileCovered)
{
    start();
    auto* home = static_cast<QMXFavoriteViewController*>(grid(0));
    ASSERT_NE(home->adCarouselView(), nullptr);
    EXPECT_EQ(home->adCarouselView()->frame(), QRectF(0, home->navHeight(), 320, QMXFavoriteViewController::kAdCarouselHeight));
    int ticks = 0;
    // The action counts in place of turning the carousel. It holds a reference to a local, and the
    // window is dropped further down while that local still exists.
    home->setAdvertAction([&ticks] { ++ticks; });
    kit::core::Timer* timer = home->benginTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(home->benginTimer(), timer);  // one timer only
    // A hair past ten seconds, so that the ticks at 5 and 10 are both behind the clock whatever
    // the rounding.
    advance(10.01);
    EXPECT_EQ(ticks, 2);
    show(1);  // covered: paused
    // With the second spent in show() that makes 31 seconds, time for six ticks if the timer were
    // running.
    advance(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(home->isAdvertTimerPaused());
    EXPECT_EQ(home->benginTimer(), nullptr);  // the paused one stays the timer
    // showTab moves no time, so the third tick comes from showing the screen itself.
    showTab(*window, 0);  // back: a tick at once, then every 5 s
    EXPECT_EQ(ticks, 3);
    advance(5.01);
    EXPECT_EQ(ticks, 4);
    window.reset();  // the screen goes, and its timer with it
    // A timer that outlived its screen would have fired by now and raised the count.
    advance(30);
    EXPECT_EQ(ticks, 4);
}

TEST_F(QMXGridMenuViewControllerTest, HomesFishAndLabelPlayOnlyWhileTheScreenShows)
{
    // Set before start(), because the home screen looks at it while it is built. The flag is
    // static, so it is put back at the end.
    QMXFavoriteViewController::setDecorationsShown(true);
    start();
    auto* home = static_cast<QMXFavoriteViewController*>(grid(0));
    FishImageView* fish = home->fishimageView();
    ASSERT_NE(fish, nullptr);
    ASSERT_NE(home->labelShine(), nullptr);
    EXPECT_EQ(fish->superview(), home->viewOfWeather());
    EXPECT_EQ(fish->frame(), QRectF(-80, -35, 100, 100));
    EXPECT_EQ(home->labelShine()->colors().size(), 7u);
    EXPECT_EQ(home->labelShine()->colors().front(), QColor(Qt::red));
    advance(1.001);
    // The fish swims 10 points in a second, from -80 to -70. The colours change every half second,
    // so the state has flipped twice and is false again.
    EXPECT_DOUBLE_EQ(fish->frame().x(), -70);
    EXPECT_TRUE(fish->isAnimating());
    EXPECT_FALSE(home->state());  // two colour changes
    EXPECT_NE(home->labelShine()->colors().front(), QColor(Qt::red));
    show(1);
    // Taken after show(1) and its second, when the screen is already covered, so five more seconds
    // must change nothing.
    const double x = fish->frame().x();
    const auto colours = home->labelShine()->colors();
    advance(5);
    EXPECT_EQ(fish->frame().x(), x);
    EXPECT_FALSE(fish->isAnimating());
    EXPECT_EQ(home->labelShine()->colors(), colours);
    showTab(*window, 0);
    advance(0.501);
    // Half a second more brings 5 points from where the fish stopped, with no catching up on the
    // time it was covered. The third colour change turns the state to true.
    EXPECT_DOUBLE_EQ(fish->frame().x(), x + 5);
    EXPECT_TRUE(home->state());
    QMXFavoriteViewController::setDecorationsShown(false);
}

TEST_F(QMXGridMenuViewControllerTest, ATapOnHomesFishOpensTheFinancialProductList)
{
    start();
    auto* home = static_cast<QMXFavoriteViewController*>(grid(0));
    // start() gives openers to the bank and life tabs alone, so home needs one here to have its
    // page recorded.
    home->setPageOpener([this](const QString& url, bool full) { opened.push_back({url, full}); });
    FishImageView* fish = home->fishimageView();
    ASSERT_NE(fish, nullptr);
    kit::test::TouchDriver touch(*window);
    // Much of the fish lies left of the screen: from x = -80, the point 90 in its own coordinates
    // comes out at 10, where a finger can reach it.
    touch.tap(fish->convertPointTo(QPointF(90, 50), nullptr));
    advance(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].url, "page/tolv/financialService/sureFinProduct/sureFinProduct_list.html");
    EXPECT_FALSE(opened[0].full);
}

TEST_F(QMXGridMenuViewControllerTest, OnlyDebugBuildsCarryTheServerChoiceButton)
{
    start();
    auto* home = static_cast<QMXFavoriteViewController*>(grid(0));
    // The constant is fixed by the build, so one run checks one of the two branches.
    if (!QMXFavoriteViewController::kDeveloperAids) {
        EXPECT_EQ(home->testButton(), nullptr);
        return;
    }
    ASSERT_NE(home->testButton(), nullptr);
    EXPECT_EQ(home->testButton()->superview(), home->viewOfWeather());
    show(0);
    kit::test::TouchDriver(*window).tap(*home->testButton());
    advance(1);
    ASSERT_EQ(depth(0), 2u);
    EXPECT_EQ(top(0)->className(), "VYKSettingViewController");
}

TEST_F(QMXGridMenuViewControllerTest, OnAShortScreenTheHomeGridIs108PointsShorter)
{
    for (double height : {480.0, 568.0}) {
        SCOPED_TRACE(height);
        kit::test::DeviceProfileScope phone(screenOf(height));
        start();
        QMXGridMenuViewController* home = grid(0);
        // What is left under the grid belongs to the weather strip and the carousel; on the short
        // screen another 108 points are kept free.
        const double below = home->view()->bounds().height() - home->navHeight() - home->gridView()->frame().height();
        EXPECT_EQ(below, QMXFavoriteViewController::kWeatherStripHeight + QMXFavoriteViewController::kAdCarouselHeight +
                             (height < 500 ? 108 : 0));
        window.reset();
    }
}

// The home screen's adverts: what each menu reply fetches, the carousel
// turning while the screen shows, the stored list at load, the activity pop-up.
class HomeBannersTest : public QMXGridMenuViewControllerTest {
protected:
    // Runs after the base constructor, so home path, client and menu model are already set when
    // the advert models are emptied.
    HomeBannersTest() { resetAdverts(); }
    ~HomeBannersTest() override
    {
        // This destructor runs before the base's, so the window has to go here, ahead of the
        // advert models its home screen uses. The base then finds the window already empty.
        window.reset();
        QMXFavoriteViewController::setActivityPopupArmed(false);
        resetAdverts();
    }
    static void resetAdverts()
    {
        QMXBannerAdsModel::sharedModel().reset();
        QMXShareTextModel::sharedModel().reset();
    }
    QMXFavoriteViewController* homeScreen() const { return static_cast<QMXFavoriteViewController*>(grid(0)); }
    QMXAdCarouselView* carousel() const { return homeScreen()->adCarouselView(); }
    std::size_t asked(const char* service) { return bank().requestsFor(service).size(); }
    // The advert shown and its dot after the next tick.
    std::pair<int, int> tick()
    {
        // Moves the clock by one full interval, so a sample keeps its distance from the ticks from
        // call to call.
        advance(QMXFavoriteViewController::kAdvertInterval);
        return {carousel()->currentItemIndex(), carousel()->pageControl()->currentPage()};
    }
    // Looks through the picture requests for one whose query is exactly this name; order and
    // repeats do not matter.
    bool pictureAsked(const char* name)
    {
        for (const auto& r : bank().requestsFor("common/Image.do")) {
            if (r.query == std::string("imgName=") + name)
                return true;
        }
        return false;
    }
    // Asks for the menus again as a later refresh would and waits until what the reply sets off is
    // in as well.
    void menuReplyAgain()
    {
        VYKLoadMenuModel::sharedModel().loadMenu();
        ASSERT_TRUE(scripted.settle());
    }
};

const char* const kBanners = "common/bankBanner.do";
const char* const kShareTexts = "common/shareInfo.do";
// Listed as the carousel shows them, so index 1 is banner_card.jpg.
const QStringList kStoredBanners{"banner_spring.jpg", "banner_card.jpg", "banner_mobile.jpg"};

TEST_F(HomeBannersTest, EachMenuReplyFetchesTheAdvertsAndTheyRotateWithTheirDots)
{
    start();
    // The carousel's timer beats for ever; the client still settles.
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(asked(kBanners), 1u);
    EXPECT_EQ(asked(kShareTexts), 1u);
    EXPECT_EQ(QMXBannerAdsModel::banners(), kStoredBanners);
    EXPECT_EQ(QMXShareTextModel::shareText("T001").isEmpty(), false);
    ASSERT_NE(carousel(), nullptr);
    EXPECT_EQ(carousel()->numberOfItems(), 3);
    ASSERT_NE(carousel()->pageControl(), nullptr);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 3);
    // The carousel keeps no timer of its own: the screen's ticks it.
    EXPECT_FALSE(carousel()->isTimerRunning());
    ASSERT_NE(homeScreen()->adCarouselViewTimer(), nullptr);
    EXPECT_TRUE(pictureAsked("banner_card.jpg"));

    // Each sample a second after a tick, its scroll done.
    advance(1);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(tick());
    // The fourth sample shows the turn from the last advert back to the first, and the dot goes
    // with it.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {0, 0}}));
    EXPECT_TRUE(alerts->alerts().shown().empty());

    // The next menu reply asks for the adverts again, the share texts not.
    menuReplyAgain();
    EXPECT_EQ(asked(kBanners), 2u);
    EXPECT_EQ(asked(kShareTexts), 1u);
}

TEST_F(HomeBannersTest, ShorterListsAreFollowedAndAnEmptyOneStopsTheTicks)
{
    start();
    ASSERT_TRUE(scripted.settle());
    // Two adverts for one request; the dots have to shrink from three along with the items.
    bank().script(kBanners, Script::replyWith(Reply::json(
        R"({"status":"1","result":{"dataList":[{"FILE_ADDR":"a.jpg","ADVERT_TYPE":"01"},)"
        R"({"FILE_ADDR":"b.jpg","ADVERT_TYPE":"01"}]}})"), 1));
    menuReplyAgain();
    EXPECT_EQ(carousel()->numberOfItems(), 2);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 2);
    // Three ticks are one more than there are adverts, so the turn back to the first is passed on
    // the way.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(tick().first, 2);

    bank().script(kBanners, Script::replyWith(Reply::json(R"({"status":"1","result":{"dataList":[]}})"), 1));
    menuReplyAgain();
    EXPECT_EQ(carousel()->numberOfItems(), 0);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 0);
    // An empty list ends the timer, and the next lines show that coming back to the tab does not
    // start a new one.
    EXPECT_EQ(homeScreen()->adCarouselViewTimer(), nullptr);
    // Not even when the screen shows again.
    showTab(*window, 1);
    showTab(*window, 0);
    EXPECT_EQ(homeScreen()->adCarouselViewTimer(), nullptr);
}

TEST_F(HomeBannersTest, TheStoredAdvertsShowAtLoadBeforeAnyReply)
{
    QVariantList stored;
    for (const QString& s : {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")})
        stored << s;
    kit::core::UserDefaults::standard().set(QMXBannerAdsModel::kDefaultsKey, stored);
    // Left without an answer, so no fresh list can replace the stored one before the checks.
    bank().script(kBanners, Script::hang());
    start();
    EXPECT_EQ(carousel()->numberOfItems(), 2);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 2);
    EXPECT_NE(homeScreen()->adCarouselViewTimer(), nullptr);
}

TEST_F(HomeBannersTest, AnArmedHomeShowsTheRunsFirstActivityOnceAndATapRipplesItOut)
{
    struct Case {
        bool armed;
        bool shown;
    };
    // The unarmed round comes first and must leave the pop-up for the armed one, as the models are
    // not reset in between.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.armed);
        QMXFavoriteViewController::setActivityPopupArmed(c.armed);
        start();
        ASSERT_TRUE(scripted.settle());
        QMXActivityPopupView* popup = homeScreen()->activityPopup();
        EXPECT_EQ(popup != nullptr, c.shown);
        // Without a pop-up there is nothing to tap. The window is dropped here too, so that the
        // next round starts from a new root.
        if (!popup) {
            window.reset();
            continue;
        }
        View* over = window->rootViewController()->view();
        EXPECT_EQ(popup->superview(), over);
        // The last child is drawn on top, so the pop-up covers the tab bar as well.
        EXPECT_EQ(over->subviews().back(), popup);
        EXPECT_TRUE(pictureAsked("activity_gift.jpg"));
        // A later reply with the activity again shows nothing more.
        menuReplyAgain();
        // Still the same object: the second reply neither replaced it nor put another over it.
        EXPECT_EQ(homeScreen()->activityPopup(), popup);
        kit::test::TouchDriver(*window).tap(QPointF(160, 540));
        // Waits just beyond the fade, after which the screen has given the pop-up up. The reply
        // that follows must not bring it back.
        advance(QMXActivityPopupView::kFadeSeconds + 0.1);
        EXPECT_EQ(homeScreen()->activityPopup(), nullptr);
        menuReplyAgain();
        EXPECT_EQ(homeScreen()->activityPopup(), nullptr);
        window.reset();
    }
}

}  // namespace
