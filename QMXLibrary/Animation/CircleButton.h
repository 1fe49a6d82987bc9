#pragma once

#include "kit/ui/Button.h"

#include <memory>

namespace kit::ui {
class GestureRecognizer;
class GradientLayer;
class ShapeLayer;
}  // namespace kit::ui

// A round button with a coloured rim, optional top and bottom shading, a
// flash on touch and an expanding ring. Each ring leaves its layer when its
// animation ends.
class CircleButton : public kit::ui::Button {
public:
    explicit CircleButton(const QRectF& frame);
    ~CircleButton() override;
    QString className() const override { return QStringLiteral("CircleButton"); }

    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& c);
    double borderSize() const { return borderSize_; }
    void setBorderSize(double s);
    bool animateTap() const { return animateTap_; }
    void setAnimateTap(bool a) { animateTap_ = a; }
    bool displayShading() const { return displayShading_; }
    void setDisplayShading(bool d);
    kit::ui::View* highLightView() const { return highlight_; }
    kit::ui::GradientLayer& gradientLayerTop() const { return *top_; }
    kit::ui::GradientLayer& gradientLayerBottom() const { return *bottom_; }

    // Rim at full colour and the tap effect, or the rim at 0.7; the
    // button's own highlighted state stays as it is.
    void setHighlighted(bool h) override;
    void triggerAnimateTap();
    void blink();
    void setImage(const kit::ui::Image& image, bool animated);
    void updateMaskToBounds(const QRectF& r);
    void handleLongPress2(kit::ui::GestureRecognizer& g);
    void layoutSubviews() override;

    static constexpr double kRingTapDuration = 0.5;
    static constexpr double kRingBlinkDuration = 0.7;

private:
    void sendRing(double scale, double duration);

    QColor borderColor_{Qt::white};
    double borderSize_ = 0;
    bool animateTap_ = true;
    bool displayShading_ = false;
    kit::ui::View* highlight_ = nullptr;
    std::shared_ptr<kit::ui::GradientLayer> top_;
    std::shared_ptr<kit::ui::GradientLayer> bottom_;
};
