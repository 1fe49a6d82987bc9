// The two city-choosing screens on a navigation stack: sections, index,
// search, the choice that reports the name and pops.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/BTViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/CityListViewController.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "kit/core/Paths.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SectionIndexBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

// Holds a navigation stack with a plain root screen on which the pickers are pushed. The stack
// owns its screens, so nav, root and the pointers that push returns are only borrowed; a picker's
// pointer must not be used once its pop has finished.
class CityPickersTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    QMXNavigationController* nav = nullptr;
    kit::ui::ViewController* root = nullptr;
    std::vector<QString> chosen;

    CityPickersTest()
    {
        auto first = QMXViewController::create<QMXBaseViewController>();
        root = first.get();
        auto stack = std::make_unique<QMXNavigationController>(std::move(first));
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        // Lets the first appearance finish, so that a later push does not start in the middle of
        // it.
        advance(1);
    }

    // Shows a picker whose block appends the reported name to chosen, which lets a test count the
    // calls as well as read the names. The raw pointer is taken before the screen is moved into
    // the stack. The wait ends the push animation, and the layout pass makes frames fit to
    // compare.
    template <class T>
    T* push()
    {
        auto screen = QMXViewController::create<T>();
        screen->setCityName([this](const QString& name) { chosen.push_back(name); });
        T* raw = screen.get();
        nav->pushViewController(std::move(screen), true);
        advance(1);
        window.layoutIfNeededTree();
        return raw;
    }

    // Asks the picker for the header directly instead of reading it from the table. It relies on
    // the header's first subview being a Label, since the static_cast does not check it; a section
    // without a header gives a null string.
    static QString headerText(TableView& table, QMXCityPickerViewController& picker, int section)
    {
        auto header = picker.viewForHeader(table, section);
        return header ? static_cast<kit::ui::Label*>(header->subviewAt(0))->text() : QString();
    }

    // Enters text as the keyboard would. The field has to become first responder first, because
    // that is what puts the search bar into editing; the inserted text then starts the search.
    static void type(QMXCityPickerViewController& picker, const QString& text)
    {
        kit::ui::TextField* field = picker.mySearchBar()->textField();
        field->becomeFirstResponder();
        field->insertText(text);
    }

    static QString rowText(QMXCityPickerViewController& picker, TableView& table, IndexPath ip)
    {
        return picker.cellForRow(table, ip)->textLabel()->text();
    }
};

TEST_F(CityPickersTest, HotCitiesComeFirstThenTheLettersWithAnIndex)
{
    BTViewController* picker = push<BTViewController>();
    ASSERT_GE(picker->keys().size(), 2);
    EXPECT_EQ(picker->keys().first(), "热");
    // The hot cities' key is left out before the order is checked, as it leads the list by rule
    // and not by sorting.
    QStringList letters = picker->keys().mid(1);
    QStringList sorted = letters;
    sorted.sort();
    EXPECT_EQ(letters, sorted);
    EXPECT_EQ(picker->cities().value("热"), picker->arrayHotCity());
    EXPECT_EQ(picker->arrayHotCity().size(), 21);
    // The index bar and the table's sections both follow keys, so position n in one is section n
    // in the other.
    EXPECT_EQ(picker->sectionIndex()->titles(), picker->keys());

    TableView& table = *picker->tableView();
    EXPECT_EQ(table.numberOfSections(), picker->keys().size());
    EXPECT_EQ(table.numberOfRows(0), 21);
    EXPECT_EQ(headerText(table, *picker, 0), "热门城市");
    EXPECT_EQ(headerText(table, *picker, 1), picker->keys()[1]);
    EXPECT_EQ(picker->heightForRow(table, {0, 0}), 40);
    EXPECT_EQ(picker->heightForHeader(table, 0), 20);
    // The table starts at 64 and is 460 high, which leaves 44 points free at the bottom of the
    // window.
    EXPECT_TRUE(Near(table.frame(), QRectF(0, 64, 320, 568 - 108)));
    EXPECT_EQ(table.tableHeaderView(), picker->mySearchBar());
    EXPECT_EQ(picker->mySearchBar()->placeholder(), "请输入城市名称");
    EXPECT_EQ(picker->navBar()->backgroundColor(), QColor(255, 162, 75));
}

TEST_F(CityPickersTest, TheSearchListHoldsTheResourceCitiesOnly)
{
    BTViewController* picker = push<BTViewController>();
    QStringList expected;
    // Builds the expected list from the sections: the hot cities are skipped and only keys of a
    // single letter from A to Z count. Cities keep the order of their sections, then their order
    // within the section.
    for (const QString& key : picker->keys().mid(1)) {
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
            expected += picker->cities().value(key);
    }
    EXPECT_EQ(picker->dataArray(), expected);
}

TEST_F(CityPickersTest, SearchListsTheMatchingCitiesInLetterOrder)
{
    BTViewController* picker = push<BTViewController>();
    type(*picker, "州");
    const QStringList results = picker->resultsData();
    ASSERT_FALSE(results.isEmpty());
    // The results keep the order of dataArray, because the search filters that list and does not
    // sort.
    EXPECT_EQ(results, QMXCityList::matching(picker->dataArray(), "州"));
    for (const QString& name : results)
        EXPECT_TRUE(name.contains("州"));
    TableView& found = *picker->searchResultsTableView();
    EXPECT_FALSE(found.isHidden());
    EXPECT_EQ(found.numberOfSections(), 1);
    EXPECT_EQ(found.numberOfRows(0), results.size());
    EXPECT_TRUE(Near(found.frame(), QRectF(0, 64, 320, 504))) << "below the search bar";
    // One picker serves both tables and tells them apart by the table passed in, so the result
    // list gets no letter headers.
    EXPECT_EQ(picker->viewForHeader(found, 0), nullptr);
    EXPECT_EQ(rowText(*picker, found, {0, 0}), results[0]);
}

TEST_F(CityPickersTest, AHotCityAloneIsNotFound)
{
    BTViewController* picker = push<BTViewController>();
    for (const QString& hot : picker->arrayHotCity()) {
        picker->filterContentForSearchText(hot);
        // Compares two answers rather than expecting false, because a hot city may also stand in
        // the resource. It is found exactly when dataArray holds it; being hot adds nothing.
        EXPECT_EQ(picker->resultsData().contains(hot), picker->dataArray().contains(hot)) << hot.toStdString();
    }
    picker->filterContentForSearchText("不存在的城市");
    EXPECT_TRUE(picker->resultsData().isEmpty());
}

TEST_F(CityPickersTest, ChoosingFromResultsOrSectionReportsTheSameNameAndPops)
{
    BTViewController* picker = push<BTViewController>();
    type(*picker, "广州");
    ASSERT_EQ(picker->resultsData(), QStringList({"广州"}));
    // The second choice arrives before the pop has had time to run, like a quick double tap. It
    // must neither report the name again nor pop a second time.
    picker->didSelectRow(*picker->searchResultsTableView(), {0, 0});
    picker->didSelectRow(*picker->searchResultsTableView(), {0, 0});
    advance(1);
    EXPECT_EQ(chosen, std::vector<QString>({"广州"})) << "the block runs once";
    EXPECT_EQ(nav->topViewController(), root);

    // A new picker is needed, as the first one has left the stack and its pointer may no longer be
    // valid.
    BTViewController* again = push<BTViewController>();
    // The section number is the letter's position in keys, since table sections follow that list.
    // Were G or the city absent, row would be -1 and the assertion would stop the test before the
    // table is asked for it.
    const int g = static_cast<int>(again->keys().indexOf("G"));
    const int row = static_cast<int>(again->cities().value("G").indexOf("广州"));
    ASSERT_GE(row, 0);
    again->tableView()->selectRow({g, row});
    again->didSelectRow(*again->tableView(), {g, row});
    EXPECT_FALSE(again->tableView()->indexPathForSelectedRow().has_value()) << "deselected";
    advance(1);
    EXPECT_EQ(chosen, std::vector<QString>({"广州", "广州"}));
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(CityPickersTest, BackCallsNothingAndNoBlockStillPops)
{
    BTViewController* picker = push<BTViewController>();
    picker->backToPrev();
    advance(1);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(nav->topViewController(), root);

    // Pushed by hand because the helper would set a block, and this case needs a screen that has
    // none.
    auto screen = QMXViewController::create<BTViewController>();
    BTViewController* silent = screen.get();
    nav->pushViewController(std::move(screen), true);
    advance(1);
    // Choosing a name without a block must skip the report and still go back to the root.
    silent->myAlertViewAccording("深圳");
    advance(1);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(CityPickersTest, EditingMovesTheTableAndTitlesCancel)
{
    BTViewController* picker = push<BTViewController>();
    kit::ui::SearchBar& bar = *picker->mySearchBar();
    // Editing slides the table up from 64 to 20 and lets it reach the window's bottom: 20 + 548 =
    // 568.
    bar.textField()->becomeFirstResponder();
    EXPECT_TRUE(bar.showsCancelButton());
    EXPECT_EQ(bar.cancelButton()->titleForState(kit::ui::ControlState::Normal), "取消");
    advance(1);
    EXPECT_TRUE(Near(picker->tableView()->frame(), QRectF(0, 20, 320, 548)));
    type(*picker, "州");
    // Text is typed first, so that Cancel has both a query to clear and a result list to hide.
    bar.cancelButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    advance(1);
    // After editing, the table returns to 64 but is 504 high instead of the first 460, so it now
    // ends at the window's bottom.
    EXPECT_TRUE(Near(picker->tableView()->frame(), QRectF(0, 64, 320, 504)));
    EXPECT_TRUE(picker->searchResultsTableView()->isHidden());
    EXPECT_TRUE(bar.text().isEmpty());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CityPickersTest, TheIndexScrollsToItsSection)
{
    BTViewController* picker = push<BTViewController>();
    kit::ui::SectionIndexBar& index = *picker->sectionIndex();
    const int last = static_cast<int>(picker->keys().size()) - 1;
    // The titles are centred in the bar: the first term is half the free height above them, the
    // second goes down to the middle of the last title. With three titles, last is 2 and the point
    // lies 2.5 row heights below the top of the first one.
    const double y = (index.bounds().height() - kit::ui::SectionIndexBar::kRowHeight * (last + 1)) / 2
        + kit::ui::SectionIndexBar::kRowHeight * (last + 0.5);
    EXPECT_EQ(index.indexAt(QPointF(10, y)), last);
    kit::test::TouchDriver touches(window);
    // The driver takes window coordinates, so the point is converted from the bar's own.
    touches.tap(index.convertPointTo(QPointF(10, y), &window));
    advance(0.1);
    EXPECT_GT(picker->tableView()->contentOffset().y(), 0);
    // Jumping to a section must not count as choosing a city.
    EXPECT_TRUE(chosen.empty());
}

TEST_F(CityPickersTest, WithoutTheResourceTheHotCitiesStillShow)
{
    QTemporaryDir empty;
    const QString previous = kit::core::Paths::resources();
    // The resource folder is shared by the whole process. It points to an empty folder only while
    // the picker is built and loads its list, and is put back at once so that later tests find the
    // real one.
    kit::core::Paths::setResources(empty.path());
    BTViewController* picker = push<BTViewController>();
    kit::core::Paths::setResources(previous);
    EXPECT_EQ(picker->keys(), QStringList({"热"}));
    EXPECT_EQ(picker->tableView()->numberOfRows(0), 21);
    EXPECT_TRUE(picker->dataArray().isEmpty());
    picker->filterContentForSearchText("广州");
    // The city is one of the hot ones, yet the search finds nothing, because its list comes from
    // the resource alone.
    EXPECT_TRUE(picker->resultsData().isEmpty());
}

TEST_F(CityPickersTest, CityListScreenHasItsOwnLayoutAndCells)
{
    CityListViewController* list = push<CityListViewController>();
    EXPECT_EQ(list->keys().first(), "热");
    EXPECT_EQ(list->cities().value("热").size(), 21);
    TableView& table = *list->tableView();
    EXPECT_TRUE(Near(table.frame(), QRectF(0, 108, 320, 460)));
    EXPECT_EQ(list->mySearchBar()->placeholder(), "在全部关注中搜索...");
    EXPECT_TRUE(list->mySearchBar()->showsScopeBar());
    auto cell = list->cellForRow(table, {0, 0});
    // The two tables use different cells: "Cell" for the sections and "cell_identifier" for the
    // results.
    EXPECT_EQ(cell->reuseIdentifier(), "Cell");
    EXPECT_EQ(cell->textLabel()->text(), list->arrayHotCity().first());
    EXPECT_EQ(cell->selectionStyle(), kit::ui::TableViewCell::SelectionStyle::None);
    EXPECT_EQ(headerText(table, *list, 0), "热门城市");

    type(*list, "州");
    EXPECT_FALSE(list->resultsData().isEmpty());
    TableView& found = *list->searchResultsTableView();
    EXPECT_EQ(found.numberOfRows(0), list->resultsData().size());
    EXPECT_TRUE(Near(found.frame(), QRectF(0, 66, 320, 548)));
    auto result = list->cellForRow(found, {0, 0});
    EXPECT_EQ(result->reuseIdentifier(), "cell_identifier");

    // The name is copied before the choice, since the screen may be gone after the pop.
    const QString name = list->resultsData().first();
    found.selectRow({0, 0});
    list->didSelectRow(found, {0, 0});
    // Has to be read before advance, while the screen and its result table still exist. The other
    // picker clears the selection at this point.
    EXPECT_TRUE(found.indexPathForSelectedRow().has_value()) << "this screen leaves the row selected";
    advance(1);
    EXPECT_EQ(chosen, std::vector<QString>({name}));
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(CityPickersTest, ScreensOfThePicker)
{
    // Installed before the screen is built, so that its texts are measured with the host's fonts
    // from the start.
    kit::host::QtTextMetrics::install();
    BTViewController* picker = push<BTViewController>();
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, "city-picker"));
    type(*picker, "州");
    // Gives the move into search time to finish before the second picture.
    advance(1.1);
    window.layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(window, "city-picker-search"));
}

}  // namespace
