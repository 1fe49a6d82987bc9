#pragma once

#include "kit/ui/ScrollViewDelegate.h"

class QMXScrollGridEditView;
class QMXScrollGridItem;

// What the editable grid tells its delegate. Every operation is optional:
// without an answer a removal goes ahead.
class TZRGridEditViewDelegate : public kit::ui::ScrollViewDelegate {
public:
    // gridView:shouldRemoveItem: (false keeps the cell).
    virtual bool gridViewShouldRemoveItem(QMXScrollGridEditView&, QMXScrollGridItem&) { return true; }
    // gridView:didRemoveItem:
    virtual void gridViewDidRemoveItem(QMXScrollGridEditView&, QMXScrollGridItem&) {}
    // gridView:didInsertItem:toItem: (the moved item took the place of `to`).
    virtual void gridViewDidInsertItem(QMXScrollGridEditView&, QMXScrollGridItem& /*moved*/, QMXScrollGridItem& /*to*/) {}
};
