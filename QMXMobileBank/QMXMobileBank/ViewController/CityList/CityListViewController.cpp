/*
 * Fills in the hooks of the shared city picker for a plain list with a search bar above it.
 * viewDidLoad loads the data, then builds the main table and hangs the search bar on it; from
 * there the base class answers the tables and calls back here for cells, frames and the list to
 * search.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/CityListViewController.h"

#include "kit/ui/Label.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

CityListViewController::CityListViewController() = default;

CityListViewController::~CityListViewController() = default;

void CityListViewController::viewDidLoad()
{
    QMXCityPickerViewController::viewDidLoad();
    addBarTitle();
    // The sections are filled before a table exists that could ask for them. The table must in
    // turn precede the search bar, which becomes its header.
    getCityData();
    kit::ui::TableView* table = addTableView(QRectF(0, 108, view()->bounds().width(), screenHeight() - 108));
    table->setAutoresizingMask(kit::ui::FlexibleWidth | kit::ui::FlexibleHeight);
    kit::ui::SearchBar* bar = addSearchBar(QRectF(0, 0, 320, kit::ui::SearchBar::kHeight),
                                           QStringLiteral("在全部关注中搜索..."));
    bar->setShowsScopeBar(true);
}

QStringList CityListViewController::searchList()
{
    // Read anew on each call. An unreadable resource gives an empty list, so a search then finds
    // nothing.
    return QMXCityList::searchList(QMXCityList::readCityDict().value_or(QMXCityList::CityDict()));
}

std::unique_ptr<kit::ui::TableViewCell> CityListViewController::mainCell(kit::ui::TableView& table, const QString& name)
{
    const QString id = QStringLiteral("Cell");
    auto cell = table.dequeueReusableCell(id);
    if (!cell) {
        // The look is set once at creation; a reused cell keeps it and only gets a new name.
        cell = std::make_unique<kit::ui::TableViewCell>(id);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(kit::ui::TableViewCell::SelectionStyle::None);
        cell->textLabel()->setTextColor(Qt::black);
        cell->textLabel()->setFont(kit::ui::systemFont(18));
    }
    cell->textLabel()->setText(name);
    return cell;
}

QRectF CityListViewController::resultTableFrame() const { return QRectF(0, 66, 320, screenHeight() - 20); }

QRectF CityListViewController::tableFrameAfterSearch() const
{
    return QRectF(0, fromIOS7() ? 64 : 0, 320, screenHeight() - 64);
}
