#pragma once

#include "kit/ui/Types.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace kit::ui {

class Layer;
class View;

// Block animations: inside `animations`, changes to view-backed layers set
// the model value at once and add an animation from the value shown to the
// new one (keyed by the key path, so a newer change replaces an older one,
// which then completes with false). The completion runs once, after every
// animation of the block ended, with true when none was cut short.
class Animator {
public:
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                        Completion completion = {});
    static void animate(double duration, const std::function<void()>& animations, Completion completion = {})
    {
        animate(duration, 0, AnimationCurve::EaseInOut, animations, std::move(completion));
    }
    // A cross-fade of the view's content, with `animations` applied at once.
    static void transition(View& view, double duration, const std::function<void()>& animations,
                           Completion completion = {});
    // Runs `changes` with no block animation in effect.
    static void performWithoutAnimation(const std::function<void()>& changes);
    static bool inAnimationBlock();

    // Called by layers that back views when a property changes.
    static void layerDidChange(Layer& layer, const QString& keyPath, const QVariant& from, const QVariant& to);
};

}  // namespace kit::ui
