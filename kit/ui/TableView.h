#pragma once

#include "kit/ui/ScrollView.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <QColor>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

// Sections of rows laid out top to bottom between an optional header and
// footer view; only the rows in sight have cells, others go back to a reuse
// pool by identifier. A tap on a row (not a scroll) selects it.
class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    explicit TableView(const QRectF& frame = QRectF(), Style style = Style::Plain);
    ~TableView() override;
    QString className() const override { return QStringLiteral("UITableView"); }

    Style style() const { return style_; }
    void setDataSource(TableViewDataSource* ds);
    void setTableDelegate(TableViewDelegate* d);
    TableViewDelegate* tableDelegate() const { return delegate_.get(); }
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double h);
    QColor separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const QColor& c);
    bool showsSeparators() const { return separators_; }
    void setShowsSeparators(bool s);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }

    View* tableHeaderView() const { return header_; }
    void setTableHeaderView(std::unique_ptr<View> v);
    View* tableFooterView() const { return footer_; }
    void setTableFooterView(std::unique_ptr<View> v);

    void reloadData();
    // The data source must already answer the new counts; when it does not
    // the table reloads everything and answers false.
    bool insertRows(const std::vector<IndexPath>& rows);
    bool deleteRows(const std::vector<IndexPath>& rows);
    std::unique_ptr<TableViewCell> dequeueReusableCell(const QString& identifier);
    // A pooled cell of the identifier that is a T; none otherwise (a pooled
    // cell of another class is dropped).
    template <class T>
    std::unique_ptr<T> dequeueReusableCellOf(const QString& identifier)
    {
        std::unique_ptr<TableViewCell> cell = dequeueReusableCell(identifier);
        if (auto* typed = dynamic_cast<T*>(cell.get())) {
            cell.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    TableViewCell* cellForRow(IndexPath ip) const;
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    QRectF rectForRow(IndexPath ip) const;
    QRectF rectForHeader(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& p) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* c) const;
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(IndexPath ip, bool animated = false);
    void deselectRow(IndexPath ip, bool animated = false);
    void scrollToRow(IndexPath ip, bool animated);
    std::size_t reusePoolSize() const;

    void layoutSubviews() override;
    void touchesBegan(const Touches& t) override;
    void touchesEnded(const Touches& t) override;
    void touchesCancelled(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    struct Section {
        double headerTop = 0, headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops, rowHeights;
        View* headerView = nullptr;
        View* footerView = nullptr;
    };
    // Swaps the header or footer view and lays the table out again.
    void replaceEdgeView(View*& slot, std::unique_ptr<View> v);
    void computeGeometry();
    // The geometry changed: rows are placed again on the next layout.
    void invalidateGeometry();
    void updateSeparators();
    void recycleAll();
    void layoutRows();
    bool validIndexPath(IndexPath ip) const;

    Style style_;
    core::WeakPtr<TableViewDataSource> dataSource_;
    core::WeakPtr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    QColor separatorColor_{200, 199, 204};
    bool separators_ = true;
    bool allowsSelection_ = true;
    View* header_ = nullptr;
    View* footer_ = nullptr;
    std::vector<Section> sections_;
    std::map<IndexPath, TableViewCell*> visible_;
    std::map<QString, std::vector<std::unique_ptr<TableViewCell>>> pool_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> pressed_;
    bool loaded_ = false;
};

}  // namespace kit::ui
