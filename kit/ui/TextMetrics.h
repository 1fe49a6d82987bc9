#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <memory>

namespace kit::ui {

// Text measurement as a service: the host installs real font metrics; the
// default is FixedTextMetrics so geometry tests do not depend on fonts.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // The size of `text` laid out within `maxWidth` (<= 0: unbounded) on at
    // most `lines` lines (0: any number).
    virtual QSizeF measure(const QString& text, const QFont& font, double maxWidth, int lines) const = 0;
    virtual double lineHeight(const QFont& font) const = 0;

    static const TextMetrics& shared();
    // nullptr restores the fixed stand-in.
    static void setShared(std::unique_ptr<TextMetrics> metrics);
};

// Each character of Latin-1 is half the point size wide, any other a full
// point size; a line is 1.2 point sizes high; wrapping is by character.
class FixedTextMetrics final : public TextMetrics {
public:
    QSizeF measure(const QString& text, const QFont& font, double maxWidth, int lines) const override;
    double lineHeight(const QFont& font) const override { return font.pointSizeF() * 1.2; }
    static double charWidth(QChar c, const QFont& font);
};

}  // namespace kit::ui
