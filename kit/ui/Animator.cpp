/*
 * Runs block animations through a stack of contexts. animate pushes one, runs the block and pops
 * it; meanwhile each layer change reported to layerDidChange takes its timing from the top context
 * and adds an animation. These animations share a Group that counts them and calls the block's
 * completion after the last one ends. The stack has no lock, so all calls belong on one thread.
 */
#include "kit/ui/Animator.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::ui {

namespace {
// Held by shared_ptr from the context and from each animation's completion, so it outlives the
// animate call.
struct Group {
    int pending = 0;
    bool finished = true;
    bool closed = false;
    Animator::Completion completion;

    static void settle(const std::shared_ptr<Group>& g)
    {
        // closed holds the completion back while the block may still add animations.
        if (g->closed && g->pending == 0 && g->completion) {
            // Moved out before the call, so a nested settle cannot run it twice.
            auto c = std::move(g->completion);
            g->completion = nullptr;
            c(g->finished);
        }
    }
};

struct Context {
    double duration = 0;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool enabled = true;
    std::shared_ptr<Group> group;
};

std::vector<Context>& stack()
{
    static std::vector<Context> s;
    return s;
}
}  // namespace

// Only the top counts: performWithoutAnimation inside an animate block hides the outer context
// until it returns.
bool Animator::inAnimationBlock() { return !stack().empty() && stack().back().enabled; }

void Animator::animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                       Completion completion)
{
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    stack().push_back(Context{duration, delay, curve, true, group});
    if (animations)
        animations();
    stack().pop_back();
    group->closed = true;
    if (group->pending == 0 && group->completion) {
        // Nothing animated: the completion still comes on a later turn, after the delay.
        kit::core::RunLoop::main().after(duration + delay, [group] { Group::settle(group); });
    }
}

void Animator::performWithoutAnimation(const std::function<void()>& changes)
{
    stack().push_back(Context{0, 0, AnimationCurve::Linear, false, nullptr});
    if (changes)
        changes();
    stack().pop_back();
}

void Animator::layerDidChange(Layer& layer, const QString& keyPath, const QVariant& from, const QVariant& to)
{
    if (!inAnimationBlock())
        return;
    const Context& ctx = stack().back();
    // Without a duration no animation is added and the group's count stays as it is.
    if (ctx.duration <= 0)
        return;
    Animation a = Animation::basic(keyPath, from, to, ctx.duration);
    a.beginOffset = ctx.delay;
    a.curve = ctx.curve;
    // The model already has the new value, so the old one must be held during the delay.
    a.fillBackwards = true;
    auto group = ctx.group;
    // Counted before addAnimation, because replacing an animation with the same key may end the
    // older one during that call.
    ++group->pending;
    a.completion = [group](bool finished) {
        --group->pending;
        group->finished = group->finished && finished;
        Group::settle(group);
    };
    layer.addAnimation(std::move(a), keyPath);
}

void Animator::transition(View& view, double duration, const std::function<void()>& animations, Completion completion)
{
    Animation t = Animation::transition(QStringLiteral("fade"), duration);
    // The fade carries the completion itself; no Group is involved.
    t.completion = std::move(completion);
    view.layer().addAnimation(std::move(t), QStringLiteral("transition"));
    performWithoutAnimation(animations);
}

}  // namespace kit::ui
