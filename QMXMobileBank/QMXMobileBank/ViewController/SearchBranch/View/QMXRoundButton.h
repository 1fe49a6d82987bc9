#pragma once

#include "kit/ui/Button.h"

// A button with its own outline: a rectangle inset 5 pt, corner radius 2,
// line width 1, in the searches' blue. Its title and image stay inside the
// outline (a title too long for it ends in "…").
class QMXRoundButton : public kit::ui::Button {
public:
    static constexpr double kOutlineInset = 5;
    explicit QMXRoundButton(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("QMXRoundButton"); }
    void draw(QPainter& painter, const QRectF& bounds) const override;
};
