#pragma once

#include "kit/ui/TextMetrics.h"

namespace kit::ui {

// Each character of Latin-1 is half the point size wide, any other a full
// point size; a line is 1.2 point sizes high; wrapping is by character.
class FixedTextMetrics final : public TextMetrics {
public:
    QSizeF measure(const QString& text, const QFont& font, double maxWidth, int lines) const override;
    double lineHeight(const QFont& font) const override { return font.pointSizeF() * 1.2; }
    static double charWidth(QChar c, const QFont& font);
};

}  // namespace kit::ui
