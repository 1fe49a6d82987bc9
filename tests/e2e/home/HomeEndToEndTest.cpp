// The home tab against the local bank: a long press, a drag and a delete
// badge change the favourites for good; the editor's ticks and "保存" change
// them, its back button does not; the weather reply fills the weather line;
// the bank's banners turn under the bar with their dots.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Root/MenuTabsProbe.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"

#include "QMXLibrary/View/QMXBarButton.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/QMXScorllGridEditItemView.h"
#include "QMXLibrary/View/QMXScrollGridEditView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuGroupList.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingTableViewCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "QMXMobileBank/Share/Model/VYKWeatherModel.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace kit::ui;
using kit::test::TouchDriver;
using qmxtest::LocalBank;

namespace {

// Drives the home tab by touch against the local bank and compares what the grid shows with what
// is stored. Each test begins with emptied defaults in its own temporary home folder, calls
// start() to build a window and load the menus, and then acts through the helpers. Favourites are
// read in two ways, as the grid's titles through favourites() and as the saved list through
// stored(), and restart() shows which changes outlive the window. Replies and animations arrive in
// real time, so results are polled with a time limit rather than read at once.
class HomeEndToEndTest : public ::testing::Test, protected qmxtest::MenuTabsProbe {
protected:
    kit::test::DeviceProfileScope phone;
    kit::test::SettingsScope settings;
    QTemporaryDir home;
    // Read while the members are initialised, so it holds the old path before the constructor's
    // body moves home to the temporary folder.
    QString previousHome = kit::core::Paths::home();
    // Optional, so that restart() can destroy the window and build another inside one test.
    std::optional<Window> window;

    // Home is moved first, and only then are the defaults, the bank and the shared models emptied,
    // so nothing is read or reset under the previous path. No window is built here: a test can
    // still write defaults or settings before it calls start().
    HomeEndToEndTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        LocalBank::configureClient();
        LocalBank::reset();
        resetModels();
        // The fish swims and the label shines, as in the app.
        QMXFavoriteViewController::setDecorationsShown(true);
    }
    // The window goes first, while the models its screens use are still as the test left them. The
    // old home path is put back in the body, before the member `home` is destroyed and its folder
    // with it.
    ~HomeEndToEndTest() override
    {
        window.reset();
        QMXFavoriteViewController::setDecorationsShown(false);
        resetModels();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }
    // These models are shared by the whole process and would carry menus or weather into the next
    // test, so they are emptied both before and after each one.
    static void resetModels()
    {
        VYKLoadMenuModel::sharedModel().reset();
        VYKWeatherModel::resetSharedModelForTesting();
        QMXMBankGlobal::sharedData().reset();
    }
    // A start of the client, the bank's menus shown on every tab.
    void start()
    {
        // A fatal assertion in here only leaves start(), not the test that called it, so a test
        // goes on after a failed start. Calling start() again replaces the window.
        window.emplace(QRectF(0, 0, 320, 568));
        auto made = std::make_unique<QMXRootViewController>();
        // The window takes ownership of the controller in the next step. This plain pointer is
        // valid only as long as the window lives.
        root = made.get();
        window->setRootViewController(std::move(made));
        window->makeKeyAndVisible();
        window->layoutIfNeededTree();
        // The menus come by request, so the eight cells of tab 1 are the sign that the reply has
        // been shown. The second layout pass then gives the new cells their frames, which the
        // touch positions are computed from.
        ASSERT_TRUE(LocalBank::runUntil([&] { return cells(1).size() == 8u; }, 20));
        window->layoutIfNeededTree();
    }
    // A restart: the window and the models go, the stored defaults stay.
    void restart()
    {
        // The defaults are left untouched and the menu model is emptied, so the favourites seen
        // after start() cannot come from the old screen or the old menu model. The weather model
        // and the global data are not reset here.
        window.reset();
        VYKLoadMenuModel::sharedModel().reset();
        start();
    }
    // The cast is unchecked and relies on the screen of tab 0 being the favourites screen. It
    // needs a window built by start().
    QMXFavoriteViewController* homeScreen() const { return static_cast<QMXFavoriteViewController*>(grid(0)); }
    QMXScrollGridEditView* homeGrid() const { return homeScreen()->editGridView(); }
    // Leaves out the tile that opens the editor, because it is no favourite. Without this the
    // count would be one higher than that of stored().
    QStringList favourites() const
    {
        QStringList t = titles(0);
        t.removeAll(QMXFavoriteViewController::kAddItemTitle);
        return t;
    }
    static QStringList stored() { return QMXMenuSettingViewController::loadFavoriteMenusCache().toStringList(); }
    // The cell is laid out first, as the button's frame may be stale after a move. The result is
    // in window coordinates, which is what TouchDriver takes. The title must be one that tab 0
    // shows at the moment.
    QPointF iconOf(const QString& title) const
    {
        QMXScrollGridItemView* c = cell(0, title.toUtf8().constData());
        c->layoutIfNeeded();
        return c->convertPointTo(c->button()->frame().center(), nullptr);
    }
    // A finger that rests, slides in steps and rests again, in real time.
    void dragSlowly(const QPointF& from, const QPointF& to)
    {
        TouchDriver touch(*window);
        touch.down(from);
        TouchDriver::hold(0.1);
        // Ten equal steps, with 10.0 to keep the division from truncating to 0. From x = 50 to x =
        // 250 the third step lands on 110 and the tenth exactly on 250.
        for (int i = 1; i <= 10; ++i) {
            touch.move(from + (to - from) * (i / 10.0));
            TouchDriver::hold(0.03);
        }
        // The finger stays on the target before it lifts, so the grid has time to react to the
        // last position. The longer hold after the release lets the drop settle before the layout
        // pass.
        TouchDriver::hold(0.4);
        touch.up(to);
        TouchDriver::hold(0.6);
        window->layoutIfNeededTree();
    }
    // Opens the editor through the add tile at the end of the grid and returns the screen on top
    // of the presented stack, or null if no such screen came up. The pointer belongs to that stack
    // and is good only until the editor closes.
    QMXMenuSettingViewController* openEditor()
    {
        EXPECT_TRUE(tapCell(*window, 0, "增加功能"));
        auto* stack = dynamic_cast<NavigationController*>(root->presentedViewController());
        if (!stack)
            return nullptr;
        auto* editor = dynamic_cast<QMXMenuSettingViewController*>(stack->topViewController());
        // Taps aimed at a screen that is still sliding in would miss their targets, so the layer's
        // animations must end before the layout pass. If they outlast 5 s the editor is returned
        // all the same.
        if (editor && LocalBank::runUntil([&] { return !stack->view()->layer().hasAnimations(); }, 5))
            window->layoutIfNeededTree();
        return editor;
    }
    // Polls, because the editor leaves with the run loop turning and not within the tap itself.
    // False means it was still presented after 5 s.
    bool editorGone() const
    {
        return LocalBank::runUntil([&] { return root->presentedViewController() == nullptr; }, 5);
    }
};

// Follows one favourite through a move and another through a deletion, checking the grid and the
// stored list after each, and then restarts to see that the order and the deletion were both kept.
TEST_F(HomeEndToEndTest, LongPressDragAndDeleteChangeTheHomeGridForGood)
{
    // An earlier run chose two menus that are no default favourites.
    kit::core::UserDefaults::standard().set(QMXMenuSettingViewController::kFavoriteMenuCacheKey,
                                            QVariantList{"12", "10", "13", "11"});
    start();
    const QStringList before = favourites();
    // The drag below uses entries 0 and 2, so fewer than three favourites would index past the end
    // of the list.
    ASSERT_GE(before.size(), 3);
    showTab(*window, 0);

    // A long press on the first favourite: the grid shakes, badges show.
    TouchDriver(*window).longPress(iconOf(before[0]), 0.8);
    // Edit mode begins only after the press has been held long enough. The drag and the badges
    // depend on it, so the test stops here if it does not come.
    ASSERT_TRUE(LocalBank::runUntil([&] { return homeGrid()->isEditing(); }, 5));
    TouchDriver::hold(0.05);
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("e2e-home-edit-mode")));

    // The first dropped on the third: [B, C, A, ...].
    dragSlowly(iconOf(before[0]), iconOf(before[2]));
    QStringList moved = before;
    moved.move(0, 2);
    ASSERT_TRUE(LocalBank::runUntil([&] { return favourites() == moved; }, 5)) << favourites().join(",").toStdString();
    // Only the sizes are compared: the cache holds menu numbers such as "12", while favourites()
    // gives titles. The order is checked through the grid, here and again after the restart.
    const QStringList storedAfterMove = stored();
    ASSERT_EQ(storedAfterMove.size(), moved.size());

    // The first favourite that carries a badge goes.
    QString gone;
    for (const QString& title : moved) {
        auto* c = static_cast<QMXScorllGridEditItemView*>(cell(0, title.toUtf8().constData()));
        // Some favourites may have no visible badge, so the search goes on until one has. The loop
        // stops right after the tap, since the deletion changes the cells it is walking over.
        if (!c->buttonOfDelete()->isHidden()) {
            gone = title;
            TouchDriver(*window).tap(*c->buttonOfDelete());
            break;
        }
    }
    ASSERT_FALSE(gone.isEmpty()) << "no favourite can be deleted";
    QStringList left = moved;
    left.removeAll(gone);
    // The badge's removal ends its animation before the grid tells the screen.
    ASSERT_TRUE(LocalBank::runUntil([&] { return stored().size() == left.size(); }, 5)) << stored().join(",").toStdString();
    EXPECT_EQ(favourites(), left);

    // A new window with an emptied menu model has to rebuild the same order from the defaults, and
    // the add tile must still come last.
    restart();
    EXPECT_EQ(favourites(), left);
    EXPECT_EQ(titles(0).last(), QMXFavoriteViewController::kAddItemTitle);
}

// Ticks the same menu twice: once leaving by the back button, which must change neither grid nor
// storage, and once saving, which must change both and survive a restart.
TEST_F(HomeEndToEndTest, TheEditorsTicksAndSaveChangeHomeItsBackButtonNothing)
{
    start();
    const QStringList before = favourites();
    const QStringList storedBefore = stored();  // none yet: the defaults show

    // Ticks, then back: nothing changes.
    QMXMenuSettingViewController* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("e2e-home-editor")));
    QMXMenuSettingTableViewCell* unticked = nullptr;
    QString added;
    for (int s = 0; s < editor->table()->numberOfSections() && !unticked; ++s) {
        for (int r = 0; r < editor->table()->numberOfRows(s) && !unticked; ++r) {
            auto* c = dynamic_cast<QMXMenuSettingTableViewCell*>(editor->table()->cellForRow({s, r}));
            // A row whose select button is hidden cannot be ticked by touch, so it is passed over.
            // Both loops also test `unticked`, so the search ends at the first row that fits.
            if (c && !c->isSelected() && !c->selectButton()->isHidden()) {
                unticked = c;
                // The table's section and row are also the indexes of the group and of the menu
                // inside it. The title is kept because it identifies the menu later, when this
                // cell no longer exists.
                added = editor->tableDataArray()[std::size_t(s)]->groupDataArray()[std::size_t(r)]->title().value_or(QString());
            }
        }
    }
    ASSERT_NE(unticked, nullptr) << "every shown menu is a favourite already";
    TouchDriver(*window).tap(*unticked->selectButton());
    ASSERT_TRUE(LocalBank::runUntil([&] { return unticked->isSelected(); }, 5));
    TouchDriver(*window).tap(*editor->navBar()->leftButton()->barButton());
    ASSERT_TRUE(editorGone());
    EXPECT_EQ(favourites(), before);
    EXPECT_EQ(stored(), storedBefore);

    // Ticked again, then "保存": home shows it after the others.
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The editor was opened anew and has its own cells, so the row is looked up again by its title
    // instead of reusing the earlier pointer.
    for (int s = 0; s < editor->table()->numberOfSections(); ++s) {
        for (int r = 0; r < editor->table()->numberOfRows(s); ++r) {
            auto* c = dynamic_cast<QMXMenuSettingTableViewCell*>(editor->table()->cellForRow({s, r}));
            if (c && editor->tableDataArray()[std::size_t(s)]->groupDataArray()[std::size_t(r)]->title().value_or(QString()) == added)
                unticked = c;
        }
    }
    // The row must be unticked again, which shows that the tick abandoned with the back button was
    // not kept anywhere the editor reads from.
    ASSERT_FALSE(unticked->isSelected());
    TouchDriver(*window).tap(*unticked->selectButton());
    ASSERT_TRUE(LocalBank::runUntil([&] { return unticked->isSelected(); }, 5));
    // Checked before the tap, so that closing the editor is known to come from the save button.
    ASSERT_EQ(editor->navBar()->rightButton()->barButton()->currentTitle(), "保存");
    TouchDriver(*window).tap(*editor->navBar()->rightButton()->barButton());
    ASSERT_TRUE(editorGone());
    ASSERT_TRUE(LocalBank::runUntil([&] { return favourites().contains(added); }, 5));
    // Nothing had been stored before this save, so the whole list has to be written. With only the
    // added menu in the cache the sizes would differ.
    EXPECT_EQ(stored().size(), favourites().size());
    EXPECT_EQ(titles(0).last(), QMXFavoriteViewController::kAddItemTitle);

    restart();
    EXPECT_TRUE(favourites().contains(added));
}

TEST_F(HomeEndToEndTest, TheWeatherLineShowsTheWeatherReply)
{
    // Set before the weather is asked for, so that the request goes to the local bank.
    kit::core::Settings::shared().set("search.weatherBase", LocalBank::baseUrl() + "/");
    start();
    QMXFavoriteViewController* screen = homeScreen();
    VYKWeatherModel::initWeather();
    ASSERT_TRUE(LocalBank::runUntil([&] { return !screen->lbCity()->text().isEmpty(); }, 20));
    EXPECT_EQ(screen->lbCity()->text(), "南宁");
    // The split keeps empty parts, so a reply with one half missing still gives two entries. A
    // text of " , 20" passes the size check and fails on the empty first part.
    const QStringList line = screen->lbWeatherInfo()->text().split(QStringLiteral(" , "));
    ASSERT_EQ(line.size(), 2);
    EXPECT_FALSE(line[0].isEmpty());
    EXPECT_FALSE(line[1].isEmpty());
    showTab(*window, 0);
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("e2e-home-weather")));
}

TEST_F(HomeEndToEndTest, TheHomeTabShowsTheBannersTurningWithTheirDots)
{
    start();
    QMXAdCarouselView* carousel = homeScreen()->adCarouselView();
    ASSERT_NE(carousel, nullptr);
    ASSERT_TRUE(LocalBank::runUntil([&] { return carousel->numberOfItems() == 3; }, 20));
    ASSERT_NE(carousel->pageControl(), nullptr);
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    // Every 5 s the next advert, its dot with it, and round again.
    for (int item : {1, 2, 0}) {
        SCOPED_TRACE(item);
        // Index, dot and the end of scrolling must hold in the same poll, otherwise a
        // half-finished turn could pass. The 12 s leave room for a 5 s turn and its animation.
        ASSERT_TRUE(LocalBank::runUntil(
            [&] {
                return carousel->currentItemIndex() == item && carousel->pageControl()->currentPage() == item
                    && !carousel->scrollView()->isScrollAnimating();
            },
            12));
        // One picture is enough, and at this point the second banner is at rest.
        if (item == 1) {
            window->layoutIfNeededTree();
            EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("e2e-home-with-banners")));
        }
    }
}

}  // namespace
