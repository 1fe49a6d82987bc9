// The favourite-menu editor over the menu model: which menus form sections,
// what the ticks, "保存" and the back button do to the stored favourites.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/MenuGroupList.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingTableViewCell.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

using namespace kit::ui;

namespace {

// Runs the favourite-menu editor against the shared menu model and checks what ends up stored.
// Each test calls parse(), which writes the favourites and loads a small menu list, and then
// open(), which presents the editor in a navigation stack; the order matters because the editor is
// built from that model. Ticks, save and back are then compared with the cached ID list, the
// model's favourites and a count of change notifications. Model, defaults and home path outlive a
// test, so the fixture resets them on both sides.
QJsonObject menu(const char* id, const char* parent, const char* flag = "1", const char* favDefault = "0")
{
    return QJsonObject{{"MENU_ID", id}, {"MENU_PAR_ID", parent}, {"MENU_NAME", QStringLiteral("菜单%1").arg(id)},
                       {"MENU_FLAG", flag}, {"IS_FAV_DEFAULT", favDefault}};
}

class QMXMenuSettingViewControllerTest : public UiTest {
protected:
    QTemporaryDir home;
    // Read during member initialisation, before the constructor body switches the home, so it
    // still holds the path to restore.
    QString previousHome = kit::core::Paths::home();
    VYKLoadMenuModel& model = VYKLoadMenuModel::sharedModel();
    // Optional so that a test can destroy the whole screen tree and open a second one within the
    // same fixture.
    std::optional<Window> window;
    QMXViewController* presenter = nullptr;
    // Points into the tree owned by the window: it dangles after window.reset() until open()
    // assigns it again.
    QMXMenuSettingViewController* editor = nullptr;
    int changes = 0;
    // Declared after the counter, so it is destroyed before the integer its callback increments.
    kit::core::Subscription changed;

    QMXMenuSettingViewControllerTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Paths::setHome(home.path());
        // Runs after setHome, so the reset happens with the temporary folder as home.
        kit::core::UserDefaults::resetStandard();
        model.reset();
        changed = kit::core::NotificationCenter::defaultCenter().observe(
            QMXFavoriteViewController::kFavoriteMenusChangedNotification, nullptr,
            [this](const kit::core::Notification&) { ++changes; });
    }
    ~QMXMenuSettingViewControllerTest() override
    {
        // The screens go first, while the model they were built from is still filled. The defaults
        // are reset before the old home returns, so the reset never runs against the previous
        // path.
        window.reset();
        model.reset();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }
    // A, B and C (children of A), D hidden, E under a parent ID above 9 with its child F.
    void parse(const QStringList& favorites, const char* defaultOfA = "0")
    {
        QVariantList ids;
        for (const QString& id : favorites)
            ids << id;
        // Stored before parseData runs, so the favourites are already in place when the model
        // loads.
        kit::core::UserDefaults::standard().set(QMXMenuSettingViewController::kFavoriteMenuCacheKey, ids);
        // A is 10, B 11, C 12, D 20, E 30 and F 31. Menu 40 has parent 1 and is a default
        // favourite, so saving adds it even when the test's favourites leave it out.
        const QJsonArray list{menu("10", "0", "1", defaultOfA), menu("11", "10"), menu("12", "10"), menu("20", "0", "0"),
                              menu("30", "12"), menu("31", "30"), menu("40", "1", "1", "1")};
        const QString text = QString::fromUtf8(
            QJsonDocument(QJsonObject{{"status", "1"}, {"result", QJsonObject{{"dataList", list}}}}).toJson());
        // A failed ASSERT returns from parse() only; the calling test would carry on with an
        // unloaded model.
        ASSERT_TRUE(model.parseData(text));
    }
    void open()
    {
        window.emplace(QRectF(0, 0, 320, 568));
        auto root = QMXViewController::create<QMXBaseViewController>();
        presenter = root.get();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        auto made = QMXViewController::create<QMXMenuSettingViewController>();
        // Taken before ownership moves into the navigation stack.
        editor = made.get();
        auto stack = std::make_unique<NavigationController>(std::move(made));
        stack->setNavigationBarHidden(true, false);
        presenter->presentViewController(std::move(stack), false);
        advance(1);
        // Layout is forced here so that tests can ask the table for cells and tap them straight
        // away.
        window->layoutIfNeededTree();
    }
    // Reads the cache rather than the model, so a save that updated just one of the two would
    // show.
    QStringList stored() const { return QMXMenuSettingViewController::loadFavoriteMenusCache().toStringList(); }
    static QStringList ids(const MenuList& list)
    {
        QStringList out;
        for (const auto& m : list)
            out << *m->ID();
        return out;
    }
};

TEST_F(QMXMenuSettingViewControllerTest, ShownMenusWithASmallParentAreSectionsOfTheirChildren)
{
    parse({"10"});
    open();
    const auto& groups = editor->tableDataArray();
    ASSERT_EQ(groups.size(), 2u);  // A and the life menu 40; D is hidden, E's parent is 12
    EXPECT_EQ(groups[0]->ID(), "10");
    EXPECT_EQ(groups[0]->strGroupName(), "菜单10");
    EXPECT_TRUE(groups[0]->opened());
    EXPECT_TRUE(groups[0]->isSelected());
    // Direct children only: 31 belongs to 30 and must not surface here.
    EXPECT_EQ(ids(groups[0]->groupDataArray()), (QStringList{"11", "12"}));
    EXPECT_EQ(groups[1]->ID(), "40");
    EXPECT_EQ(editor->title(), "添加常用");
    EXPECT_EQ(editor->table()->numberOfRows(0), 2);
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("menus-favourite-editor")));
}

TEST_F(QMXMenuSettingViewControllerTest, TicksAddAtTheEndAndSaveStoresOnceAndTellsHome)
{
    parse({"10", "11"});
    open();
    // Row 1 of section 0 is menu 12, the child that is not yet a favourite.
    auto* c = static_cast<QMXMenuSettingTableViewCell*>(editor->table()->cellForRow({0, 1}));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isSelected());
    // A real touch on the tick button, which also covers the wiring from cell to editor; other
    // tests call the handlers directly.
    kit::test::TouchDriver(*window).tap(*c->selectButton());
    advance(1);
    // Menu 40 is still absent here, so the default joins the list on saving, not on ticking.
    EXPECT_EQ(ids(editor->selectedMenuArray()), (QStringList{"10", "11", "12"}));
    editor->rightBarButtonPressed();
    advance(1);
    EXPECT_EQ(stored(), (QStringList{"10", "11", "12", "40"}));  // the locked default with them
    EXPECT_EQ(ids(model.favoriteMenus()), (QStringList{"10", "11", "12", "40"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(QMXMenuSettingViewControllerTest, UntickingAndTickingAgainMovesAMenuToTheEnd)
{
    // 40 is listed explicitly, so saving has no default left to append and 11 can end up last.
    parse({"10", "11", "12", "40"});
    open();
    // Row 0 is menu 11: removing it leaves 10, 12, 40, and ticking it again appends it.
    editor->cellUnselect({0, 0});
    editor->cellSelect({0, 0});
    editor->rightBarButtonPressed();
    EXPECT_EQ(stored(), (QStringList{"10", "12", "40", "11"}));
}

TEST_F(QMXMenuSettingViewControllerTest, TheBackButtonChangesNothing)
{
    parse({"10", "11"});
    open();
    // One addition (12) and one removal (10) are pending, so a leak of either kind would change
    // the stored list.
    editor->cellSelect({0, 1});
    editor->sectionUnselect(0);
    editor->leftBarButtonPressed();
    advance(1);
    EXPECT_EQ(stored(), (QStringList{"10", "11"}));
    EXPECT_EQ(ids(model.favoriteMenus()), (QStringList{"10", "11"}));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(QMXMenuSettingViewControllerTest, ADefaultFavouriteIsTickedLockedAndAlwaysSaved)
{
    parse({"11"}, "1");  // A and 40 are defaults, only B is a favourite
    open();
    editor->rightBarButtonPressed();
    // The existing favourite keeps its place; the missing defaults follow in menu order, 10 before
    // 40.
    EXPECT_EQ(stored(), (QStringList{"11", "10", "40"}));
}

TEST_F(QMXMenuSettingViewControllerTest, ASectionClosesAndReopensWithItsRowsOnceEachTime)
{
    parse({"10"});
    open();
    editor->sectionClose(0);
    EXPECT_EQ(editor->table()->numberOfRows(0), 0);
    editor->sectionOpen(0);
    EXPECT_EQ(editor->table()->numberOfRows(0), 2);
    // Only the screens are torn down. The model is not parsed again, so the second editor builds
    // its groups from the same menu objects, and children appended twice would give 4 rows.
    window.reset();
    open();  // a second editor: the rows are not doubled
    EXPECT_EQ(editor->tableDataArray()[0]->groupDataArray().size(), 2u);
}

}  // namespace
