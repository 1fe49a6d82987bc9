/*
 * Stateless conversions and box placement; circlePoint subtracts the sine term, so where y grows
 * downwards, angles run counter-clockwise.
 */
#include "QMXLibrary/Additions/QMXDraw.h"

#include <cmath>
#include <numbers>

double QMXDraw::radianFromDegree(double degrees) { return degrees * std::numbers::pi / 180; }

double QMXDraw::radianToDegree(double radians) { return radians * 180 / std::numbers::pi; }

// Angle pi/2 with radius 10 around (50, 50) gives about (50, 40).
QPointF QMXDraw::circlePoint(double angle, double radius, const QPointF& center)
{
    const float a = static_cast<float>(angle);
    return QPointF(center.x() + radius * std::cos(a), center.y() - radius * std::sin(a));
}

QPointF QMXDraw::origin(const QPointF& point, const QRectF& bounds)
{
    return QPointF(point.x() - bounds.width() / 2, point.y() - bounds.height() / 2);
}

// Only the size of bounds counts: anchor (0.5, 0.5) puts a 100 by 40 box for point (200, 100) at
// (150, 80).
QPointF QMXDraw::origin(const QPointF& point, const QPointF& anchor, const QRectF& bounds)
{
    return QPointF(point.x() - anchor.x() * bounds.width(), point.y() - anchor.y() * bounds.height());
}
