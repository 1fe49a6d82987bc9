/*
 * Sends an emitter round the button's border. The constructor adds the emitter, notes the start
 * time and starts a repeating timer. Each tick hands the elapsed time to borderPoint and centres
 * the emitter on the result.
 */
#include "QMXMobileBank/QMXMobileBank/View/CustomButton.h"

#include "QMXMobileBank/QMXMobileBank/View/EmitterView.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Animation.h"

#include <cmath>

CustomButton::CustomButton(const QRectF& frame) : kit::ui::Button(frame)
{
    emitterView_ = add(std::make_unique<EmitterView>(QRectF()));
    started_ = kit::core::RunLoop::main().clock().now();
    auto self = weakFactory_.getWeakPtr();
    timer_ = std::make_unique<kit::core::Timer>(kit::ui::EmitterView::kTick, true, [self] {
        if (auto* button = self.get())
            button->step();
    });
    // Places the emitter on the border now instead of at the first tick.
    step();
}

CustomButton::~CustomButton() = default;

QPointF CustomButton::borderPoint(const QSizeF& size, double t)
{
    const double w = size.width();
    const double h = size.height();
    const double perimeter = 2 * (w + h);
    if (perimeter <= 0)
        return {};
    const double round = std::fmod(std::max(0.0, t), kRound) / kRound;
    // A 120 by 35 button has a perimeter of 310. At t = 1.5 the eased half round gives d = 155:
    // 120 along the top, 35 down, so the bottom right corner.
    double d = kit::ui::Animation::applyCurve(kit::ui::AnimationCurve::EaseInOut, round) * perimeter;
    // Clockwise from the top left corner: top, right, bottom, left.
    if (d < w)
        return {d, 0};
    d -= w;
    if (d < h)
        return {w, d};
    d -= h;
    if (d < w)
        return {w - d, h};
    d -= w;
    return {0, h - std::min(d, h)};
}

void CustomButton::step()
{
    emitterView_->setCenter(borderPoint(bounds().size(), kit::core::RunLoop::main().clock().now() - started_));
}
