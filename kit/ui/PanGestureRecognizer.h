#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

// Begins once the touch has moved 10 points; translation and velocity are
// measured in a view's coordinates from the point where it began.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~PanGestureRecognizer() override;
    static constexpr double kHysteresis = 10;

    QPointF translationInView(const View* v) const;
    void setTranslation(const QPointF& t, const View* v);
    // Points per second over the last movement.
    QPointF velocityInView(const View* v) const;
    void reset() override;

protected:
    void touchesBegan(const Touches& t) override;
    void touchesMoved(const Touches& t) override;
    void touchesEnded(const Touches& t) override;

private:
    QPointF toView(const QPointF& windowPoint, const View* v) const;
    QPointF origin_;  // window coordinates
    QPointF current_;
    QPointF previous_;
    double time_ = 0;
    double previousTime_ = 0;
};

}  // namespace kit::ui
