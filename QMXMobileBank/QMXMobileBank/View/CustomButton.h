#pragma once

#include "kit/core/RunLoop.h"
#include "kit/ui/Button.h"

#include <memory>

class EmitterView;

// A button whose border is circled by sparks: the spark source goes round
// the button's rectangle once every 3 s, easing in and out, for as long as
// the button lives.
class CustomButton : public kit::ui::Button {
public:
    static constexpr double kRound = 3;

    explicit CustomButton(const QRectF& frame);
    ~CustomButton() override;
    QString className() const override { return QStringLiteral("CustomButton"); }

    EmitterView* emitterView() const { return emitterView_; }
    // Where on the border the sparks are `t` seconds into a round.
    static QPointF borderPoint(const QSizeF& size, double t);

private:
    void step();

    EmitterView* emitterView_ = nullptr;
    std::unique_ptr<kit::core::Timer> timer_;
    double started_ = 0;
    kit::core::WeakPtrFactory<CustomButton> weakFactory_{this};
};
