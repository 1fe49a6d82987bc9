#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>

namespace kit::ui {

class PickerView;

// Not owned by the picker; a source that dies is an empty one.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) { return 1; }
    virtual int numberOfRows(PickerView&, int component) = 0;
    virtual QString titleForRow(PickerView&, int row, int component) = 0;
    // A row came to rest under the selection band by the user's hand.
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
    // Negative: the picker's defaults (equal widths; kRowHeight).
    virtual double widthForComponent(PickerView&, int /*component*/) { return -1; }
    virtual double rowHeight(PickerView&) { return -1; }
    // The picker holds its source through this.
    core::WeakPtr<PickerViewDataSource> dataSourceWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<PickerViewDataSource> weakFactory_{this};
};

}  // namespace kit::ui
