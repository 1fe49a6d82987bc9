#pragma once

#include "kit/core/RunLoop.h"
#include "kit/ui/Label.h"

#include <QColor>
#include <QString>

#include <memory>

// The binding screen's countdown button: ready (turquoise, "获取验证码",
// touches accepted) or counting down once a second on the run loop's clock
// (grey, "<n>秒后重新获取", touches refused). A pause brings it back to ready
// at once; a start after a pause ticks at once.
class WaitLabel : public kit::ui::Label {
public:
    static constexpr long kStartCount = 60;
    static constexpr double kTickInterval = 1.0;

    WaitLabel(const QRectF& frame, const QString& title, const QColor& titleColor, const QColor& bgColor,
              double fontSize, bool masksToBounds, double cornerRadius, double borderWidth, const QColor& borderColor);
    ~WaitLabel() override;
    QString className() const override { return QStringLiteral("WaitLabel"); }

    // Starts the countdown, or resumes a paused one.
    void waitTimes();
    void pauseTimer();
    void reStartTimer();
    // One tick.
    void changeGetLabelText();

    // The countdown exists (running or paused) once it was first started.
    bool hasWaitTimer() const { return started_; }
    bool isCounting() const { return timer_ != nullptr; }
    long remainingSeconds() const { return count_; }

private:
    void showCounting();

    // Present while counting; a pause drops it and keeps `started_`.
    std::unique_ptr<kit::core::Timer> timer_;
    bool started_ = false;
    // Per label: a second label counting at the same time would otherwise
    // take seconds off this one.
    long count_ = kStartCount;
};
