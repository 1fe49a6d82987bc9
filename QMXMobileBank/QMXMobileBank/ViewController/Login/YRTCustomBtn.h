#pragma once

#include "kit/ui/Button.h"

#include <QColor>
#include <QString>

// A titled button with its layer's corner radius and border, as the binding
// screen's submit button.
class YRTCustomBtn : public kit::ui::Button {
public:
    YRTCustomBtn(const QRectF& frame, const QString& title, const QColor& titleColor, const QColor& bgColor,
                 double fontSize, bool masksToBounds, double cornerRadius, double borderWidth,
                 const QColor& borderColor);
    QString className() const override { return QStringLiteral("YRTCustomBtn"); }
};
