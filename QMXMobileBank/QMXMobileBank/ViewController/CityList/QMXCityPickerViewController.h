#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/QMXCityList.h"
#include "kit/ui/SearchBarDelegate.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <functional>

namespace kit::ui {
class Label;
class SearchBar;
class TableView;
}  // namespace kit::ui

// What the two city-choosing screens share: the hot cities under "热" and
// the "citydict" sections, the search bar over a result table, and the
// choice that hands the name to the block and pops the screen. The block
// runs at most once.
class QMXCityPickerViewController : public QMXBaseViewController,
                                    public kit::ui::TableViewDataSource,
                                    public kit::ui::TableViewDelegate,
                                    public kit::ui::SearchBarDelegate {
public:
    using CityNameBlock = std::function<void(const QString& name)>;
    static const QString kHotKey;  // "热"

    QMXCityPickerViewController();
    ~QMXCityPickerViewController() override;

    void setCityName(CityNameBlock block) { cityName_ = std::move(block); }

    const QStringList& arrayHotCity() const { return arrayHotCity_; }
    const QMXCityList::CityDict& cities() const { return cities_; }
    const QStringList& keys() const { return keys_; }
    const QStringList& resultsData() const { return resultsData_; }
    kit::ui::TableView* tableView() const { return tableView_; }
    kit::ui::SearchBar* mySearchBar() const { return mySearchBar_; }
    // The search display's result table (hidden while nothing is searched).
    kit::ui::TableView* searchResultsTableView() const { return resultsTable_; }

    // Results = the search list's names that contain `text`, ignoring case
    // and diacritics; the scope is not used.
    void filterContentForSearchText(const QString& text, const QString& scope = QString());

    // --- tables ---
    int numberOfSections(kit::ui::TableView& table) override;
    int numberOfRows(kit::ui::TableView& table, int section) override;
    std::unique_ptr<kit::ui::TableViewCell> cellForRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;
    double heightForHeader(kit::ui::TableView& table, int section) override;
    std::unique_ptr<kit::ui::View> viewForHeader(kit::ui::TableView& table, int section) override;
    void didSelectRow(kit::ui::TableView& table, kit::ui::IndexPath ip) override;

    // --- search bar ---
    bool searchBarShouldBeginEditing(kit::ui::SearchBar& bar) override;
    void searchBarTextDidBeginEditing(kit::ui::SearchBar& bar) override;
    void searchBarTextDidChange(kit::ui::SearchBar& bar, const QString& text) override;
    bool searchBarShouldEndEditing(kit::ui::SearchBar& bar) override;
    void searchBarCancelButtonClicked(kit::ui::SearchBar& bar) override;

protected:
    // `cities` = the resource (none when it is missing), the hot cities under
    // "热"; `keys` = "热" and the resource's keys in text order.
    void getCityData();
    // The title "位置选择" on the screen's bar in the accent colour.
    kit::ui::Label* addBarTitle();
    // The search bar as the main table's header, with its result table.
    kit::ui::SearchBar* addSearchBar(const QRectF& frame, const QString& placeholder);
    kit::ui::TableView* addTableView(const QRectF& frame);
    // Hands the name on and pops, once.
    void choose(const QString& name);
    bool isResultTable(const kit::ui::TableView& table) const { return &table == resultsTable_; }

    // --- what differs between the screens ---
    virtual QStringList searchList() = 0;
    virtual QColor headerBackground() const = 0;
    virtual std::unique_ptr<kit::ui::TableViewCell> mainCell(kit::ui::TableView& table, const QString& name);
    virtual QRectF resultTableFrame() const = 0;
    virtual QRectF tableFrameAfterSearch() const = 0;
    virtual bool deselectsChoice() const = 0;
    // A result cell: "cell_identifier", the old content cleared.
    static std::unique_ptr<kit::ui::TableViewCell> plainCell(kit::ui::TableView& table, const QString& name);
    static double screenWidth();
    static double screenHeight();
    static bool fromIOS7();

    QStringList arrayHotCity_;
    QMXCityList::CityDict cities_;
    QStringList keys_;
    QStringList resultsData_;
    QStringList arrayCitys_;

private:
    void endSearch();

    CityNameBlock cityName_;
    bool chosen_ = false;
    kit::ui::TableView* tableView_ = nullptr;
    kit::ui::TableView* resultsTable_ = nullptr;
    kit::ui::SearchBar* mySearchBar_ = nullptr;
};
