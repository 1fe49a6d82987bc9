#pragma once

namespace kit::ui {
class View;
}

// Dismissals: slide a view off the bottom of the screen, or fade it out
// (the phone's ripple has no equivalent here); the view leaves its
// superview when the animation completes.
class QMX_YRTAnimation {
public:
    // `alpha` is not used.
    static void moveAnimation(kit::ui::View& view, double alpha, double duration);
    static void rippleEffectAnimation(kit::ui::View& view, double alpha, double duration);
};
