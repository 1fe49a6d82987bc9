#pragma once

#include "kit/ui/Types.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <vector>

namespace kit::ui {

// A keyed layer animation: basic (key path from/to), a group of basics, or a
// transition. Values are QVariant: double, QPointF, QRectF, QSizeF, QColor,
// Transform3D. An invalid `from` starts at the presented value when added;
// an invalid `to` ends at the model value.
class Animation {
public:
    enum class Kind { Basic, Group, Transition };
    static constexpr float kRepeatForever = std::numeric_limits<float>::max();

    static Animation basic(const QString& keyPath, QVariant from, QVariant to, double duration);
    static Animation group(std::vector<Animation> children, double duration);
    // `type` "fade" (others are shown as a fade).
    static Animation transition(const QString& type, double duration);

    Kind kind = Kind::Basic;
    QString keyPath;
    QVariant from;
    QVariant to;
    double duration = 0.25;
    double beginOffset = 0;  // delay after being added
    AnimationCurve curve = AnimationCurve::Linear;
    bool autoreverses = false;
    float repeatCount = 0;  // 0 or 1: once
    bool removedOnCompletion = true;
    bool fillForwards = false;   // hold the end value after the end (when not removed)
    bool fillBackwards = false;  // hold the start value during the delay
    QString transitionType;
    std::vector<Animation> children;
    // Called once: true when it ran to its end, false when removed or replaced.
    std::function<void(bool finished)> completion;

    bool repeatsForever() const { return repeatCount >= kRepeatForever; }
    // Active length after the delay (infinite when repeating forever).
    double activeDuration() const;
    // Progress 0..1 of the value at local time t (seconds after the delay),
    // after reversal and the curve.
    double progressAt(double t) const;

    static double applyCurve(AnimationCurve curve, double u);
    static QVariant interpolate(const QVariant& a, const QVariant& b, double t);
};

}  // namespace kit::ui
