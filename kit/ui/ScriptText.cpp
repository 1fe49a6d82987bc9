/*
 * Escapes text in a single pass, so the backslashes it adds are not escaped again: it's becomes
 * 'it\'s' when quoted.
 */
#include "kit/ui/ScriptText.h"

namespace kit::ui {

QString ScriptText::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\'': out += QLatin1String("\\'"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        // Older JavaScript engines treat these two separators as line breaks, which would end a
        // string literal with a syntax error.
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c;
        }
    }
    return out;
}

QString ScriptText::quoted(const QString& text) { return QLatin1Char('\'') + escaped(text) + QLatin1Char('\''); }

}  // namespace kit::ui
