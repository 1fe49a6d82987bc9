/*
 * Declares a control that shows titles side by side and holds the index of the selected one, which
 * a tap or the caller can change.
 */
#pragma once

#include "kit/ui/Control.h"

#include <QStringList>

namespace kit::ui {

// Equal-width segments with titles; a tap selects one (ValueChanged when it
// changes). -1: none selected.
class SegmentedControl : public Control {
public:
    explicit SegmentedControl(const QStringList& items = {}, const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("UISegmentedControl"); }
    int numberOfSegments() const { return static_cast<int>(items_.size()); }
    // An index out of range gives a null string, so callers need no check first.
    QString titleForSegment(int i) const { return i >= 0 && i < numberOfSegments() ? items_[i] : QString(); }
    void setTitle(const QString& t, int i);
    void insertSegment(const QString& title, int index);
    void removeSegment(int index);
    int selectedSegmentIndex() const { return selected_; }
    // Sends no ValueChanged; an index out of range selects none.
    void setSelectedSegmentIndex(int i);
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor& c);
    // The segment under a point in the control's coordinates, or -1 outside the bounds or without
    // segments.
    int segmentAt(const QPointF& p) const;
    void touchesEnded(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    QStringList items_;
    int selected_ = -1;
    QColor tint_{0, 122, 255};
};

}  // namespace kit::ui
