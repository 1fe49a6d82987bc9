#pragma once

#include "kit/core/WeakPtr.h"

#include <QPointF>

#include <vector>

namespace kit::ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen. Locations are kept in window coordinates.
struct Touch {
    // Taps count up while each starts this soon after the last one ended,
    // this near to where it ended (tap recognisers keep the same limits).
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 10;

    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    QPointF windowLocation;
    QPointF previousWindowLocation;
    QPointF startWindowLocation;
    int tapCount = 1;
    double timestamp = 0;
    core::WeakPtr<View> view;
    Window* window = nullptr;

    // nullptr: window coordinates.
    QPointF locationIn(const View* v) const;
    QPointF previousLocationIn(const View* v) const;
};

using Touches = std::vector<const Touch*>;

enum class MotionType { None, Shake };

}  // namespace kit::ui
