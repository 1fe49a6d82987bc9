#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollViewDelegate.h"

#include <memory>

namespace kit::ui {

class TableView;
class TableViewCell;
class View;

// Row geometry, header and footer views, selection; not owned by the table.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Negative: the table's rowHeight / section heights.
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    virtual double heightForHeader(TableView&, int /*section*/) { return -1; }
    virtual double heightForFooter(TableView&, int /*section*/) { return -1; }
    virtual std::unique_ptr<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual std::unique_ptr<View> viewForFooter(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    // The table holds its delegate through this.
    core::WeakPtr<TableViewDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<TableViewDelegate> weakFactory_{this};
};

}  // namespace kit::ui
