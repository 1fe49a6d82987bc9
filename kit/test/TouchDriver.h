#pragma once

#include "kit/ui/Touch.h"
#include "kit/ui/Window.h"

#include <QPointF>

namespace kit::test {

// Synthetic input for tests: touches at window points (or at a view's
// centre), moved in steps, with time advanced on the manual clock between
// steps (no clock advance when the run loop's clock is not manual).
class TouchDriver {
public:
    explicit TouchDriver(kit::ui::Window& window) : window_(window) {}

    void down(const QPointF& p, int id = 1);
    void move(const QPointF& p, int id = 1);
    void up(const QPointF& p, int id = 1);
    void cancel(int id = 1);
    // Down and up at the point, `hold` seconds apart.
    void tap(const QPointF& p, double hold = 0.05);
    void tap(const kit::ui::View& v, double hold = 0.05);
    // Down, held `seconds` (on the real clock too), then up.
    void longPress(const QPointF& p, double seconds);
    // Keeps the touches where they are for `seconds`: advances the manual
    // clock, or on the real clock turns the run loop that long, so that
    // timers and recognisers waiting on the hold fire.
    static void hold(double seconds);
    // Down at `from`, `steps` moves to `to` over `duration`, then up.
    void drag(const QPointF& from, const QPointF& to, double duration = 0.3, int steps = 10, bool lift = true);
    void shake();
    // Advances the manual clock.
    static void wait(double seconds);
    static QPointF centreOf(const kit::ui::View& v);

private:
    kit::ui::Window& window_;
    QPointF last_;
};

}  // namespace kit::test
