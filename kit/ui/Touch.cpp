/*
 * Converts a touch's stored window points into a view's coordinates on demand; a null view gets
 * them unchanged.
 */
#include "kit/ui/Touch.h"

#include "kit/ui/View.h"

namespace kit::ui {

QPointF Touch::locationIn(const View* v) const { return v ? v->convertPointFrom(windowLocation, nullptr) : windowLocation; }

QPointF Touch::previousLocationIn(const View* v) const
{
    return v ? v->convertPointFrom(previousWindowLocation, nullptr) : previousWindowLocation;
}

}  // namespace kit::ui
