#pragma once

#include "kit/ui/View.h"

#include <functional>

// A 1 x 1 pt view laid last over a screen's view: it hears every touch that
// reaches the screen's view (the point in its own coordinates), then answers
// as a plain view, so the touch goes on to its usual target.
class VYKHitTestView : public kit::ui::View {
public:
    using TouchEvent = std::function<void(VYKHitTestView& view, const QPointF& point)>;

    explicit VYKHitTestView(const QRectF& frame = QRectF(0, 0, 1, 1)) : View(frame) {}
    QString className() const override { return QStringLiteral("VYKHitTestView"); }

    const TouchEvent& touchEvent() const { return touchEvent_; }
    void setTouchEvent(TouchEvent block) { touchEvent_ = std::move(block); }

    kit::ui::View* hitTest(const QPointF& p) override;

private:
    TouchEvent touchEvent_;
};
