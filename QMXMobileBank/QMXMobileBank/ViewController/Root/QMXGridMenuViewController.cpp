/*
 * Fills a tab with a four-column grid of menu buttons and decides what each tap opens. loadData
 * gathers records from the shared menu model into arrayOfGroupMenus_, initMenus turns them into
 * cells and showItems hands those to the grid. Gathering starts in setup but the grid exists only
 * from viewDidLoad on, so drawing does nothing until then. Subclasses shape the screen by
 * overriding menus, makeGridView or initMenus; the base itself supplies no menus. A tap pushes a
 * native screen chosen by title, opens a web page, or brings up the sidebar when sign-in is
 * needed.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/QMXFinanceUtilViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXBankInformationViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXSearchBranchViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/QMXSearchShopViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/LogSink.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"

#include <QUrl>

#include <array>

using namespace kit::ui;

const QString QMXGridMenuViewController::kLifeAccisstantNotification = QStringLiteral("lifeAccisstant");
const QString QMXGridMenuViewController::kStorePage = QStringLiteral("page/store/index/index.html");
// Settings key of the extra hosts isAllowedFullURL accepts besides the production server's own.
const QString QMXGridMenuViewController::kFullUrlHostsSetting = QStringLiteral("menus.fullUrlHosts");

namespace {

constexpr unsigned long kLoginSidebarStyle = 1;

// Pairs a menu title, held as UTF-8, with a plain function that builds its screen.
struct NativeScreen {
    const char* title;
    std::unique_ptr<ViewController> (*make)(const QString& title);
};

// The title is ignored; the parameter is there so that each instance fits NativeScreen::make.
template <typename Screen>
std::unique_ptr<ViewController> make(const QString&)
{
    return QMXViewController::create<Screen>();
}

// Tested in this order; sign-in and address play no part.
const std::array<NativeScreen, 5>& nativeScreens()
{
    // Titles are matched whole, so a renamed menu misses the table and is handled by its address
    // instead.
    static const std::array<NativeScreen, 5> table{{
        {"网点查询", make<QMXSearchBranchViewController>},
        {"金融工具", make<QMXFinanceUtilViewController>},
        {"银行资讯", make<QMXBankInformationViewController>},
        {"优惠商户", make<QMXSearchShopViewController>},
        {"计算器", make<CalculatorViewController>},
    }};
    return table;
}

// Menus whose address is a whole address, not a server path.
bool opensFullURL(const QString& title)
{
    // The answer becomes openBankPage's isUseFullURL and so decides whether the host check
    // applies.
    return title == QStringLiteral("积分换礼") || title == QStringLiteral("分期购物");
}

}  // namespace

QMXGridMenuViewController::QMXGridMenuViewController() = default;
QMXGridMenuViewController::~QMXGridMenuViewController() = default;

// The order matters: subscribing first means an update posted by either load is not missed, and
// the cached menus must be in the model before loadData reads it. Changes announced after loadMenu
// come back through menusUpdata.
void QMXGridMenuViewController::setup()
{
    QMXBaseViewController::setup();
    registerNotification();
    VYKLoadMenuModel::loadCacheMenu();
    loadData();
    VYKLoadMenuModel::loadMenu();
}

void QMXGridMenuViewController::viewDidLoad()
{
    // The grid fills the content below the bar, under the bar in the tree.
    View* root = view();
    // With bounds 568 high and a bar height of 64, the grid starts at 64 and is 504 high.
    const QRectF b = root->bounds();
    auto grid = makeGridView(QRectF(0, navHeight(), b.width(), b.height() - navHeight()));
    grid->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The view tree owns the grid; gridView_ only refers to it weakly.
    gridView_ = root->insertSubview(std::move(grid), 0)->weak();

    QMXBaseViewController::viewDidLoad();
    initnavLogoImg();
    initNavBarControl();
    // Draws what setup has already gathered, since updates that came before the grid existed drew
    // nothing.
    initMenus();
    lifeObservation_ = kit::core::NotificationCenter::defaultCenter().observe(
        kLifeAccisstantNotification, nullptr, [this](const kit::core::Notification&) { visitlifeAccisstant(); });
}

// Called from viewDidLoad rather than a constructor, so a subclass's override takes effect.
std::unique_ptr<QMXScrollGridView> QMXGridMenuViewController::makeGridView(const QRectF& frame)
{
    return std::make_unique<QMXScrollGridView>(frame);
}

QMXScrollGridView* QMXGridMenuViewController::gridView() const
{
    // The unchecked cast holds because viewDidLoad stores nothing but makeGridView's result here.
    // The result is null before the view has loaded, so callers test it.
    return static_cast<QMXScrollGridView*>(gridView_.get());
}

MenuList QMXGridMenuViewController::menus() const
{
    return {};
}

void QMXGridMenuViewController::registerNotification()
{
    menusObservation_ = kit::core::NotificationCenter::defaultCenter().observe(
        VYKLoadMenuModel::kMenuUpdataNotification, nullptr, [this](const kit::core::Notification&) { menusUpdata(); });
}

// Gathering comes first because initMenus draws from arrayOfGroupMenus_.
void QMXGridMenuViewController::menusUpdata()
{
    loadData();
    initMenus();
}

// Rebuilds the two-level menu list: each record from menus() receives the model's records whose
// superID equals its ID, in the model's order. For parent "A" and records with superIDs "A", "B",
// "A", the first and third become its sub-menus.
void QMXGridMenuViewController::loadData()
{
    const MenuList& all = VYKLoadMenuModel::sharedModel().allMenus();
    MenuList group;
    for (const auto& menu : menus()) {
        // Afresh each time: records shared with another tab's list would
        // otherwise gather every child once per tab.
        menu->setSubMenus(std::nullopt);
        // A menu without an ID gathers no children but still gets its own cell.
        for (const auto& child : all) {
            // Never a menu under itself (a reply may name a tab's own ID).
            if (menu->ID() && child->superID() == menu->ID() && child != menu)
                menu->addSubMenu(child);
        }
        group.push_back(menu);
    }
    arrayOfGroupMenus_ = std::move(group);
}

// Builds one cell. Its title, address and sign-in flag are what menuItemButtonPressed later
// decides by, so a missing title or address becomes an empty string.
std::shared_ptr<QMXScrollGridItem> QMXGridMenuViewController::itemForMenu(const std::shared_ptr<MenuDO>& menu)
{
    const QString imgName = menu->imgName().value_or(QString());
    auto button = std::make_unique<Button>();
    NetImageLoader& loader = NetImageLoader::of(*button);
    loader.setDefaultImage(Image::named(QStringLiteral("default_icon.png")));
    const std::optional<QString> folder = QMXFile::fileCacheDir(QStringLiteral("imageCache"));
    if (!imgName.isEmpty() && folder) {
        // The name goes into a query string, where a raw "&" would end the parameter, hence the
        // encoding.
        const QString url = QMXShareUtil::getServerURL(QStringLiteral("common/Image.do?imgName=%1"))
                                .arg(NSStringQMXLibrary::urlEncoded(imgName));
        // The digest is taken from the plain name, so it stays the same if the server address
        // changes.
        loader.asynchronousLoadImage(url, NSStringQMXLibrary::md5(imgName), *folder);
    } else {
        loader.asynchronousLoadImage(QString(), QString(), folder.value_or(QString()));
    }

    auto item = QMXScrollGridItem::itemWithTitle(menu->title().value_or(QString()), menu->ID().value_or(QString()),
                                                 Image(), QSizeF(55, 55), 100, false, false,
                                                 menu->url().value_or(QString()), menu->isNeedLogin());
    item->setCustomButton(std::move(button));
    // The target is weak, so cells do not keep the screen alive.
    item->setTarget(weakFactory_.getWeakPtr(), &QMXGridMenuViewController::menuItemButtonPressed);
    item->setUserInfo(QVariant::fromValue(menu));
    return item;
}

void QMXGridMenuViewController::initMenus()
{
    if (!gridView())
        return;
    // Every count is shown, none included: a tab whose menus went away is
    // cleared rather than left with the old cells.
    std::vector<std::shared_ptr<QMXScrollGridItem>> items;
    items.reserve(arrayOfGroupMenus_.size());
    for (const auto& menu : arrayOfGroupMenus_)
        items.push_back(itemForMenu(menu));
    showItems(std::move(items));
}

// Applies the same layout on every call and reloads last, once settings and items are in place.
// Four cells of 75 take 300 of the width; insets and gaps share the rest.
void QMXGridMenuViewController::showItems(std::vector<std::shared_ptr<QMXScrollGridItem>> items)
{
    QMXScrollGridView* grid = gridView();
    if (!grid)
        return;
    grid->setPagingEnabled(false);
    grid->setShowsHorizontalScrollIndicator(false);
    grid->setShowsVerticalScrollIndicator(false);
    grid->setBounces(true);
    grid->setNumberHorizontal(4);
    grid->setSpaceVertical(25);
    grid->setItemSize(QSizeF(75, 70));
    grid->setInset(EdgeInsets{15, 10, 0, 10});
    grid->setItems(std::move(items));
    grid->reload();
}

// Native titles win before address or sign-in is looked at, so they work with an empty address.
// Otherwise an empty address ends the tap.
void QMXGridMenuViewController::menuItemButtonPressed(QMXScrollGridItem& item)
{
    const QString url = item.strUrl();
    const QString title = item.title();
    NavigationController* nav = navigationController();
    for (const NativeScreen& screen : nativeScreens()) {
        if (title == QString::fromUtf8(screen.title)) {
            if (nav)
                nav->pushViewController(screen.make(title), true);
            return;
        }
    }
    if (url.isEmpty())
        return;
    // Stored before the sign-in test, so the shared data holds the address even when the sidebar
    // opens instead of the page.
    QMXMBankGlobal::sharedData().setUrl(url);
    // checkLogin runs only for items that need sign-in.
    if (!item.isNeedLogin() || QMXShareUtil::checkLogin())
        openBankPage(url, opensFullURL(title));
    else
        rightNavBarButtonPressed();
}

bool QMXGridMenuViewController::isAllowedFullURL(const QString& url)
{
    // Strict parsing rejects a malformed address instead of repairing it. A server path has no
    // scheme and fails the https test below.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QStringLiteral("https") || address.host().isEmpty())
        return false;
    const QString host = address.host();
    const auto& settings = kit::core::Settings::shared();
    // The host is known to be non-empty here, so an unset production base, whose host is empty,
    // matches nothing.
    if (host.compare(QUrl(settings.string(QStringLiteral("server.productionBase"))).host(), Qt::CaseInsensitive) == 0)
        return true;
    // Hosts are compared whole, ignoring case; a subdomain of a listed host needs its own entry.
    for (const QString& allowed : settings.strings(kFullUrlHostsSetting)) {
        if (!allowed.isEmpty() && host.compare(allowed, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The host check comes before the choice of opener, so a replacement pageOpener_ is bound by it
// too. Server paths skip it.
void QMXGridMenuViewController::openBankPage(const QString& url, bool isUseFullURL)
{
    if (isUseFullURL && !isAllowedFullURL(url)) {
        kit::core::LogSink::write(QStringLiteral("menu address refused: ") + url);
        return;
    }
    if (pageOpener_)
        pageOpener_(url, isUseFullURL);
    else
        defaultOpenBankPage(url, isUseFullURL);
}

void QMXGridMenuViewController::defaultOpenBankPage(const QString& url, bool isUseFullURL)
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto screen = QMXViewController::create<QMXBankWebViewController>();
    // Address and mode are set before the push, so the screen has them when it is shown.
    screen->setRequestURL(url);
    screen->setIsUseFullURL(isUseFullURL);
    nav->pushViewController(std::move(screen), true);
}

// Shared by the bar button, the transparent control over it and taps that need sign-in; without a
// sidebar it does nothing.
void QMXGridMenuViewController::rightNavBarButtonPressed()
{
    if (DrovaneController* sidebar = sidebarController())
        sidebar->presentRightSidebarViewControllerWithStyle(kLoginSidebarStyle);
}

void QMXGridMenuViewController::initnavLogoImg()
{
    setNavLogoImg(Image::named(QStringLiteral("TOLVlogo.png")));
    auto right = std::make_shared<QMXBarButtonItem>();
    right->initWithTitle(QString(), weakFactory_.getWeakPtr(), &QMXGridMenuViewController::rightNavBarButtonPressed);
    right->setImg(Image::named(QStringLiteral("main_ico.png")));
    navBar()->setRightBarButtonItem(std::move(right));
}

void QMXGridMenuViewController::initNavBarControl()
{
    QMXNavBar* bar = navBar();
    const QRectF f = bar->frame();
    const double screenWidth = view()->bounds().width();
    // Widens the touch area around the right button. For a 320 by 44 bar at y 20 on a 320-wide
    // screen, it starts at x 270, y 10 and is about 107 wide, so 50 of that lies on screen.
    auto control = std::make_unique<Control>(QRectF(screenWidth - 50, f.top() / 2, f.width() / 3, f.height()));
    control->setBackgroundColor(Qt::transparent);
    // Hooked up before the control is moved into the bar, as the local pointer is empty
    // afterwards.
    navBarControlTap_ =
        control->addTarget(ControlEvent::TouchUpInside, [this](Control&) { rightNavBarButtonPressed(); });
    navBarControl_ = bar->add(std::move(control))->weak();
}

void QMXGridMenuViewController::visitlifeAccisstant()
{
    // kStorePage is a server path, hence false.
    openBankPage(kStorePage, false);
}

void QMXGridMenuViewController::showSecurityMessage()
{
    // The network type is asked for only when checkLogin is false; the message needs Wi-Fi as
    // well.
    if (!QMXShareUtil::checkLogin() && QMXShareUtil::currntNetworkType() == QMXShareUtil::NetworkType::WiFi)
        QMXShareUtil::showMessageWithTitle(QStringLiteral("WIFI网络环境，请确保网络环境安全可靠"));
}
