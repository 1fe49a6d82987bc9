#pragma once

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

// Recognised when the required number of taps ends within 10 points of where
// the first began, each next tap starting within 0.35 s of the previous end.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int n) { taps_ = n < 1 ? 1 : n; }
    static constexpr double kMaxMovement = Touch::kMultiTapDistance;
    static constexpr double kMaxGap = Touch::kMultiTapInterval;
    void reset() override;
    bool recognizesSingleTap() const override { return taps_ == 1; }

protected:
    void touchesBegan(const Touches& t) override;
    void touchesMoved(const Touches& t) override;
    void touchesEnded(const Touches& t) override;

private:
    int taps_ = 1;
    int count_ = 0;
    QPointF start_;
    std::unique_ptr<kit::core::Timer> gap_;
};

}  // namespace kit::ui
