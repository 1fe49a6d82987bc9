/*
 * Runs a label through two states, ready and counting down, on a repeating one-second timer. The
 * first waitTimes leaves the title standing until the timer's first tick, while later calls go
 * through reStartTimer, which ticks by hand. A tick lowers the count and rewrites the text;
 * pauseTimer, called from outside or by the tick that finds the count used up, restores count,
 * colours and touches.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/WaitLabel.h"

#include "kit/ui/Types.h"

namespace {

const QColor kTurquoise(0, 196, 215);
const QColor kGrey(184, 184, 184);

}  // namespace

WaitLabel::WaitLabel(const QRectF& frame, const QString& title, const QColor& titleColor, const QColor& bgColor,
                     double fontSize, bool masksToBounds, double cornerRadius, double borderWidth,
                     const QColor& borderColor)
    : Label(frame)
{
    setText(title);
    setTextColor(titleColor);
    setTextAlignment(kit::ui::TextAlignment::Center);
    setBackgroundColor(bgColor);
    setFont(kit::ui::systemFont(fontSize));
    // The counting text is longer than the title: it shrinks to the width
    // rather than losing its end.
    setAdjustsFontSizeToFitWidth(true);
    setMinimumScaleFactor(0.5);
    layer().setMasksToBounds(masksToBounds);
    layer().setCornerRadius(cornerRadius);
    layer().setBorderWidth(borderWidth);
    layer().setBorderColor(borderColor);
}

WaitLabel::~WaitLabel() = default;

void WaitLabel::showCounting()
{
    setUserInteractionEnabled(false);
    setBackgroundColor(kGrey);
}

void WaitLabel::waitTimes()
{
    if (started_) {
        showCounting();
        reStartTimer();
        return;
    }
    started_ = true;
    timer_ = std::make_unique<kit::core::Timer>(kTickInterval, true, [this] { changeGetLabelText(); });
    showCounting();
}

void WaitLabel::changeGetLabelText()
{
    // From 60 the text runs 59, 58 and so on down to 1. The tick that finds 1 returns the label to
    // ready, so 0 is not shown.
    if (count_ < 2) {
        pauseTimer();
        return;
    }
    --count_;
    setText(QString::asprintf("%ld", count_) + QStringLiteral("秒后重新获取"));
}

void WaitLabel::pauseTimer()
{
    // Before the first start the constructor's title and colours stay as they were given.
    if (!started_)
        return;
    timer_.reset();
    count_ = kStartCount;
    setUserInteractionEnabled(true);
    setBackgroundColor(kTurquoise);
    setTextColor(Qt::white);
    setText(QStringLiteral("获取验证码"));
}

void WaitLabel::reStartTimer()
{
    if (!started_)
        return;
    // Fires at once, then every second.
    timer_ = std::make_unique<kit::core::Timer>(kTickInterval, true, [this] { changeGetLabelText(); });
    changeGetLabelText();
}
