#pragma once

#include "kit/ui/TextMetrics.h"
#include "kit/ui/Types.h"

namespace kit::ui {

// Each character of Latin-1 is half the font size wide, any other a full
// font size; a line is 1.2 font sizes high; wrapping is by character.
class FixedTextMetrics final : public TextMetrics {
public:
    QSizeF measure(const QString& text, const QFont& font, double maxWidth, int lines) const override;
    double lineHeight(const QFont& font) const override { return fontSize(font) * 1.2; }
    static double charWidth(QChar c, const QFont& font);
};

}  // namespace kit::ui
