#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

// Begins once a touch has stayed down for minimumPressDuration without
// moving more than allowableMovement; Changed on moves, Ended on lift.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration() const { return duration_; }
    void setMinimumPressDuration(double s) { duration_ = s; }
    double allowableMovement() const { return movement_; }
    void setAllowableMovement(double p) { movement_ = p; }
    void reset() override;

protected:
    void touchesBegan(const Touches& t) override;
    void touchesMoved(const Touches& t) override;
    void touchesEnded(const Touches& t) override;
    void touchesCancelled(const Touches& t) override;

private:
    double duration_ = 0.5;
    double movement_ = 10;
    QPointF start_;
    std::unique_ptr<kit::core::Timer> timer_;
};

}  // namespace kit::ui
