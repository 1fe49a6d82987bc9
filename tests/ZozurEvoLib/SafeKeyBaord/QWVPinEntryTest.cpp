/*
 * Exercises the PIN store through its public calls, then the shuffling of the pad character sets.
 * The type helper appends characters and the plain helper reads the whole entry back, so most
 * store tests come down to edit, read, compare. Others look beneath the text at the stored 8-byte
 * blocks and at whether a key exists, which ties the life of the key to the entry having
 * characters. The pad tests run one body over three character sets.
 */
#include "ZozurEvoLib/SafeKeyBaord/QWVPadCharacters.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPinEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Edit = QWVPinEntry::Edit;

std::string plain(const QWVPinEntry& e)
{
    QWVPinEntry::PlainText t;
    EXPECT_TRUE(e.plainText(t));
    return std::string(t.data(), t.size());
}

// Inserts at the current count, so the text always grows at its end. A failed assertion leaves
// only this helper, not the test that called it.
void type(QWVPinEntry& e, const std::string& s)
{
    for (char c : s)
        ASSERT_EQ(e.insert(c, e.count()), Edit::Changed);
}

TEST(QWVPinEntryTest, NothingTypedReadsEmpty)
{
    QWVPinEntry e;
    EXPECT_EQ(plain(e), "");
    EXPECT_FALSE(e.hasKey());
}

TEST(QWVPinEntryTest, TypedCharactersReadBackInOrder)
{
    QWVPinEntry e;
    type(e, "aB3$x");
    EXPECT_EQ(plain(e), "aB3$x");
    EXPECT_EQ(plain(e), "aB3$x");  // reading keeps the entry
}

TEST(QWVPinEntryTest, InsertAndDeleteFollowTheCaret)
{
    QWVPinEntry e;
    type(e, "abcd");
    EXPECT_EQ(e.insert('X', 2), Edit::Changed);
    EXPECT_EQ(plain(e), "abXcd");
    // In abXcd, caret 2 lies between b and X, so b goes and aXcd remains.
    EXPECT_EQ(e.removeBefore(2), Edit::Changed);  // the character before the caret
    EXPECT_EQ(plain(e), "aXcd");
    EXPECT_EQ(e.removeBefore(0), Edit::Unchanged);
    EXPECT_EQ(plain(e), "aXcd");
}

TEST(QWVPinEntryTest, TheLimitRefusesFurtherCharacters)
{
    QWVPinEntry e;
    e.setMaxTextLength(14);
    // Exactly fourteen characters are accepted, so the limit itself is still a valid length.
    type(e, "abcdefghijklmn");
    EXPECT_EQ(e.insert('o', 14), Edit::Unchanged);
    EXPECT_EQ(e.count(), 14u);
    EXPECT_EQ(plain(e), "abcdefghijklmn");
}

TEST(QWVPinEntryTest, NoCharacterIsKeptInPlainAndEqualCharactersShareABlock)
{
    QWVPinEntry e;
    type(e, "aab");
    const auto a1 = e.blockAt(0);
    const auto a2 = e.blockAt(1);
    const auto b = e.blockAt(2);
    ASSERT_TRUE(a1 && a2 && b);
    // Equal blocks at positions 0 and 1 show that a block depends on the character and the key,
    // not on the position.
    EXPECT_EQ(*a1, *a2);
    EXPECT_NE(*a1, *b);
    const std::array<std::uint8_t, 8> plainA{'a', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_NE(*a1, plainA);
}

TEST(QWVPinEntryTest, EmptyingTheEntryDropsItsKey)
{
    QWVPinEntry e;
    type(e, "a");
    // Taken under the first key, because the deletion below discards that key.
    const auto before = e.blockAt(0);
    ASSERT_EQ(e.removeBefore(1), Edit::Changed);
    EXPECT_FALSE(e.hasKey());
    type(e, "a");
    // A new key: the same character gives another block (with overwhelming likelihood).
    EXPECT_NE(*e.blockAt(0), *before);
}

TEST(QWVPinEntryTest, ClearDropsEverythingOnceThenFindsNothing)
{
    QWVPinEntry e;
    type(e, "abcdef");
    EXPECT_EQ(e.clear(), Edit::Changed);
    EXPECT_EQ(e.clear(), Edit::Unchanged);
    EXPECT_EQ(e.count(), 0u);
    EXPECT_FALSE(e.hasKey());
    EXPECT_EQ(plain(e), "");
}

struct PadRow {
    const char* name;
    QString characters;
    int size;
};

class QWVPadCharactersTest : public ::testing::TestWithParam<PadRow> {};

TEST_P(QWVPadCharactersTest, AShuffleKeepsTheSetAndChangesTheOrder)
{
    const QString set = GetParam().characters;
    EXPECT_EQ(set.size(), GetParam().size);
    bool changed = false;
    // A fair shuffle may return the original order, for ten digits once in 10! = 3628800 times, so
    // up to eight tries are allowed and the first differing order ends the loop.
    for (int i = 0; i < 8 && !changed; ++i) {
        const std::optional<QString> s = QWVPadCharacters::randomStringWithString(set);
        ASSERT_TRUE(s);
        QString a = *s;
        QString b = set;
        // Sorting both strings makes the comparison independent of order while a lost, doubled or
        // foreign character still fails it.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);
        changed = *s != set;
    }
    EXPECT_TRUE(changed);
}

INSTANTIATE_TEST_SUITE_P(Pads, QWVPadCharactersTest,
                         ::testing::Values(PadRow{"numbers", QWVPadCharacters::numPadCharacters(), 10},
                                           PadRow{"letters", QWVPadCharacters::alphabetPadCharacters(), 26},
                                           PadRow{"symbols", QWVPadCharacters::symbolPadCharacters(), 32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QWVPadCharactersShuffleTest, AnEmptySetShufflesToEmpty)
{
    // The comparison holds only if the optional has a value, so an empty set counts as a
    // successful shuffle and not as a failure.
    EXPECT_EQ(QWVPadCharacters::randomStringWithString(QString()), QString());
}

}  // namespace
