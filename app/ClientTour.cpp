/*
 * Drives the running client through its screens and leaves a PNG of each stop plus an index.html.
 * walk holds the route, and its helpers share one pattern: trigger a screen, wait in reached until
 * it is on top, let it settle, then shoot it. The main run loop turns during those waits, so the
 * application keeps working while the tour waits. tab_ names the tab whose stack currentNav and
 * top look at, so a helper that changes tabs must set it too. The first failure ends the walk and
 * is kept for the index.
 */
#include "app/ClientTour.h"

#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "QMXLibrary/View/QMXScrollGridView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXLibrary/ViewController/QMXViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/MoneyKindSelectorViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/BTViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/CityListViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXWeiXinViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceMenuViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/FirstLoginProtectionViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureReceiptViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCardResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRReceiptScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXActivityPopupView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"
#include "kit/core/RunLoop.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

// Replies of the local bank come within this; pages and their scripts too.
constexpr double kReachSeconds = 15;
// Running out of this time is not a failure: settle goes on and the page is photographed as it is.
constexpr double kPageSeconds = 20;
// Drawing after the last reply: icons, the tick of a page, an animation's end.
constexpr double kSettleSeconds = 0.8;
// The key's certificate over the audio modem, in real time.
constexpr double kKeySeconds = 60;

// These are positions in the tab bar's list of controllers, so they must follow the order of the
// tabs there.
constexpr std::size_t kFavorites = 0;
constexpr std::size_t kBank = 1;
constexpr std::size_t kLife = 2;
constexpr std::size_t kMore = 3;

// The predicate never holds, so the loop runs for the full time.
bool runFor(double seconds)
{
    kit::core::RunLoop::main().runUntil([] { return false; }, seconds);
    return true;
}

// The predicate is tested repeatedly while the loop runs, so it must bear being called many times.
// Some callers pass predicates that also lay out the window or store what they found.
bool runUntil(const std::function<bool()>& pred, double seconds)
{
    return kit::core::RunLoop::main().runUntil(pred, seconds);
}

}  // namespace

ClientTour::ClientTour(kit::host::HostWindow& host, kit::ui::Window& window, const QString& folder)
    : host_(host), window_(window), folder_(folder)
{
}

ClientTour::~ClientTour() = default;

bool ClientTour::run()
{
    // mkpath also succeeds when the folder is already there, so a tour can be repeated into the
    // same one.
    if (!QDir().mkpath(folder_))
        return fail(QStringLiteral("cannot make the folder ") + folder_);
    // writeIndex stands first in the condition below, so it runs whether the walk succeeded or
    // not. Its own failure counts only after a complete walk; otherwise the reason the walk
    // stopped is the one kept.
    const bool walked = walk();
    // The index shows what was reached, also when the walk stopped early.
    if (!writeIndex() && walked)
        return fail(QStringLiteral("cannot write index.html"));
    return walked;
}

// The route is one long chain of steps that each answer false on failure, so a step runs only when
// those before it succeeded. Sections that open screens inside a tab end with backToTab, which
// gives the next section a stack with just its root.
bool ClientTour::walk()
{
    using S = std::unique_ptr<kit::ui::ViewController>;
    // The shell first, its menus from the bank.
    if (!activityAdvert() || !showTab(kFavorites, QStringLiteral("tab-favorites"), QStringLiteral("我的最爱")))
        return false;
    if (!showTab(kBank, QStringLiteral("tab-bank"), QStringLiteral("手机银行")))
        return false;
    if (!showTab(kLife, QStringLiteral("tab-life"), QStringLiteral("生活助手")))
        return false;
    if (!showTab(kMore, QStringLiteral("tab-more"), QStringLiteral("更多服务")))
        return false;

    // The bank tab's native screens and the rows they open.
    if (!tapCell(kBank, QStringLiteral("计算器"), QStringLiteral("calculators"), "CalculatorViewController"))
        return false;
    // Section and row of each calculator in the list that the tap above opened, then the PNG's
    // name and the caption.
    const struct {
        int section, row;
        const char* file;
        const char* caption;
    } calculators[] = {
        {0, 0, "calculator-lump-sum", "整存整取"},
        {0, 1, "calculator-instalments", "零存整取"},
        {0, 2, "calculator-notice", "通知存款"},
        {1, 0, "calculator-loans", "个人贷款"},
        {2, 0, "calculator-foreign", "外币兑换"},
        {3, 0, "calculator-housing-fund", "公积金贷款"},
    };
    // back returns to the list of calculators, and the next tapRow needs that list on top to find
    // its table.
    for (const auto& c : calculators) {
        if (!tapRow(c.section, c.row, QString::fromUtf8(c.file), QString::fromUtf8(c.caption), "ZORVCalcWorkViewController")
            || !back())
            return false;
    }
    // Pushed straight onto the bank tab's stack, above the list of calculators. back takes off
    // this screen and backToTab then takes off the list.
    if (!push(QMXViewController::create<MoneyKindSelectorViewController>(), QStringLiteral("money-kinds"),
              QStringLiteral("币种选择"))
        || !back() || !backToTab(kBank))
        return false;

    if (!tapCell(kBank, QStringLiteral("金融工具"), QStringLiteral("finance-tools"), "QMXFinanceUtilViewController")
        || !tapRow(0, 0, QStringLiteral("rates-loans"), QStringLiteral("贷款利率"), "RateQueryViewController") || !back()
        || !tapRow(0, 1, QStringLiteral("rates-deposits"), QStringLiteral("存款利率"), "RateQueryViewController") || !back()
        || !tapRow(0, 2, QStringLiteral("exchange-rates"), QStringLiteral("外汇牌价"), "QMXExchangeViewController")
        || !back()
        || !push(QMXViewController::create<FinanceMenuViewController>(), QStringLiteral("finance-menu"),
                 QStringLiteral("金融工具菜单"))
        || !back() || !backToTab(kBank))
        return false;

    // The list and the detail lie on top of each other here, so two steps back are needed before
    // the notices row can be tapped on the first news screen.
    if (!tapCell(kBank, QStringLiteral("银行资讯"), QStringLiteral("news"), "QMXBankInformationViewController")
        || !tapRow(0, 0, QStringLiteral("news-list"), QStringLiteral("本行新闻"), "QMXQueryInformationViewController")
        || !tapRow(0, 0, QStringLiteral("news-detail"), QStringLiteral("新闻详情"), "QMXInformationDetailViewController")
        || !back() || !back()
        || !tapRow(0, 1, QStringLiteral("news-notices"), QStringLiteral("公告"), "QMXQueryInformationViewController")
        || !back() || !backToTab(kBank))
        return false;

    // The branch search stays underneath while the detail and then the map are shown above it.
    if (!tapCell(kBank, QStringLiteral("网点查询"), QStringLiteral("branch-search"), "QMXSearchBranchViewController")
        || !tapRow(0, 0, QStringLiteral("branch-detail"), QStringLiteral("网点详情"), "QMXBranchDetailViewController")
        || !back()
        || !push(S(QMXViewController::create<QMXMapViewController>()), QStringLiteral("map"), QStringLiteral("地图"))
        || !back() || !backToTab(kBank))
        return false;

    // Pages: one the menu opens as it stands, the others as a signed-in
    // customer's taps open them.
    if (!tapCell(kBank, QStringLiteral("企业网银"), QStringLiteral("page-enterprise"), "QMXBankWebViewController")
        || !backToTab(kBank))
        return false;
    // openPage opens these in the bank tab whatever tab was shown before, which is why the loop
    // below returns to kBank.
    const struct {
        const char* path;
        const char* file;
        const char* caption;
    } pages[] = {
        {"page/tolv/welcome.html", "page-welcome", "欢迎页"},
        {"page/tolv/account/main/mainLists.html", "page-accounts", "账户查询"},
        {"page/tolv/trans/transLists.html", "page-transfer", "转账汇款"},
        {"page/tolv/sign/signLists.html", "page-sign", "电子签约"},
    };
    for (const auto& p : pages) {
        if (!openPage(QString::fromUtf8(p.path), QString::fromUtf8(p.file), QString::fromUtf8(p.caption))
            || !backToTab(kBank))
            return false;
    }

    // The life tab.
    if (!tapCell(kLife, QStringLiteral("优惠商户"), QStringLiteral("shop-search"), "QMXSearchShopViewController")
        || !tapRow(0, 0, QStringLiteral("shop-detail"), QStringLiteral("商户详情"), "QMXShopDetailViewController")
        || !back() || !backToTab(kLife))
        return false;
    // This menu leads to a web screen, so settle also waits for the page to load before the
    // picture is taken.
    if (!tapCell(kLife, QStringLiteral("手机充值"), QStringLiteral("page-recharge"), "QMXBankWebViewController")
        || !backToTab(kLife))
        return false;
    // tapCell left tab_ at the life tab, so both city screens go onto that tab's stack.
    if (!push(QMXViewController::create<CityListViewController>(), QStringLiteral("city-list"),
              QStringLiteral("城市选择"))
        || !back()
        || !push(QMXViewController::create<BTViewController>(), QStringLiteral("city-picker"), QStringLiteral("城市选择器"))
        || !back() || !backToTab(kLife))
        return false;

    // The more tab and the settings.
    if (!showTab(kMore, QStringLiteral("tab-more"), QStringLiteral("更多服务"))
        || !tapRow(0, 0, QStringLiteral("safety-tips"), QStringLiteral("安全提示"), "QMXSafeTipsViewController")
        || !back()
        || !tapRow(0, 1, QStringLiteral("contact"), QStringLiteral("联系我们"), "QMXContactViewController") || !back()
        || !push(QMXViewController::create<QMXWeiXinViewController>(), QStringLiteral("weixin"),
                 QStringLiteral("微信银行"))
        || !back()
        || !push(QMXViewController::create<VYKSettingViewController>(), QStringLiteral("settings"),
                 QStringLiteral("设置"))
        || !back()
        || !push(QMXViewController::create<QMXMenuSettingViewController>(), QStringLiteral("menu-settings"),
                 QStringLiteral("菜单设置"))
        || !back() || !backToTab(kMore))
        return false;

    // QR screens.
    const auto qr = [this](S screen, const char* file, const char* caption) {
        // Moving hands the screen to push, which passes it on to the navigation stack. back clears
        // an alert the screen may have raised before it leaves.
        return push(std::move(screen), QString::fromUtf8(file), QString::fromUtf8(caption)) && back();
    };
    // tab_ is still the more tab, so these screens go onto its stack one at a time.
    if (!qr(QMXViewController::create<QRCreateResultViewController>(), "qr-create", "二维码生成")
        || !qr(QMXViewController::create<QRCardResultViewController>(), "qr-name-card", "二维码名片")
        || !qr(QMXViewController::create<QRPayScanViewController>(), "qr-pay-scan", "扫码付款")
        || !qr(QMXViewController::create<QRReceiptScanViewController>(), "qr-receipt-scan", "扫码收款")
        || !qr(QMXViewController::create<QRCaptureScanViewController>(), "qr-capture-scan", "扫一扫")
        || !qr(QMXViewController::create<QRCaptureReceiptViewController>(), "qr-capture-receipt", "收款码扫描")
        || !backToTab(kMore))
        return false;

    // Signing in: the login panel, then the device binding over the shell.
    if (!showTab(kBank, QStringLiteral("tab-bank"), QStringLiteral("手机银行")) || !loginPanel())
        return false;
    // The shell is the stack at the window's root, and the tab bar lives inside its first
    // controller. A screen pushed here covers the tabs, and top does not see it, since top looks
    // at the current tab's stack.
    auto* shell = dynamic_cast<kit::ui::NavigationController*>(window_.rootViewController());
    if (!shell)
        return fail(QStringLiteral("binding: no shell stack"));
    shell->pushViewController(QMXViewController::create<FirstLoginProtectionViewController>(), false);
    // reached checks the transition of the tab's stack only, so the predicate tests the shell's
    // own transition itself.
    if (!reached(QStringLiteral("binding"),
                 [&] { return !shell->isTransitioning() && shell->topViewController()->className() == "FirstLoginProtectionViewController"; },
                 "FirstLoginProtectionViewController")
        || !settle(shell->topViewController()) || !shoot(QStringLiteral("binding"), QStringLiteral("设备绑定")))
        return false;
    shell->popViewController(false);
    // One controller left means that the root with the tabs is on top again.
    return runUntil([&] { return !shell->isTransitioning() && shell->viewControllers().size() == 1; }, kReachSeconds)
        || fail(QStringLiteral("binding: the shell did not come back"));
}

// Selects a tab, waits for its content and takes its picture. The tab's index is checked first
// because nav(tab) is used right after.
bool ClientTour::showTab(std::size_t tab, const QString& file, const QString& caption)
{
    QMXRootTabBarViewController* bar = tabs();
    if (!bar || tab >= bar->viewControllers().size())
        return fail(file + QStringLiteral(": no such tab"));
    bar->qmxTabbarDidSelectIndex(static_cast<long>(tab));
    tab_ = tab;
    // Null for a tab whose first screen is not a grid menu. Such a tab counts as shown as soon as
    // it is selected.
    auto* grid = dynamic_cast<QMXGridMenuViewController*>(bar->nav(tab)->viewControllers().front());
    // A grid tab is there once its menus are (the bank's reply or the cached one).
    const bool shown = runUntil(
        [&] {
            // Laid out before each test, so that the test sees the views as they stand after the
            // latest reply.
            window_.layoutIfNeededTree();
            if (bar->selectedIndex() != tab)
                return false;
            if (!grid)
                return true;
            QMXScrollGridView* g = grid->gridView();
            return g && !g->items().empty();
        },
        kReachSeconds);
    if (!shown)
        return fail(file + QStringLiteral(": the tab did not show its menus"));
    return settle(top()) && shoot(file, caption);
}

// The bank's activity advert covers the first tab until it is tapped: a
// stop of its own when the bank offers one, then tapped away.
bool ClientTour::activityAdvert()
{
    // With no advert armed there is nothing to wait for, and the stop is skipped as a success.
    if (!QMXFavoriteViewController::activityPopupArmed())
        return true;
    QMXRootTabBarViewController* bar = tabs();
    auto* home = bar ? dynamic_cast<QMXFavoriteViewController*>(bar->nav(kFavorites)->viewControllers().front()) : nullptr;
    if (!home)
        return fail(QStringLiteral("activity-advert: no favourites tab"));
    // It comes with the bank's adverts, its picture a reply later.
    const bool pictured = runUntil(
        [&] {
            // The popup comes first and its picture later, so each of them is tested before the
            // next is used.
            const QMXActivityPopupView* advert = home->activityPopup();
            return advert && advert->picture() && !advert->picture()->image().isNull();
        },
        kReachSeconds);
    // Looked up again, since the popup may have come or gone during the wait. None at all is a
    // success, though it costs the whole kReachSeconds; a popup without its picture is a failure.
    QMXActivityPopupView* advert = home->activityPopup();
    if (!advert)
        return true;
    if (!pictured)
        return fail(QStringLiteral("activity-advert: its picture did not arrive"));
    if (!settle(top()) || !shoot(QStringLiteral("activity-advert"), QStringLiteral("活动广告")))
        return false;
    advert->dismiss();  // what its tap does
    // The popup must be gone before the walk goes on to the first tab, whose picture it would
    // cover.
    return runUntil([&] { return home->activityPopup() == nullptr; }, kReachSeconds)
        || fail(QStringLiteral("activity-advert: tapped, it stayed"));
}

// Finds a menu cell by its title rather than its position, so the order of the menus does not
// matter. The title also serves as the picture's caption.
bool ClientTour::tapCell(std::size_t tab, const QString& title, const QString& file, const char* screen)
{
    QMXRootTabBarViewController* bar = tabs();
    if (!bar)
        return fail(file + QStringLiteral(": no tabs"));
    bar->qmxTabbarDidSelectIndex(static_cast<long>(tab));
    // Set before waiting, because reached and top work on the stack of tab_.
    tab_ = tab;
    auto* grid = dynamic_cast<QMXGridMenuViewController*>(bar->nav(tab)->viewControllers().front());
    QMXScrollGridItemView* cell = nullptr;
    // The result of the wait is ignored: cell itself tells whether the menu was found.
    runUntil(
        [&] {
            if (!grid || !grid->gridView())
                return false;
            window_.layoutIfNeededTree();
            QMXScrollGridView* g = grid->gridView();
            g->layoutIfNeeded();
            // arrayOfItemViews may hold no list, and an empty one stands in for it. The loop does
            // not stop at a match, so of two cells with the same title the later one is tapped.
            for (QMXScrollGridItemView* c : g->arrayOfItemViews().value_or(std::vector<QMXScrollGridItemView*>())) {
                if (c->item() && c->item()->title() == title)
                    cell = c;
            }
            return cell != nullptr;
        },
        kReachSeconds);
    if (!cell || !cell->button())
        return fail(file + QStringLiteral(": no menu ") + title);
    // Sends the control event of a finished tap, so the menu opens by the button's own actions.
    cell->button()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    return reached(file, [&] { return top() && top()->className() == QLatin1String(screen); }, screen)
        && settle(top()) && shoot(file, title);
}

// Selects a row through the table's delegate, on the first table of the screen on top. Sections
// and rows count from 0.
bool ClientTour::tapRow(int section, int row, const QString& file, const QString& caption, const char* screen)
{
    // Remembered so that the new screen can be told from this one, even if both are of the same
    // class.
    kit::ui::ViewController* from = top();
    kit::ui::TableView* table = nullptr;
    // The rows come with the screen's replies.
    runUntil(
        [&] {
            window_.layoutIfNeededTree();
            // Looked up again in each round, because the table may appear only after a reply or a
            // layout.
            table = from && from->view() ? firstTable(*from->view()) : nullptr;
            // Sections and rows count from 0, so tapRow(2, 0) needs at least three sections and
            // one row in the third.
            return table && table->tableDelegate() && table->numberOfSections() > section
                && table->numberOfRows(section) > row;
        },
        kReachSeconds);
    // The same conditions once more, since the wait may have ended by running out of time. Passing
    // a row the table does not have would break the delegate's precondition.
    if (!table || !table->tableDelegate() || table->numberOfSections() <= section || table->numberOfRows(section) <= row)
        return fail(QStringLiteral("%1: no row %2.%3 on %4").arg(file).arg(section).arg(row).arg(from ? from->className() : QString()));
    table->tableDelegate()->didSelectRow(*table, {section, row});
    return reached(file, [&] { return top() != from && top() && top()->className() == QLatin1String(screen); }, screen)
        && settle(top()) && shoot(file, caption);
}

bool ClientTour::push(std::unique_ptr<kit::ui::ViewController> screen, const QString& file, const QString& caption)
{
    kit::ui::NavigationController* nav = currentNav();
    if (!nav || !screen)
        return fail(file + QStringLiteral(": no stack"));
    // Name and address are taken before the move below, which leaves screen empty.
    const QString name = screen->className();
    kit::ui::ViewController* pushed = screen.get();
    nav->pushViewController(std::move(screen), false);
    // Compared by address, not by class, so this very screen must be on top.
    return reached(file, [&] { return top() == pushed; }, qPrintable(name)) && settle(pushed) && shoot(file, caption);
}

bool ClientTour::openPage(const QString& path, const QString& file, const QString& caption)
{
    QMXRootTabBarViewController* bar = tabs();
    auto* grid = bar ? dynamic_cast<QMXGridMenuViewController*>(bar->nav(kBank)->viewControllers().front()) : nullptr;
    if (!grid)
        return fail(file + QStringLiteral(": no bank tab"));
    // The page opens from the bank tab, so that tab is selected and noted in tab_ before the wait
    // looks at its stack.
    bar->qmxTabbarDidSelectIndex(static_cast<long>(kBank));
    tab_ = kBank;
    grid->openBankPage(path, false);
    // The class alone would not do, as the pages share one controller class. The requested path
    // must match too.
    return reached(file,
                   [&] {
                       auto* page = dynamic_cast<QMXBankWebViewController*>(top());
                       return page && page->requestURL() == path;
                   },
                   "QMXBankWebViewController")
        && settle(top()) && shoot(file, caption);
}

// Opens the login sidebar from the tab in tab_, which must be a grid tab; walk shows the bank tab
// just before this.
bool ClientTour::loginPanel()
{
    QMXRootViewController* r = root();
    QMXRootTabBarViewController* bar = tabs();
    auto* grid = bar ? dynamic_cast<QMXGridMenuViewController*>(bar->nav(tab_)->viewControllers().front()) : nullptr;
    if (!r || !grid)
        return fail(QStringLiteral("login: no root"));
    // The bar's button at the right of a grid tab.
    grid->rightNavBarButtonPressed();
    // The panel is a sidebar of the root and not part of a tab's stack, so the root is asked
    // instead of top.
    if (!reached(QStringLiteral("login"), [&] { return r->sidebarIsPresenting(); }, "QMXLoginViewController"))
        return false;
    // The sidebar's animation time plus the usual settling time, so that the picture does not
    // catch it half way.
    runFor(r->animationDuration() + kSettleSeconds);
    if (!shoot(QStringLiteral("login"), QStringLiteral("登录")))
        return false;
    // With a key on the jack there is a second picture, taken once the customer field has been
    // filled. Reading takes place in real time, hence the longer limit.
    if (keyOnJack_) {
        auto* panel = dynamic_cast<QMXLoginViewController*>(r->rightSidebarViewController());
        const bool read = panel && runUntil(
                                       [&] {
                                           kit::ui::TextField* customer = panel->txtUserName();
                                           return customer && !customer->text().isEmpty();
                                       },
                                       kKeySeconds);
        if (!read)
            return fail(QStringLiteral("login-key: the panel did not read the key's numbers"));
        if (!settle(panel) || !shoot(QStringLiteral("login-key"), QStringLiteral("登录（签名盾已读）")))
            return false;
    }
    r->hideSidebarViewController(false);
    // The tour goes on only when the sidebar is closed, since the binding screen comes next.
    return runUntil([&] { return !r->sidebarIsPresenting(); }, kReachSeconds)
        || fail(QStringLiteral("login: the panel did not close"));
}

// Leaves the screen on top of the current stack, by way of its alert if that closes it, otherwise
// by a pop. A stack with one controller is a failure, as the root cannot be popped.
bool ClientTour::back()
{
    kit::ui::NavigationController* nav = currentNav();
    kit::ui::ViewController* leaving = top();
    if (!nav || nav->viewControllers().size() < 2)
        return fail(QStringLiteral("back: nothing to go back from"));
    // Kept for the message, since the screen itself may no longer exist when the message is made.
    const QString name = leaving->className();
    // Measured before the alerts go. From a depth of 3, an alert that closes its screen leaves 2
    // and the pop below is skipped; without that check a second screen would be lost.
    const std::size_t depth = nav->viewControllers().size();
    // An alert's button may take its screen away itself (a scanner without a camera).
    dismissAlerts();
    // A pop started by an alert's button must finish before the depth is compared.
    runUntil([&] { return !nav->isTransitioning(); }, kReachSeconds);
    if (nav->viewControllers().size() == depth)
        nav->popViewController(false);
    return runUntil([&] { return !nav->isTransitioning() && nav->viewControllers().size() < depth; }, kReachSeconds)
        || fail(QStringLiteral("back: %1 stayed").arg(name));
}

// Clears the given tab's stack down to its root, however many screens lie on it. It neither
// selects the tab nor changes tab_, so callers pass the tab they are in.
bool ClientTour::backToTab(std::size_t tab)
{
    QMXRootTabBarViewController* bar = tabs();
    if (!bar)
        return fail(QStringLiteral("back: no tabs"));
    dismissAlerts();
    kit::ui::NavigationController* nav = bar->nav(tab);
    nav->popToRootViewController(false);
    return runUntil([&] { return !nav->isTransitioning() && nav->viewControllers().size() == 1; }, kReachSeconds)
        || fail(QStringLiteral("back: the tab's stack stayed"));
}

// Waits until the current stack is at rest and shown holds. The screen's name is used for the
// failure message and is not compared with anything here.
bool ClientTour::reached(const QString& file, const std::function<bool()>& shown, const char* screen)
{
    // Without a current stack the transition test is left out, and shown alone decides.
    kit::ui::NavigationController* nav = currentNav();
    const bool ok = runUntil(
        [&] {
            window_.layoutIfNeededTree();
            return (!nav || !nav->isTransitioning()) && shown();
        },
        kReachSeconds);
    if (ok)
        return true;
    return fail(QStringLiteral("%1: %2 not reached (top: %3)")
                    .arg(file, QString::fromUtf8(screen), top() ? top()->className() : QStringLiteral("none")));
}

// Gives a screen time to finish drawing. It answers true in every case, so that callers can put it
// between reached and shoot in one condition.
bool ClientTour::settle(kit::ui::ViewController* screen)
{
    // A page: until it has loaded, then its first ticks.
    if (auto* page = dynamic_cast<QMXBaseWebViewController*>(screen)) {
        // Its result is ignored: a page still loading after kPageSeconds is photographed as it
        // stands.
        runUntil(
            [&] {
                kit::ui::WebView* web = page->baseWebView();
                return web && !web->isLoading();
            },
            kPageSeconds);
    }
    runFor(kSettleSeconds);
    window_.layoutIfNeededTree();
    return true;
}

// Writes the picture before looking for an earlier shot of that name. On a second visit, as with
// tab-bank and tab-more in walk, the PNG is replaced while the first entry keeps its place and
// caption in the index.
bool ClientTour::shoot(const QString& file, const QString& caption)
{
    host_.tick();
    const QImage picture = host_.grabWindow();
    const QString path = QDir(folder_).filePath(file + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path, "PNG"))
        return fail(file + QStringLiteral(": cannot write ") + path);
    for (const Shot& s : shots_) {
        if (s.file == file)
            return true;  // the same screen again, seen from another road
    }
    shots_.push_back({file, caption});
    std::printf("tour: %s %s\n", qPrintable(file), qPrintable(caption));
    // Without the flush, progress lines would wait in the buffer when the output goes to a pipe or
    // a file.
    std::fflush(stdout);
    return true;
}

// Presses the first button of the alert on top until none is left. The limit of eight keeps a
// screen that raises a new alert after each press from holding the tour for ever.
void ClientTour::dismissAlerts()
{
    // The alert is part of the screen's picture; it goes before the next stop.
    for (int i = 0; i < 8; ++i) {
        kit::ui::AlertView* alert = window_.topAlert();
        if (!alert || !alert->buttonAt(0))
            return;
        alert->buttonAt(0)->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
        // Compared by address: the wait ends when the alert is gone or another has taken its
        // place.
        runUntil([&] { return window_.topAlert() != alert; }, kReachSeconds);
    }
}

bool ClientTour::writeIndex() const
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>QMXMobileBank tour</title>\n"
        "<style>body{font:14px sans-serif;background:#eee}figure{display:inline-block;margin:8px;"
        "vertical-align:top;text-align:center}img{width:320px;border:1px solid #999;background:#fff}"
        "figcaption{margin-top:4px}</style></head><body>\n<h1>QMXMobileBank tour</h1>\n");
    for (const Shot& s : shots_) {
        // Both values go in with one call to arg, so a percent sign with a digit inside a file
        // name or caption is not taken for a marker. Escaping keeps them from being read as
        // markup.
        html += QStringLiteral("<figure><a href=\"%1.png\"><img src=\"%1.png\" alt=\"%1\"></a>"
                               "<figcaption><b>%1</b><br>%2</figcaption></figure>\n")
                    .arg(s.file.toHtmlEscaped(), s.caption.toHtmlEscaped());
    }
    // A walk that stopped early names its reason below the pictures it did take.
    if (!failure_.isEmpty())
        html += QStringLiteral("<p><b>stopped:</b> %1</p>\n").arg(failure_.toHtmlEscaped());
    html += QStringLiteral("</body></html>\n");
    QFile out(QDir(folder_).filePath(QStringLiteral("index.html")));
    const QByteArray bytes = html.toUtf8();
    // The size compared is that of the UTF-8 bytes, which differs from the string's length because
    // of the Chinese captions.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Keeps the first reason, so a failure that follows from an earlier one does not hide it. The
// false it answers lets callers write return fail(...) or end a condition with it.
bool ClientTour::fail(const QString& why)
{
    if (failure_.isEmpty())
        failure_ = why;
    return false;
}

// Follows the window's root stack to its first controller. Taking the front and not the top means
// that the root is still found while the binding screen lies above it.
QMXRootViewController* ClientTour::root() const
{
    auto* shell = dynamic_cast<kit::ui::NavigationController*>(window_.rootViewController());
    if (!shell || shell->viewControllers().empty())
        return nullptr;
    return dynamic_cast<QMXRootViewController*>(shell->viewControllers().front());
}

// Null when the root is missing or shows something other than the tab bar, so callers test it
// before they use it.
QMXRootTabBarViewController* ClientTour::tabs() const
{
    QMXRootViewController* r = root();
    return r ? dynamic_cast<QMXRootTabBarViewController*>(r->contentViewController()) : nullptr;
}

kit::ui::NavigationController* ClientTour::currentNav() const
{
    QMXRootTabBarViewController* bar = tabs();
    // The bound is tested before nav(tab_), so a tab number the bar does not have gives null.
    return bar && tab_ < bar->viewControllers().size() ? bar->nav(tab_) : nullptr;
}

// Asked afresh on each call, since a push, a pop or a change of tab_ changes the answer. Null when
// there is no current stack.
kit::ui::ViewController* ClientTour::top() const
{
    kit::ui::NavigationController* nav = currentNav();
    return nav ? nav->topViewController() : nullptr;
}

// Searches depth first: the view itself, then its subviews in order with everything below them. On
// a screen with several tables the first one met this way is used.
kit::ui::TableView* ClientTour::firstTable(kit::ui::View& view)
{
    if (auto* table = dynamic_cast<kit::ui::TableView*>(&view))
        return table;
    for (kit::ui::View* child : view.subviews()) {
        if (kit::ui::TableView* table = firstTable(*child))
            return table;
    }
    return nullptr;
}
