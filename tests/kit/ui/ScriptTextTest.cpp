/*
 * Checks that text is escaped so that it stays inside one JavaScript string literal, line
 * separators included.
 */
#include "kit/ui/ScriptText.h"

#include <gtest/gtest.h>

using kit::ui::ScriptText;

TEST(ScriptTextTest, EscapesEverythingThatCouldEndOrBreakALiteral)
{
    struct Case {
        QString in;
        QString out;
    };
    // Both columns are C++ literals themselves: "a\\b" is one backslash, which must come out as
    // two.
    const Case cases[] = {
        {"", ""},
        {"plain 中文", "plain 中文"},
        {"it's", "it\\'s"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\\b", "a\\\\b"},
        {"\\'", "\\\\\\'"},
        {"l1\nl2\rl3", "l1\\nl2\\rl3"},
        {QString::fromUtf16(u"x\u2028y\u2029z"), "x\\u2028y\\u2029z"},
        {"');alert(1);('", "\\');alert(1);(\\'"},
    };
    // Quoting may add only the outer single quotes.
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptText::escaped(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(ScriptText::quoted(c.in), "'" + c.out + "'") << c.in.toStdString();
    }
}
