/*
 * Creates animation descriptions and computes the value they show at a given moment. It keeps no
 * clock: the caller passes the local time to progressAt, which finds the place in the cycle, folds
 * the way back and applies the curve. The resulting fraction is what interpolate expects for
 * mixing two values.
 */
#include "kit/ui/Animation.h"

#include "kit/ui/Transform3D.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace kit::ui {

Animation Animation::basic(const QString& keyPath, QVariant from, QVariant to, double duration)
{
    Animation a;
    a.keyPath = keyPath;
    a.from = std::move(from);
    a.to = std::move(to);
    a.duration = duration;
    return a;
}

Animation Animation::group(std::vector<Animation> children, double duration)
{
    Animation a;
    a.kind = Kind::Group;
    a.children = std::move(children);
    a.duration = duration;
    return a;
}

Animation Animation::transition(const QString& type, double duration)
{
    Animation a;
    a.kind = Kind::Transition;
    a.transitionType = type;
    a.duration = duration;
    return a;
}

double Animation::activeDuration() const
{
    if (repeatsForever())
        return std::numeric_limits<double>::infinity();
    // A duration of 0.5 that autoreverses and repeats 3 times lasts 0.5 * 2 * 3 = 3 seconds.
    // Counts below 1 are taken as one run.
    const double cycle = duration * (autoreverses ? 2 : 1);
    return cycle * (repeatCount > 1 ? repeatCount : 1);
}

double Animation::progressAt(double t) const
{
    // A zero or negative duration counts as already finished, which also keeps it out of the
    // divisor below.
    if (duration <= 0)
        return 1;
    // Without this check fmod would wrap the end of the last cycle to 0 and a plain animation
    // would jump back to its start. A reversing one does end at its start, hence 0.
    if (t >= activeDuration())
        return autoreverses ? 0 : 1;
    const double cycle = duration * (autoreverses ? 2 : 1);
    // With duration 0.5 and autoreverse, t = 0.8 gives u = 1.6, folded to 0.4 on the way back.
    // Negative times are held at the start.
    double u = std::fmod(std::max(0.0, t), cycle) / duration;
    if (u > 1)
        u = 2 - u;
    return applyCurve(curve, std::clamp(u, 0.0, 1.0));
}

namespace {
// Cubic Bezier timing with control points (x1, y1), (x2, y2), solved for x.
double bezier(double x1, double y1, double x2, double y2, double x)
{
    auto coord = [](double p1, double p2, double s) {
        const double k = 1 - s;
        return 3 * k * k * s * p1 + 3 * k * s * s * p2 + s * s * s;
    };
    // Bisection finds the curve parameter s whose x matches, which needs x to grow with s; control
    // points with x within 0..1 ensure that. Forty halvings narrow s to about 1e-12, and y is then
    // read at that s.
    double lo = 0, hi = 1, s = x;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (coord(x1, x2, s) < x)
            lo = s;
        else
            hi = s;
    }
    return coord(y1, y2, s);
}
}  // namespace

double Animation::applyCurve(AnimationCurve curve, double u)
{
    switch (curve) {
    case AnimationCurve::Linear:
        return u;
    case AnimationCurve::EaseIn:
        return bezier(0.42, 0, 1, 1, u);
    case AnimationCurve::EaseOut:
        return bezier(0, 0, 0.58, 1, u);
    case AnimationCurve::EaseInOut:
        return bezier(0.42, 0, 0.58, 1, u);
    }
    // A value outside the enum is treated as linear.
    return u;
}

QVariant Animation::interpolate(const QVariant& a, const QVariant& b, double t)
{
    // With one end missing, the other is returned unchanged whatever t is.
    if (!a.isValid())
        return b;
    if (!b.isValid())
        return a;
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    // The type of b decides how both ends are read, so a is converted to it.
    const int type = b.metaType().id();
    if (type == QMetaType::QPointF) {
        const QPointF p = a.toPointF(), q = b.toPointF();
        return QPointF(mix(p.x(), q.x()), mix(p.y(), q.y()));
    }
    if (type == QMetaType::QRectF) {
        const QRectF p = a.toRectF(), q = b.toRectF();
        return QRectF(mix(p.x(), q.x()), mix(p.y(), q.y()), mix(p.width(), q.width()), mix(p.height(), q.height()));
    }
    if (type == QMetaType::QSizeF) {
        const QSizeF p = a.toSizeF(), q = b.toSizeF();
        return QSizeF(mix(p.width(), q.width()), mix(p.height(), q.height()));
    }
    if (type == QMetaType::QColor) {
        const QColor p = a.value<QColor>(), q = b.value<QColor>();
        return QColor::fromRgbF(static_cast<float>(mix(p.redF(), q.redF())), static_cast<float>(mix(p.greenF(), q.greenF())),
                                static_cast<float>(mix(p.blueF(), q.blueF())), static_cast<float>(mix(p.alphaF(), q.alphaF())));
    }
    if (b.canConvert<Transform3D>() && type == QMetaType::fromType<Transform3D>().id())
        return QVariant::fromValue(Transform3D::lerp(a.value<Transform3D>(), b.value<Transform3D>(), t));
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return mix(x, y);
    // Values that cannot be mixed stay at a until t reaches 1, then switch to b.
    return t < 1 ? a : b;
}

}  // namespace kit::ui
