/*
 * Feeds literal edits to KeyBoardEditing and compares the field text, the delegate notice and the
 * alert text that come back. The key tests go through type(), which hands each result to the next
 * key, so a table row shows the outcome of a whole sequence. The paste tests replace a character
 * range instead and run on the CalculatorTest fixture, because the last of them reads the alerts
 * that were shown.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/KeyBoardEditing.h"

#include "CalculatorTestSupport.h"

#include <initializer_list>
#include <limits>

namespace {

using Kind = KeyBoardEditing::FieldKind;
// Keys 0 to 9 stand for their own digit, so the point and delete take the next two codes.
constexpr int kPoint = 10;
constexpr int kDelete = 11;

// Types the keys one by one into a field, counting the delegate's notices.
struct Typed {
    QString text;
    int notices = 0;
    // Holds the answer for the last key alone; an earlier key in the same sequence may have
    // answered differently.
    bool lastNotified = false;
};

// An ignored key returns the text unchanged, so the loop can go on from edit.text without a
// special case.
Typed type(QString text, std::initializer_list<int> keys, Kind kind = Kind::Plain)
{
    Typed t;
    for (int key : keys) {
        const auto edit = KeyBoardEditing::doButton(text, key, kind);
        text = edit.text;
        t.lastNotified = edit.notify;
        t.notices += edit.notify ? 1 : 0;
    }
    t.text = text;
    return t;
}

// The key lists point at arrays that live as long as the local table, so a KeyCase must not
// outlive it.
struct KeyCase {
    const char* start;
    std::initializer_list<int> keys;
    Kind kind;
    const char* text;
    bool lastNotified;
};

TEST(KeyBoardEditingKeys, TableOfEdits)
{
    // An unchanged text does not settle the notice: a digit beyond the integer limit gives none,
    // but a fifth decimal, as in 1.2345 plus 6, is dropped and still notified. For DecimalCount
    // the length before the key decides: 1.2345678 has nine characters and takes the 9, while
    // 1.23456789 has ten, so the next key cuts it to 1.2345 and the typed 1 is lost.
    const KeyCase cases[] = {
        {"", {1, 2, 3, 4}, Kind::Plain, "1,234", true},
        {"", {1, 2, 3, 4, kPoint, 5}, Kind::Plain, "1,234.5", true},
        {"", {0}, Kind::Plain, "0", true},
        {"0", {7}, Kind::Plain, "7", true},
        {"0", {kPoint}, Kind::Plain, "0.", true},
        {"0", {kDelete}, Kind::Plain, "", false},  // emptied, delegate not told
        {"", {kPoint}, Kind::Plain, "", false},
        {"1.5", {kPoint}, Kind::Plain, "1.5", false},
        {"", {kDelete}, Kind::Plain, "", false},
        {"1,234", {kDelete}, Kind::Plain, "123", true},
        {"1,000", {kDelete}, Kind::Plain, "100", true},
        {"1,234,567", {8, 9}, Kind::Plain, "123,456,789", true},
        // Ten integer characters: digits ignored, the point taken, then four decimals.
        {"1,234,567,890", {5}, Kind::Plain, "1,234,567,890", false},
        {"1,234,567,890", {kPoint}, Kind::Plain, "1,234,567,890.", true},
        {"1,234,567,890", {kPoint, 1, 2, 3, 4}, Kind::Plain, "1,234,567,890.1234", true},
        {"1,234,567,890", {kPoint, 1, 2, 3, 4, 5}, Kind::Plain, "1,234,567,890.1234", true},
        {"1,234,567,890", {kDelete}, Kind::Plain, "123,456,789", true},
        // Four decimals below ten characters too.
        {"1.2345", {6}, Kind::Plain, "1.2345", true},
        {"12.34", {kDelete, kDelete, kDelete}, Kind::Plain, "12", true},
        // Rate fields: six characters before the point.
        {"123,456", {7}, Kind::Rate, "123,456", false},
        {"123,456", {kPoint}, Kind::Rate, "123,456.", true},
        {"123,456", {kPoint, 1, 2, 3, 4, 5}, Kind::Rate, "123,456.1234", true},
        {"123,456", {kDelete}, Kind::Rate, "12,345", true},
        {"3.25", {1, 2, 3}, Kind::Rate, "3.2512", true},
        {"3.25", {1, 2, 3}, Kind::Plain, "3.2512", true},
        {"12345", {6}, Kind::Rate, "123,456", true},
        {"123,456", {7}, Kind::Plain, "1,234,567", true},
        // A -10 field keeps its decimals until ten characters, then is cut.
        {"1.2345678", {9}, Kind::DecimalCount, "1.23456789", true},
        {"1.23456789", {1}, Kind::DecimalCount, "1.2345", true},
        {"12.3456789", {1}, Kind::DecimalCount, "12.3456", true},
        {"123.456789", {1}, Kind::DecimalCount, "123.4567", true},
        {"123,456.789", {1}, Kind::DecimalCount, "123,456.7891", true},  // eleven characters: kept
        {"123,456.789", {1, 2}, Kind::DecimalCount, "123,456.7891", true},
        {"1.234567", {8}, Kind::DecimalCount, "1.2345678", true},        // below ten characters: kept
        {"0.00000000", {0}, Kind::DecimalCount, "0.0000", true},  // zero is cut like any small value
        {"100.0000000", {0}, Kind::DecimalCount, "100.0000", true},  // and so is a power of ten
    };
    for (const auto& c : cases) {
        const Typed t = type(QString::fromLatin1(c.start), c.keys, c.kind);
        EXPECT_EQ(t.text, QString::fromLatin1(c.text)) << c.start;
        EXPECT_EQ(t.lastNotified, c.lastNotified) << c.start;
    }
}

TEST(KeyBoardEditingKeys, TagsPickTheFieldKind)
{
    // The rate tags run from 1000 to 1007 inclusive; 999 and 1008 pin both edges.
    EXPECT_EQ(KeyBoardEditing::kindForTag(1000), Kind::Rate);
    EXPECT_EQ(KeyBoardEditing::kindForTag(1007), Kind::Rate);
    EXPECT_EQ(KeyBoardEditing::kindForTag(1008), Kind::Plain);
    EXPECT_EQ(KeyBoardEditing::kindForTag(999), Kind::Plain);
    EXPECT_EQ(KeyBoardEditing::kindForTag(-10), Kind::DecimalCount);
    EXPECT_EQ(KeyBoardEditing::kindForTag(0), Kind::Plain);
}

TEST(KeyBoardEditingKeys, PlainFieldNeverPassesTenIntegerDigits)
{
    QString text;
    // The keys cycle through 1 to 9, so the tenth is 1 again; the twenty after it must leave the
    // text alone.
    for (int i = 0; i < 30; ++i)
        text = KeyBoardEditing::doButton(text, (i % 9) + 1, Kind::Plain).text;
    EXPECT_EQ(text, QStringLiteral("1,234,567,891"));
}

// Location and length count characters of the grouped text, commas included, so the end of "1,234"
// is 5.
struct PasteCase {
    const char* text;
    int location;
    int length;
    const char* replacement;
    const char* result;
};

class KeyBoardEditingPaste : public CalculatorTest {};

TEST_F(KeyBoardEditingPaste, PastedTextIsRegroupedOrDropped)
{
    // Commas are taken out and set anew after the paste: "12" plus "1,234.5" becomes 121,234.5.
    // Twelve digits still pass here, although typing stops at ten.
    const PasteCase cases[] = {
        {"", 0, 0, "1234", "1,234"},
        {"1,234", 5, 0, "5", "12,345"},
        {"1,234", 0, 1, "9", "9,234"},
        {"12", 2, 0, "1,234.5", "121,234.5"},
        {"123,456,789", 11, 0, "1234", "123,456,789"},  // 13 characters: dropped
        {"123,456,789", 11, 0, "123", "123,456,789,123"},
        {"12", 5, 3, "3", "123"},  // range past the end: clamped
    };
    for (const auto& c : cases) {
        const auto edit = KeyBoardEditing::shouldChangeCharacters(QString::fromLatin1(c.text), c.location, c.length,
                                                                  QString::fromLatin1(c.replacement));
        EXPECT_EQ(edit.text, QString::fromLatin1(c.result)) << c.text << " + " << c.replacement;
        // A dropped paste also notifies and carries no alert text; a refusal for foreign
        // characters does the opposite.
        EXPECT_TRUE(edit.notify);
        EXPECT_TRUE(edit.alertMessage.isEmpty());
    }
}

TEST_F(KeyBoardEditingPaste, RangeOfAnyLengthIsClampedWithoutOverflow)
{
    constexpr qsizetype kLongest = std::numeric_limits<qsizetype>::max();
    // Adding location and length would overflow here. The cut must run to the end instead, leaving
    // "1," plus "9", which regroups to 19.
    EXPECT_EQ(KeyBoardEditing::shouldChangeCharacters("1,234", 2, kLongest, "9").text, QStringLiteral("19"));
    EXPECT_EQ(KeyBoardEditing::shouldChangeCharacters("1,234", kLongest, kLongest, "5").text, QStringLiteral("12,345"));
    EXPECT_EQ(KeyBoardEditing::shouldChangeCharacters("1,234", -5, 1, "9").text, QStringLiteral("9,234"));
}

TEST_F(KeyBoardEditingPaste, ForeignCharactersAreRefusedWithAnAlert)
{
    // The last entry holds full-width digits, which a Unicode digit test would accept; they need
    // fromUtf8 because Latin-1 cannot carry them.
    for (const char* bad : {"12a", "-5", "1 2", "１２"}) {
        const auto edit = KeyBoardEditing::shouldChangeCharacters("1,234", 5, 0, QString::fromUtf8(bad));
        EXPECT_EQ(edit.text, QStringLiteral("1,234")) << bad;
        EXPECT_FALSE(edit.notify);
        EXPECT_EQ(edit.alertMessage, QStringLiteral("输入内容不合法"));
    }
    // The four refusals above showed nothing by themselves, so exactly one alert proves that
    // showAlert is what displays it.
    KeyBoardEditing::showAlert(KeyBoardEditing::shouldChangeCharacters("", 0, 0, "12a"));
    ASSERT_EQ(alerts().shown().size(), 1u);
    EXPECT_EQ(lastTitle(), QStringLiteral("提示"));
    EXPECT_EQ(messages(), QStringList("输入内容不合法"));
    EXPECT_EQ(lastButtons(), QStringList{QStringLiteral("确定")});
}

}  // namespace
