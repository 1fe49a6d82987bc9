#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QPointF>
#include <QRectF>

// Drawing arithmetic (angles in radians unless said otherwise).
class QMXDraw : public QMXObject {
public:
    static double radianFromDegree(double degrees);
    static double radianToDegree(double radians);
    // (cx + r cos a, cy - r sin a), sine and cosine in single precision.
    static QPointF circlePoint(double angle, double radius, const QPointF& center);
    static QPointF circlePoint(double angle, double radius) { return circlePoint(angle, radius, QPointF()); }
    // The origin that centres a box of that size on the point.
    static QPointF origin(const QPointF& point, const QRectF& bounds);
    // The origin that puts the box's anchor (0 ... 1 each way) on the point.
    static QPointF origin(const QPointF& point, const QPointF& anchorPoint, const QRectF& bounds);
};
