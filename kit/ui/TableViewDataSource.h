#pragma once

#include "kit/ui/IndexPath.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/WeakRef.h"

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
    Lifetime dataSourceLifetime;
};

}  // namespace kit::ui
