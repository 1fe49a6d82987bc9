#pragma once

#include "kit/ui/Button.h"

// A button with its own outline: a rectangle inset 5 pt, corner radius 2,
// line width 1, in the searches' blue.
class QMXRoundButton : public kit::ui::Button {
public:
    using Button::Button;
    QString className() const override { return QStringLiteral("QMXRoundButton"); }
    void draw(QPainter& painter, const QRectF& bounds) const override;
};
