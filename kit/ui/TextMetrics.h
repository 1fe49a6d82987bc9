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

}  // namespace kit::ui
