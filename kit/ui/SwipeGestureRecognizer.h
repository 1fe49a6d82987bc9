#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

// Recognised when the touch travels 40 points in an allowed direction
// (mostly along it) within 0.5 s of touching down.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };
    using GestureRecognizer::GestureRecognizer;
    ~SwipeGestureRecognizer() override;
    unsigned direction() const { return direction_; }
    void setDirection(unsigned d) { direction_ = d; }
    static constexpr double kMinDistance = 40;
    static constexpr double kMaxDuration = 0.5;

protected:
    void touchesBegan(const Touches& t) override;
    void touchesMoved(const Touches& t) override;
    void touchesEnded(const Touches& t) override;

private:
    void check(const QPointF& p);
    unsigned direction_ = Right;
    QPointF start_;
    double startTime_ = 0;
};

}  // namespace kit::ui
