/*
 * Lays out a city list with a section index at its right edge and a search bar on top, and
 * supplies the names the search runs over. The base class does the picking; this class loads the
 * data in setup and builds the views in viewDidLoad. The table comes before the index, which takes
 * its position from the table's frame, and the search bar comes last, after which the index is
 * raised above it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/BTViewController.h"

#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SectionIndexBar.h"
#include "kit/ui/TableView.h"

BTViewController::BTViewController() = default;

BTViewController::~BTViewController() = default;

void BTViewController::setup()
{
    QMXCityPickerViewController::setup();
    getCityData();
    initDataSource();
}

void BTViewController::initDataSource()
{
    // A city resource that cannot be read counts as an empty dictionary, so the search list is
    // still built.
    dataArray_ = QMXCityList::searchList(QMXCityList::readCityDict().value_or(QMXCityList::CityDict()));
}

void BTViewController::viewDidLoad()
{
    QMXCityPickerViewController::viewDidLoad();
    initNav();
    initTableView();
    initMysearchBarAndMysearchDisPlay();
}

void BTViewController::initNav()
{
    addBarTitle()->setFont(kit::ui::systemFont(15));
}

void BTViewController::initTableView()
{
    const double top = fromIOS7() ? 64 : 44;
    // The 108 taken off is more than the top offset: on a screen 568 high the table is 460 high
    // and, starting at 64, ends at 524.
    kit::ui::TableView* table = addTableView(QRectF(0, top, screenWidth(), screenHeight() - 108));
    table->setRowHeight(40);
    table->setSectionHeaderHeight(20);
    table->setTableFooterView(std::make_unique<kit::ui::View>());

    // The section index stands at the table's right edge.
    auto index = std::make_unique<kit::ui::SectionIndexBar>(
        QRectF(table->frame().right() - kit::ui::SectionIndexBar::kWidth, table->frame().top(),
               kit::ui::SectionIndexBar::kWidth, table->frame().height()));
    index->setTitles(keys_);
    index->setOnSelect([this](int section) {
        // A title may have no matching section, or one without rows; scrolling to its row 0 would
        // then have no target, so the tap is ignored.
        if (section < tableView()->numberOfSections() && tableView()->numberOfRows(section) > 0)
            tableView()->scrollToRow(kit::ui::IndexPath{section, 0}, false);
    });
    // Added to the screen's view rather than to the table, so it stays in place while the list
    // scrolls.
    index_ = view()->add(std::move(index));
}

void BTViewController::initMysearchBarAndMysearchDisPlay()
{
    kit::ui::SearchBar* bar =
        addSearchBar(QRectF(0, 0, screenWidth(), kit::ui::SearchBar::kHeight), QStringLiteral("请输入城市名称"));
    bar->setAutocapitalizationType(0);
    bar->setBackgroundColor(Qt::green);
    // Needs index_, so initTableView has to run first.
    view()->bringSubviewToFront(index_);
}

// The same 40 is set as the table's rowHeight in initTableView; change the two together.
double BTViewController::heightForRow(kit::ui::TableView&, kit::ui::IndexPath) { return 40; }

// Below the search bar, which stays in the list's header at 20 to 64 while
// searching (the phone lays its bar over the top of a table at 20).
QRectF BTViewController::resultTableFrame() const { return QRectF(0, 64, 320, screenHeight() - 64); }

QRectF BTViewController::tableFrameAfterSearch() const
{
    // With a top of 64 the table reaches exactly to the bottom of the screen, 44 further than the
    // frame set in initTableView.
    return QRectF(0, fromIOS7() ? 64 : 44, 320, screenHeight() - 64);
}

kit::ui::Image BTViewController::imageWithColor(const QColor& colour, const QSizeF& size)
{
    return kit::ui::Image::filled(size, colour);
}
