#pragma once

#include "kit/ui/View.h"

#include <QFont>

namespace kit::ui {

// Text: font, colour, alignment, lines (0: any), shrink to fit on one line,
// truncation. Sizes come from TextMetrics::shared().
class Label : public View {
public:
    explicit Label(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("UILabel"); }

    QString text() const { return text_; }
    void setText(const QString& t);
    QFont font() const { return font_; }
    void setFont(const QFont& f);
    QColor textColor() const { return color_; }
    void setTextColor(const QColor& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode m);
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool s);
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double s);

    // The font actually used (after shrinking to fit) and the text shown
    // (after truncation on a single line).
    QFont effectiveFont() const;
    QString displayedText() const;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

    static QString truncated(const QString& text, const QFont& font, double width, LineBreakMode mode);

private:
    QString text_;
    QFont font_;
    QColor color_{Qt::black};
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    bool shrink_ = false;
    double minScale_ = 0;
};

}  // namespace kit::ui
