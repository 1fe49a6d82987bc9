#pragma once

#include "QMXLibrary/Object/QMXBarItem.h"

// The model of one tab.
class QMXTabBarItem : public QMXBarItem {
public:
    QMXTabBarItem() = default;
    // Grey title, red when highlighted.
    QMXTabBarItem(const QString& title, const kit::ui::Image& img, const kit::ui::Image& imgHighlighted, qint64 tag);
    // Grey title, white when highlighted; no highlighted image.
    QMXTabBarItem(const QString& title, const kit::ui::Image& img, qint64 tag);

    // The bar does not update it.
    bool selected() const { return selected_; }
    void setSelected(bool s) { selected_ = s; }

private:
    bool selected_ = false;
};
