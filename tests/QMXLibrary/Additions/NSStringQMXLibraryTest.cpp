/*
 * Checks the string helpers: digests, trimming, URL encoding, query building and parsing, and
 * version comparison. Building and parsing queries are not exact mirrors: the builder
 * percent-encodes keys and values, whereas the parsers drop malformed pairs and keep text raw when
 * its escapes cannot be decoded. One parser gives a single value per key, the other a list of
 * values.
 */
#include "QMXLibrary/Additions/NSStringQMXLibrary.h"

#include <gtest/gtest.h>

#include <QVariantList>

using S = NSStringQMXLibrary;

namespace {

TEST(NSStringDigestTest, FormsOfMd5AndSha1)
{
    // MD5 / SHA-1 of "abc" and "中文" (UTF-8): computed with `openssl dgst`.
    EXPECT_EQ(S::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(S::md5Com("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(S::md5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(S::md5("中文"), "A7BAC2239FCDCB3A067903D8077C4A07");
    EXPECT_EQ(S::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(S::sha1Hash("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(S::sha1Hash("中文"), "7be2d2d20c106eee0836c9bc2b939890a78e8fb3");
}

// The upper-case form takes the text as a C string, so "abc", a zero and "def" digest like "abc";
// the lower-case form digests the full length.
TEST(NSStringDigestTest, Md5StopsAtTheFirstZeroCharacterButMd5HashDoesNot)
{
    const QString withZero = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
    EXPECT_EQ(S::md5(withZero), S::md5("abc"));
    EXPECT_NE(S::md5Hash(withZero), S::md5Hash("abc"));
}

TEST(NSStringDigestTest, Md5WithDigitList)
{
    EXPECT_EQ(S::md5("abc", std::nullopt), S::md5("abc"));
    // The hex of MD5("abc") mapped through "zyx3456789abcdef" and upper-cased
    // (computed with python3 over openssl's digest).
    EXPECT_EQ(S::md5("abc", QStringLiteral("z,y,x")), "9ZZY5Z983CDX4FBZD6963F7DX8EY7F7X");
    // More than 16 characters: only the first 16 count.
    EXPECT_EQ(S::md5("abc", QStringLiteral("0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f,g,h")), S::md5("abc"));
}

TEST(NSStringTextTest, TrimAppendEmpty)
{
    EXPECT_EQ(S::trim(" \t a b \n"), "a b");
    EXPECT_EQ(S::AppendString("ab", "cd"), "abcd");
    EXPECT_TRUE(S::empty().isEmpty());
    // Empty but not null: QString tells the two apart.
    EXPECT_FALSE(S::empty().isNull());
}

TEST(NSStringUrlTest, UrlEncoded)
{
    const std::pair<QString, QString> cases[] = {
        {"a b&c", "a%20b%26c"},
        {"~-_.azAZ09", "~-_.azAZ09"},
        {"/", "%2F"},
        {"中", "%E4%B8%AD"},
        {"!#$%&'()*+,/:;=?@[]", "%21%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D"},
        {"\"\n", "%22%0A"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(S::urlEncoded(in), out) << in.toStdString();
}

TEST(NSStringUrlTest, AddingQueryDictionary)
{
    EXPECT_EQ(S::stringByAddingQueryDictionary("http://h/p", {{"x", "a=b"}}), "http://h/p?x=a%3Db");
    EXPECT_EQ(S::stringByAddingQueryDictionary("http://h/p?y=1", {{"x", "a=b"}}), "http://h/p?y=1&x=a%3Db");
    // The joining character is added even with nothing to join: ? when the text has none yet,
    // otherwise &, as the next line shows.
    EXPECT_EQ(S::stringByAddingQueryDictionary("p", {}), "p?");
    EXPECT_EQ(S::stringByAddingQueryDictionary("p?", {}), "p?&");
    // Values are encoded whole: "&" or "#" inside a value cannot start a new pair.
    EXPECT_EQ(S::stringByAddingQueryDictionary("p", {{"q", "1&admin=1#x"}, {"a", "中"}}),
              "p?a=%E4%B8%AD&q=1%26admin%3D1%23x");
    // Keys are encoded as well as values, and a space becomes %20, not a plus sign.
    EXPECT_EQ(S::stringByAddingURLEncodedQueryDictionary("p", {{"k y", "v w"}}), "p?k%20y=v%20w");
}

TEST(NSStringUrlTest, QueryDictionary)
{
    // Both & and ; separate pairs. The empty piece between && is skipped, and d=1=2 and e are
    // dropped because a pair needs exactly one equals sign.
    const QVariantMap pairs = S::queryDictionaryUsingEncoding("a=1;b=2&&c=%41&d=1=2&e");
    EXPECT_EQ(pairs, (QVariantMap{{"a", "1"}, {"b", "2"}, {"c", "A"}}));
    // A repeated key keeps its last value here; queryContentsUsingEncoding() keeps both.
    EXPECT_EQ(S::queryDictionaryUsingEncoding("a=1&a=2"), (QVariantMap{{"a", "2"}}));
    // A plus sign stays a plus and is not read as a space.
    EXPECT_EQ(S::queryDictionaryUsingEncoding("k=a+b%20%E4%B8%AD"), (QVariantMap{{"k", "a+b 中"}}));
    EXPECT_TRUE(S::queryDictionaryUsingEncoding("").isEmpty());
    EXPECT_EQ(S::queryDictionaryUsingEncoding("k=%E9", QStringConverter::Latin1), (QVariantMap{{"k", "é"}}));
}

TEST(NSStringUrlTest, InvalidEscapesKeepThePairRaw)
{
    // %E4%B8 is well-formed hex but an incomplete UTF-8 character, so it stays raw like the broken
    // escapes. One bad pair does not affect the others.
    const QVariantMap pairs = S::queryDictionaryUsingEncoding("a=%ZZ&b=%E4%B8&c=%&d=ok");
    EXPECT_EQ(pairs, (QVariantMap{{"a", "%ZZ"}, {"b", "%E4%B8"}, {"c", "%"}, {"d", "ok"}}));
}

TEST(NSStringUrlTest, QueryContents)
{
    // A key without an equals sign is kept with a null value, while c=1=2 is still dropped, which
    // leaves two keys.
    const QVariantMap contents = S::queryContentsUsingEncoding("a=1&a=2&b&c=1=2");
    ASSERT_EQ(contents.size(), 2);
    EXPECT_EQ(contents.value("a").toList(), (QVariantList{"1", "2"}));
    const QVariantList b = contents.value("b").toList();
    ASSERT_EQ(b.size(), 1);
    EXPECT_TRUE(b[0].isNull());
}

TEST(NSStringVersionTest, ComparesFirstPartsAsTextsThenSecondPartsAsNumbers)
{
    struct Case {
        const char* self;
        const char* other;
        int result;
    };
    // The text is split at a lower-case a. First parts compare as text, so 1.10 sorts before 1.9.
    // With equal first parts, a version without a second part ranks above one that has it;
    // otherwise the second parts compare as numbers, so a3 comes before a10. A second part that is
    // no number counts as 0, and a third part is ignored. A capital A does not split, so 2.1A3 is
    // compared whole with 2.1.
    const Case cases[] = {
        {"2.1", "2.1", 0},       {"2.1", "2.1a3", 1},   {"2.1a3", "2.1", -1},   {"2.1a3", "2.1a10", -1},
        {"2.1a10", "2.1a3", 1},  {"1.10", "1.9", -1},   {"1.9", "1.10", 1},     {"2.1a3a9", "2.1a3a1", 0},
        {"2.1ax", "2.1a0", 0},   {"", "", 0},           {"1.0", "1.0.1", -1},   {"2.1A3", "2.1a3", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S::versionStringCompare(c.self, c.other), c.result) << c.self << " vs " << c.other;
}

}  // namespace
