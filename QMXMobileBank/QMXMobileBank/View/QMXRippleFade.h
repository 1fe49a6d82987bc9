#pragma once

namespace kit::ui {
class View;
}

// The shell's way out for a full-screen overlay: a ripple from the right and
// a fade to nothing over 2 s, then the view leaves the tree (and, when the
// tree owned it, is gone).
class QMXRippleFade {
public:
    static constexpr double kSeconds = 2;
    static void fadeOutAndRemove(kit::ui::View& view);
};
