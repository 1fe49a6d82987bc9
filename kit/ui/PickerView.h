#pragma once

#include "kit/ui/PickerViewDataSource.h"
#include "kit/ui/View.h"

#include <vector>

namespace kit::ui {

class PanGestureRecognizer;

// Wheels side by side; dragging a wheel turns it and it settles on the
// nearest row; a tap on a row turns it to that row.
class PickerView : public View {
public:
    explicit PickerView(const QRectF& frame = QRectF(0, 0, 320, 216));
    ~PickerView() override;
    QString className() const override { return QStringLiteral("UIPickerView"); }
    static constexpr double kRowHeight = 32;

    void setDataSource(PickerViewDataSource* ds);
    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return static_cast<int>(wheels_.size()); }
    int numberOfRows(int component) const;
    int selectedRowInComponent(int component) const;
    // The data source's text for a row; "" when there is none.
    QString titleForRow(int row, int component) const;
    void selectRow(int row, int component, bool animated = false);
    // The wheel's turn in points (row * kRowHeight at rest).
    double wheelOffset(int component) const;
    double rowHeight() const { return rowHeight_; }
    // The wheel's horizontal extent in the picker's bounds.
    QRectF rectForComponent(int component) const;

    void touchesEnded(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    struct Wheel {
        int rows = 0;
        int selected = 0;
        double offset = 0;
    };
    int componentAt(double x) const;
    void handlePan();
    void settle(int component, bool notify);

    core::WeakPtr<PickerViewDataSource> dataSource_;
    std::vector<Wheel> wheels_;
    PanGestureRecognizer* pan_ = nullptr;
    int panComponent_ = -1;
    double rowHeight_ = kRowHeight;
    double panStart_ = 0;
};

}  // namespace kit::ui
