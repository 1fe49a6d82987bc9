/*
 * Builds the bar and the four navigation stacks behind it, both from the one table in tabs(). A
 * position in that table is at once the bar item, the stack in navs_ and the index that
 * qmxTabBar() receives. The base class owns the stacks, while navs_ keeps weak pointers so that a
 * tap can find its stack and return it to its root. A selection from code goes through the same
 * qmxTabBar() as a tap.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"

#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXBankViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXLifeViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXMoreViewController.h"
#include "kit/ui/Image.h"
#include "kit/ui/Types.h"

using namespace kit::ui;

namespace {

// What one tab needs for its bar item; the strings are literals, so the raw pointers stay valid
// for the whole run.
struct Tab {
    const char* title;
    const char* image;
    const char* highlighted;  // nullptr: none
    qint64 tag;
    QColor selectedTitle;
    const char* selectedBackground;
};

// Row order is tab order. Moving a row also means moving the matching branch in
// initViewControllers(), or a title would stand over another tab's screen. The tags do not follow
// the order (the second row has 103), so use the position, not the tag, to find a stack.
const std::array<Tab, QMXRootTabBarViewController::kTabCount>& tabs()
{
    static const std::array<Tab, QMXRootTabBarViewController::kTabCount> table{{
        {"我的最爱", "tabbar_fav.png", "tabbar_fav_highlight.png", 100, QColor(0, 168, 200), "tabbar_selected_bg.png"},
        {"手机银行", "tabbar_bank.png", "tabbar_bank_highlight.png", 103, QColor(0, 168, 200), "tabbar_selected_bg.png"},
        {"生活助手", "tabbar_life.png", nullptr, 101, QColor(255, 162, 75), "tabbar_life_highlight.png"},
        {"更多服务", "tabbar_more.png", "tabbar_more_highlight.png", 102, QColor(0, 168, 200), "tabbar_selected_bg.png"},
    }};
    return table;
}

Image named(const char* name)
{
    // Latin-1 is enough for the picture names, which are plain ASCII; the Chinese titles go
    // through fromUtf8() instead.
    return Image::named(QString::fromLatin1(name));
}

}  // namespace

void QMXRootTabBarViewController::initTabBar()
{
    std::vector<std::shared_ptr<QMXTabBarItem>> items;
    for (const Tab& tab : tabs()) {
        const QString title = QString::fromUtf8(tab.title);
        // A tab without a highlighted picture uses the shorter constructor. The life tab is such a
        // case and shows its selection by its own background picture and title colour.
        auto item = tab.highlighted ? std::make_shared<QMXTabBarItem>(title, named(tab.image), named(tab.highlighted), tab.tag)
                                    : std::make_shared<QMXTabBarItem>(title, named(tab.image), tab.tag);
        item->setTitleColorH(tab.selectedTitle);
        item->setTitleFont(systemFont(14));
        item->setImgBgH(named(tab.selectedBackground));
        items.push_back(std::move(item));
    }
    auto bar = std::make_unique<QMXTabBar>(QRectF());
    bar->setItems(std::move(items));
    bar->setBgImg(named("tabbar_bg.png"));
    bar->setDelegate(this);
    setTabBar(std::move(bar));
}

void QMXRootTabBarViewController::viewDidLoad()
{
    QMXTabBarViewController::viewDidLoad();
    initViewControllers();
    if (QMXTabBar* bar = tabBar(); bar && !bar->items().empty())
        bar->setSelectedItem(bar->items().front());
    // Each tab has a navigation controller of its own, so the bar of a stack around this
    // controller would be a second one on top.
    if (NavigationController* own = navigationController())
        own->setNavigationBarHidden(true, false);
    lastSelIndex_ = 0;
}

void QMXRootTabBarViewController::initViewControllers()
{
    // The first three tabs show the server's menus, the fourth the more screen.
    std::vector<std::unique_ptr<ViewController>> stacks;
    for (std::size_t i = 0; i < kTabCount; ++i) {
        std::unique_ptr<QMXViewController> screen;
        if (i == 0)
            screen = QMXViewController::create<QMXFavoriteViewController>();
        else if (i == 1)
            screen = QMXViewController::create<QMXBankViewController>();
        else if (i == 2)
            screen = QMXViewController::create<QMXLifeViewController>();
        else
            screen = QMXViewController::create<QMXMoreViewController>();
        screen->setTitle(QString::fromUtf8(tabs()[i].title));
        // Asking for the view loads it now, so each screen's viewDidLoad() runs while the tabs are
        // being built and not on the first visit.
        screen->view();
        screen->setTabBarController(this);
        auto nav = std::make_unique<QMXNavigationController>(std::move(screen));
        // The weak pointer has to be taken before the next line moves the stack away.
        navs_[i] = nav->weak();
        stacks.push_back(std::move(nav));
    }
    setViewControllers(std::move(stacks));
    if (QMXNavigationController* first = nav(0))
        first->popToRootViewController(false);
}

QMXNavigationController* QMXRootTabBarViewController::nav(std::size_t index) const
{
    // The cast holds because initViewControllers() stores nothing but QMXNavigationController
    // objects in navs_. An index of 4 or more gives nullptr, as does a stack that no longer
    // exists.
    return index < kTabCount ? static_cast<QMXNavigationController*>(navs_[index].get()) : nullptr;
}

void QMXRootTabBarViewController::qmxTabBar(QMXTabBar& /*bar*/, long index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < kTabCount) {
        // Popping can run code of the screens being removed, which may end this controller too.
        // The weak pointer taken beforehand tells whether the members may still be touched.
        auto self = weakTabBarController();
        // The stack goes back to its root before it is selected, without animation, so a tap on
        // index 2 shows the life screen's root at once and not the page left open there.
        if (QMXNavigationController* stack = nav(static_cast<std::size_t>(index)))
            stack->popToRootViewController(false);
        if (!self)
            return;
        setSelectedIndex(static_cast<std::size_t>(index));
    }
    lastSelIndex_ = index;
}

void QMXRootTabBarViewController::qmxTabbarDidSelectIndex(long index)
{
    // Does nothing while there is no bar.
    if (QMXTabBar* bar = tabBar())
        qmxTabBar(*bar, index);
}
