#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/TableViewCell.h"

#include <memory>

namespace kit::ui {

class TableView;

// Not owned by the table; a source that dies is treated as an empty one.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    // May take a cell from dequeueReusableCell(); nullptr gives an empty cell.
    virtual std::unique_ptr<TableViewCell> cellForRow(TableView&, IndexPath ip) = 0;
    // The table holds its source through this.
    core::WeakPtr<TableViewDataSource> dataSourceWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<TableViewDataSource> weakFactory_{this};
};

}  // namespace kit::ui
