#pragma once

#include "kit/ui/EmitterView.h"

// The sparks that circle the intro's start button: one cell, "fire", five a
// second from a line, living a second, drifting out in a light cyan.
class EmitterView : public kit::ui::EmitterView {
public:
    explicit EmitterView(const QRectF& frame);
    QString className() const override { return QStringLiteral("EmitterView"); }
    // The "fire" cell's settings.
    static kit::ui::EmitterCell fireCell();
};
