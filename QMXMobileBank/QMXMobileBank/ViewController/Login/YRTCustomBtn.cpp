/*
 * Builds a complete button in its constructor: the layer takes the rounding and the border, the
 * title label its font and fit, and the button its title and background. The class keeps no state
 * of its own.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/YRTCustomBtn.h"

#include "kit/ui/Label.h"
#include "kit/ui/Types.h"

YRTCustomBtn::YRTCustomBtn(const QRectF& frame, const QString& title, const QColor& titleColor, const QColor& bgColor,
                           double fontSize, bool masksToBounds, double cornerRadius, double borderWidth,
                           const QColor& borderColor)
    : Button(frame)
{
    layer().setMasksToBounds(masksToBounds);
    layer().setCornerRadius(cornerRadius);
    layer().setBorderWidth(borderWidth);
    layer().setBorderColor(borderColor);
    // The font first: the title is laid out in it.
    titleLabel()->setFont(kit::ui::systemFont(fontSize));
    // A title wider than the button shrinks instead of being cut off.
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    titleLabel()->setTextAlignment(kit::ui::TextAlignment::Center);
    titleLabel()->setTextColor(titleColor);
    setTitle(title);
    setTitleColor(titleColor);
    setBackgroundColor(bgColor);
}
