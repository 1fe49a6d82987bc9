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
