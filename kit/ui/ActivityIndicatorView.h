/*
 * Declares a spinner view that starts hidden, ignores touches and shows itself while its timer
 * runs. Style sets size and default colour together, while setColor changes the colour alone.
 */
#pragma once

#include "kit/core/RunLoop.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {

// A spinner: twelve spokes turning on the clock while animating.
class ActivityIndicatorView : public View {
public:
    enum class Style { WhiteLarge, White, Gray };
    explicit ActivityIndicatorView(Style style = Style::White);
    ~ActivityIndicatorView() override;
    QString className() const override { return QStringLiteral("UIActivityIndicatorView"); }
    Style style() const { return style_; }
    void setStyle(Style s);
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    void startAnimating();
    void stopAnimating();
    // No separate flag exists that could disagree with the timer.
    bool isAnimating() const { return static_cast<bool>(timer_); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    int step() const { return step_; }
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    Style style_;
    QColor color_;
    bool hidesWhenStopped_ = true;
    // Stays within 0..11 and is not reset on stopping, so a restarted spinner goes on from the
    // same position.
    int step_ = 0;
    std::unique_ptr<kit::core::Timer> timer_;
};

}  // namespace kit::ui
