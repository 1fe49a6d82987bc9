#pragma once

#include <QString>

namespace kit::ui {

// Text put into a page script. Whatever it holds (quotes, backslashes, line
// breaks, the separators U+2028 / U+2029), the literal it gives reads back as
// the same text and cannot end the literal early.
class ScriptText {
public:
    // The text escaped for the inside of a '...' or "..." literal.
    static QString escaped(const QString& text);
    // The text as a whole single-quoted literal.
    static QString quoted(const QString& text);
};

}  // namespace kit::ui
