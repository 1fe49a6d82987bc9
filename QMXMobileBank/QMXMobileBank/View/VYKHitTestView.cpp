#include "QMXMobileBank/QMXMobileBank/View/VYKHitTestView.h"

kit::ui::View* VYKHitTestView::hitTest(const QPointF& p)
{
    // The block may end this view's life; what it answers then is nothing.
    auto alive = weak();
    if (touchEvent_) {
        TouchEvent block = touchEvent_;
        block(*this, p);
    }
    if (!alive.get())
        return nullptr;
    return View::hitTest(p);
}
