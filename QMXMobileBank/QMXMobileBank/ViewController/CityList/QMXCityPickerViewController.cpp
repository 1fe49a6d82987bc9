/*
 * Runs a city-choosing screen on two tables that share one data source and delegate: the main
 * table with its sections, and a result table laid over it during a search. Table callbacks first
 * ask which table is calling, then read either resultsData_ or the pair keys_ and cities_, where
 * keys_ gives the section order. Typed text refills resultsData_ and reloads the result table. A
 * tap in either table ends in choose. A subclass must call addTableView before addSearchBar, which
 * uses the main table.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/QMXCityPickerViewController.h"

#include "QMXLibrary/Common/QMXDevice.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "kit/core/Device.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::ui::IndexPath;
using kit::ui::Label;
using kit::ui::TableView;
using kit::ui::TableViewCell;

const QString QMXCityPickerViewController::kHotKey = QStringLiteral("热");

namespace {
const QColor kAccent(255, 162, 75);
}  // namespace

QMXCityPickerViewController::QMXCityPickerViewController() : arrayHotCity_(QMXCityList::hotCities()) {}

QMXCityPickerViewController::~QMXCityPickerViewController() = default;

double QMXCityPickerViewController::screenWidth() { return kit::core::Device::profile().screenWidth; }
double QMXCityPickerViewController::screenHeight() { return kit::core::Device::profile().screenHeight; }
bool QMXCityPickerViewController::fromIOS7() { return QMXDevice::deviceOSVersion(7.0) != -1; }

void QMXCityPickerViewController::getCityData()
{
    // Without the resource the hot cities still stand in their section.
    cities_ = QMXCityList::readCityDict().value_or(QMXCityList::CityDict());
    // The keys are taken before the hot cities go in. Should the resource have a "热" key of its
    // own, its list is replaced by the hot cities and the key is removed here, so the section
    // appears once, at the front. Resource keys A and B give 热, A, B.
    keys_ = cities_.keys();  // QMap keeps its keys in text order
    cities_.insert(kHotKey, arrayHotCity_);
    keys_.removeAll(kHotKey);
    keys_.insert(0, kHotKey);
}

Label* QMXCityPickerViewController::addBarTitle()
{
    QMXNavBar* bar = navBar();
    bar->setBackgroundColor(kAccent);
    setNavBarBg(kit::ui::Image());
    bar->setNeedsLayout();
    const QRectF b = bar->bounds();
    // Centred, then shifted 10 right and 10 down. On a bar of 320 by 64 the label starts at x = 80
    // + 10 = 90 and y = 17 + 10 = 27.
    auto title = std::make_unique<Label>(QRectF((b.width() - 160) / 2 + 10, (b.height() - 30) / 2 + 10, 160, 30));
    title->setText(QStringLiteral("位置选择"));
    title->setTextColor(Qt::white);
    title->setBackgroundColor(Qt::transparent);
    title->setTextAlignment(kit::ui::TextAlignment::Center);
    title->setUserInteractionEnabled(true);
    return bar->add(std::move(title));
}

TableView* QMXCityPickerViewController::addTableView(const QRectF& frame)
{
    auto table = std::make_unique<TableView>(frame);
    table->setDataSource(this);
    table->setTableDelegate(this);
    table->setBackgroundColor(Qt::transparent);
    // The view takes ownership; tableView_ is a plain pointer to the table for later use.
    tableView_ = view()->add(std::move(table));
    return tableView_;
}

kit::ui::SearchBar* QMXCityPickerViewController::addSearchBar(const QRectF& frame, const QString& placeholder)
{
    auto bar = std::make_unique<kit::ui::SearchBar>(frame);
    bar->setDelegate(this);
    bar->setPlaceholder(placeholder);
    // The pointer is taken before the bar is moved into the table header, since the unique_ptr is
    // empty afterwards.
    mySearchBar_ = bar.get();
    tableView_->setTableHeaderView(std::move(bar));

    auto results = std::make_unique<TableView>(resultTableFrame());
    results->setDataSource(this);
    results->setTableDelegate(this);
    results->setBackgroundColor(Qt::white);
    results->setRowHeight(tableView_->rowHeight());
    results->setSectionHeaderHeight(20);
    // Starts hidden; filterContentForSearchText shows it once there is text.
    results->setHidden(true);
    resultsTable_ = view()->add(std::move(results));
    return mySearchBar_;
}

void QMXCityPickerViewController::filterContentForSearchText(const QString& text, const QString&)
{
    // The list is asked for on each change, so its cost depends on the subclass's searchList.
    resultsData_ = QMXCityList::matching(searchList(), text);
    if (resultsTable_) {
        // Visibility follows the text, not the hits: a search without a match shows an empty
        // result table, while an emptied field uncovers the main table.
        resultsTable_->setHidden(text.isEmpty());
        view()->bringSubviewToFront(resultsTable_);
        resultsTable_->reloadData();
    }
}

int QMXCityPickerViewController::numberOfSections(TableView& table)
{
    // Until addSearchBar has run, resultsTable_ is null and a calling table counts as the main
    // one.
    return isResultTable(table) ? 1 : static_cast<int>(keys_.size());
}

int QMXCityPickerViewController::numberOfRows(TableView& table, int section)
{
    if (isResultTable(table)) {
        // Counting the rows also puts the result table back on its frame, so a reload undoes any
        // other frame it was given.
        table.setFrame(resultTableFrame());
        return static_cast<int>(resultsData_.size());
    }
    // A section outside keys_ has no rows; the check keeps the index below in range.
    if (section < 0 || section >= keys_.size())
        return 0;
    return static_cast<int>(cities_.value(keys_[section]).size());
}

std::unique_ptr<TableViewCell> QMXCityPickerViewController::plainCell(TableView& table, const QString& name)
{
    const QString id = QStringLiteral("cell_identifier");
    auto cell = table.dequeueReusableCell(id);
    if (!cell)
        cell = std::make_unique<TableViewCell>(id);
    // Old content goes; the cell's own label stays, it shows the name.
    Label* label = cell->textLabel();
    // A reused cell may still carry views added for another row. They are removed, but not the
    // text label, which is filled next.
    for (kit::ui::View* v : cell->contentView()->subviews()) {
        if (v != label)
            v->removeFromSuperview();
    }
    label->setText(name);
    return cell;
}

std::unique_ptr<TableViewCell> QMXCityPickerViewController::mainCell(TableView& table, const QString& name)
{
    return plainCell(table, name);
}

std::unique_ptr<TableViewCell> QMXCityPickerViewController::cellForRow(TableView& table, IndexPath ip)
{
    if (isResultTable(table))
        return plainCell(table, resultsData_.value(ip.row));
    // A section past the end or a row without a name yields an empty text instead of an invalid
    // access.
    const QStringList names = ip.section < keys_.size() ? cities_.value(keys_[ip.section]) : QStringList();
    return mainCell(table, names.value(ip.row));
}

double QMXCityPickerViewController::heightForHeader(TableView&, int) { return 20; }

std::unique_ptr<kit::ui::View> QMXCityPickerViewController::viewForHeader(TableView& table, int section)
{
    if (isResultTable(table) || section < 0 || section >= keys_.size())
        return nullptr;
    auto header = std::make_unique<kit::ui::View>(QRectF(0, 0, 320, 20));
    header->setBackgroundColor(headerBackground());
    auto label = std::make_unique<Label>(QRectF(13, 0, 250, 20));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Qt::black);
    label->setFont(kit::ui::systemFont(12));
    const QString& key = keys_[section];
    // Only the heading changes; the key itself stays "热" for lookups in cities_.
    label->setText(key.contains(kHotKey) ? QStringLiteral("热门城市") : key);
    header->add(std::move(label));
    return header;
}

void QMXCityPickerViewController::didSelectRow(TableView& table, IndexPath ip)
{
    if (deselectsChoice())
        table.deselectRow(ip, true);
    QString name;
    if (isResultTable(table))
        name = resultsData_.value(ip.row);
    else if (ip.section >= 0 && ip.section < keys_.size())
        name = cities_.value(keys_[ip.section]).value(ip.row);
    // An index that no longer matches the data gives an empty name, and the screen then stays open
    // without a choice.
    if (!name.isEmpty())
        choose(name);
}

void QMXCityPickerViewController::choose(const QString& name)
{
    // A second tap can arrive while the screen is still animating away. The flag is not reset, so
    // one instance serves one choice.
    if (chosen_)
        return;
    chosen_ = true;
    if (cityName_) {
        // Runs a copy, so a block that calls setCityName does not destroy the function while it is
        // executing. The block gets the name before the screen is popped.
        CityNameBlock block = cityName_;
        block(name);
    }
    if (kit::ui::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

bool QMXCityPickerViewController::searchBarShouldBeginEditing(kit::ui::SearchBar&)
{
    // The animation holds a weak pointer to the table and nothing of the screen, so it does no
    // harm if the table is gone by the time it runs; screenHeight is static and needs no instance.
    kit::ui::Animator::animate(1, [weak = tableView_->weak()] {
        if (kit::ui::View* t = weak.get())
            t->setFrame(QRectF(0, 20, 320, screenHeight() - 20));
    });
    return true;
}

void QMXCityPickerViewController::searchBarTextDidBeginEditing(kit::ui::SearchBar& bar)
{
    bar.setShowsCancelButton(true);
    bar.cancelButton()->setTitle(QStringLiteral("取消"));
}

void QMXCityPickerViewController::searchBarTextDidChange(kit::ui::SearchBar&, const QString& text)
{
    filterContentForSearchText(text);
}

bool QMXCityPickerViewController::searchBarShouldEndEditing(kit::ui::SearchBar&)
{
    // The target frame comes from a virtual method, so it is worked out now, while the screen
    // surely exists, and captured by value.
    kit::ui::Animator::animate(1, [to = tableFrameAfterSearch(), weak = tableView_->weak()] {
        if (kit::ui::View* t = weak.get())
            t->setFrame(to);
    });
    return true;
}

void QMXCityPickerViewController::searchBarCancelButtonClicked(kit::ui::SearchBar& bar)
{
    bar.setText(QString());
    bar.setShowsCancelButton(false);
    bar.endEditing(true);
    // Clears the results directly, so the outcome is the same whether or not setText reports a
    // text change.
    endSearch();
}

void QMXCityPickerViewController::endSearch()
{
    // Emptied before the reload, because the reload takes its row count from this list.
    resultsData_.clear();
    if (resultsTable_) {
        resultsTable_->setHidden(true);
        resultsTable_->reloadData();
    }
}
