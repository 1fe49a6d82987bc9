#pragma once

#include "kit/ui/TextMetrics.h"

namespace kit::host {

// Real font metrics (the host's fonts, CJK from Noto Sans CJK).
class QtTextMetrics final : public kit::ui::TextMetrics {
public:
    QSizeF measure(const QString& text, const QFont& font, double maxWidth, int lines) const override;
    double lineHeight(const QFont& font) const override;
    // Installs one as TextMetrics::shared().
    static void install();
};

}  // namespace kit::host
