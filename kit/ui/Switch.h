/*
 * Declares a fixed-size two-state control whose value a tap or the caller can change.
 */
#pragma once

#include "kit/ui/Control.h"

namespace kit::ui {

// On/off; a tap flips it and sends ValueChanged. 51 x 31 points.
class Switch : public Control {
public:
    explicit Switch(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("UISwitch"); }
    bool isOn() const { return on_; }
    // Sends no ValueChanged, and the change shows at once whatever animated says.
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return tint_; }
    void setOnTintColor(const QColor& c);
    void touchesEnded(const Touches& t) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    bool on_ = false;
    QColor tint_{76, 217, 100};
};

}  // namespace kit::ui
