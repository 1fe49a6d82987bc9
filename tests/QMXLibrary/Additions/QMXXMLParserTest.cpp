/*
 * Checks how XML text becomes nested QVariantMaps, in which attributes and child elements are
 * stored under their names and the element's own name, type and text under the kXMLEntity keys.
 * Most tests go through XMLValue by the xml() helper; the others build a QMXXMLParser directly,
 * where parse() has to run before rootObject() is read. The later tests cover entity handling, the
 * element limit and documents larger than libxml2's default limits, and require large documents to
 * follow the same entity rules as small ones.
 */
#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXLibrary/Additions/QMXXMLParser.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed parse shows up here as an empty map, since toMap() on an invalid QVariant gives one;
// lookups in it then give invalid values rather than stopping the test.
QVariantMap xml(const char* text)
{
    return QMXXMLAdditions::XMLValue(QString::fromUtf8(text)).toMap();
}

TEST(QMXXMLParserTest, RepeatedNamesBecomeAListInDocumentOrder)
{
    QVariantMap root = xml("<r><item>1</item><item>2</item></r>");
    QVariantList items = root.value("item").toList();
    // Has to stop the test on a mismatch, as the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value(kXMLEntityValue).toString(), "1");
    EXPECT_EQ(items[1].toMap().value(kXMLEntityValue).toString(), "2");
    EXPECT_EQ(root.value(kXMLEntityName).toString(), "r");
    EXPECT_EQ(root.value(kXMLEntityType).toString(), kCommonXMLType_Unknown);
}

TEST(QMXXMLParserTest, WithoutTheDuplicatesFlagTheLastChildWins)
{
    // Built from the text alone, the parser keeps one value per name, so the second item replaces
    // the first; XMLValue gives a list for the same document.
    QMXXMLParser parser("<r><item>1</item><item>2</item></r>");
    EXPECT_TRUE(parser.parse());
    QVariantMap root = parser.rootObject().toMap();
    EXPECT_EQ(root.value("item").toMap().value(kXMLEntityValue).toString(), "2");
}

TEST(QMXXMLParserTest, TypedValues)
{
    // The type attribute picks the conversion. Integers that cannot be read or do not fit in 64
    // bits become 0, while a datetime that cannot be read keeps its text.
    QVariantMap root = xml(R"(<r><a type="integer">42</a><b type="integer">abc</b>)"
                           R"(<c type="integer">99999999999</c><d type="integer">99999999999999999999</d>)"
                           R"(<e type="datetime">2025-03-01T10:00:00Z</e><f type="datetime">not a date</f>)"
                           R"(<g type="datetime">2025-03-01T10:00:00GMT+08:00</g></r>)");
    auto value = [&](const char* k) { return root.value(k).toMap().value(kXMLEntityValue); };
    EXPECT_EQ(value("a").toLongLong(), 42);
    // The check above would pass for the text "42" as well, since toLongLong() converts strings;
    // this one shows that a number is stored.
    EXPECT_EQ(value("a").typeId(), QMetaType::LongLong);
    EXPECT_EQ(value("b").toLongLong(), 0);
    EXPECT_EQ(value("c").toLongLong(), 99999999999LL);  // 64-bit
    // The largest signed 64-bit value is about 9.22e18, and this text is about 1e20.
    EXPECT_EQ(value("d").toLongLong(), 0);              // overflow
    EXPECT_EQ(value("e").toDateTime(), QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(value("f").toString(), "not a date");
    // 10:00 at GMT+08:00 is 02:00 UTC.
    EXPECT_EQ(value("g").toDateTime(), QDateTime(QDate(2025, 3, 1), QTime(2, 0), Qt::UTC));
}

TEST(QMXXMLParserTest, ArrayNodesKeepChildrenInOrder)
{
    QVariantMap root = xml(R"(<r type="array"><x>1</x><y>2</y></r>)");
    // With type="array" the children go into a list instead of under their names, so each must be
    // told apart by its kXMLEntityName and root has no "x" key.
    QVariantList children = QMXXMLAdditions::objectForXMLNode(root).toList();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0].toMap().value(kXMLEntityName).toString(), "x");
    EXPECT_EQ(children[1].toMap().value(kXMLEntityName).toString(), "y");
    EXPECT_FALSE(root.contains("x"));
}

TEST(QMXXMLParserTest, OtherTypesKeepNoChildren)
{
    QVariantMap root = xml(R"(<r type="string">t<x>1</x>u</r>)");
    EXPECT_FALSE(root.contains("x"));
    // The child is dropped together with its text "1", but the text on both sides of it is joined:
    // "t" + "u".
    EXPECT_EQ(root.value(kXMLEntityValue).toString(), "tu");
}

TEST(QMXXMLParserTest, AttributeAndChildOfOneNameShareTheKey)
{
    QVariantMap root = xml(R"(<r name="attr"><name>child</name></r>)");
    // Neither value replaces the other: the key turns into a list with the attribute first, as a
    // plain string, and then the child, as a map.
    QVariantList both = root.value("name").toList();
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].toString(), "attr");
    EXPECT_EQ(both[1].toMap().value(kXMLEntityValue).toString(), "child");
}

TEST(QMXXMLParserTest, TextPiecesAppendWithWhiteSpaceAndEntities)
{
    QVariantMap root = xml("<r> a &amp; <![CDATA[<b>]]> c </r>");
    EXPECT_EQ(root.value(kXMLEntityValue).toString(), " a & <b> c ");
    // An element without text has no value key at all, so callers can tell it by contains() and
    // not by comparing with an empty string.
    EXPECT_FALSE(xml("<r><e/></r>").value("e").toMap().contains(kXMLEntityValue));
}

TEST(QMXXMLParserTest, AttributeValuesHaveTheirReferencesResolved)
{
    QVariantMap root = xml(R"(<r a="x &amp; y" b="&#38;&lt;&gt;&quot;&apos;" c="&amp;#38;" d="&#x41;"/>)");
    EXPECT_EQ(root.value("a").toString(), "x & y");
    EXPECT_EQ(root.value("b").toString(), "&<>\"'");
    // References are resolved exactly once: &amp;#38; becomes &#38; and stops there. A second pass
    // would turn it into a single &.
    EXPECT_EQ(root.value("c").toString(), "&#38;");
    EXPECT_EQ(root.value("d").toString(), "A");
}

TEST(QMXXMLParserTest, ArrayForKey)
{
    // Covers the three shapes a key can have: absent gives an empty list, a lone child is wrapped
    // in a list of one, and repeated children come back as the list they already are.
    QVariantMap root = xml("<r><one>1</one><two>a</two><two>b</two></r>");
    EXPECT_TRUE(QMXXMLAdditions::arrayForKey(root, "missing").isEmpty());
    EXPECT_EQ(QMXXMLAdditions::arrayForKey(root, "one").size(), 1);
    EXPECT_EQ(QMXXMLAdditions::arrayForKey(root, "two").size(), 2);
}

TEST(QMXXMLParserTest, MalformedTextsGiveNoRoot)
{
    for (const char* bad : {"", "<r>", "<r><a></r>", "not xml", "<r></r2>"})
        EXPECT_FALSE(QMXXMLAdditions::XMLValue(QString::fromUtf8(bad)).isValid()) << bad;
    // The root ended before the error: it stands.
    EXPECT_TRUE(QMXXMLAdditions::XMLValue("<r>1</r><junk").isValid());
}

TEST(QMXXMLParserTest, NoExternalEntitiesAndNoEntityExpansion)
{
    QTemporaryDir dir;
    QString secretPath = dir.filePath("secret.txt");
    QFile f(secretPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SECRET");
    // Closing flushes the text to disk, so the file really holds SECRET when the parser runs;
    // otherwise the check below would prove nothing.
    f.close();
    QString doc = QString("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://%1\">"
                          "<!ENTITY y \"inner\">]><r>&x;&y;</r>")
                      .arg(secretPath);
    QVariant root = QMXXMLAdditions::XMLValue(doc);
    // Refusing the document and reading it without the file's content are both accepted, so the
    // value is checked just when there is a root.
    if (root.isValid()) {
        EXPECT_FALSE(root.toMap().value(kXMLEntityValue).toString().contains("SECRET"));
    }

    // Fully expanded, c is 10 * 10 * 10 = 1000 characters and the eight references make 8000, far
    // over the bound of 100 below.
    QString laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                     "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                     "<r>&c;&c;&c;&c;&c;&c;&c;&c;</r>";
    QVariant bomb = QMXXMLAdditions::XMLValue(laughs);
    if (bomb.isValid()) {
        EXPECT_LT(bomb.toMap().value(kXMLEntityValue).toString().size(), 100);
    }
}

TEST(QMXXMLParserTest, ValueTests)
{
    EXPECT_TRUE(QMXIsStringWithAnyText(QString("a")));
    EXPECT_FALSE(QMXIsStringWithAnyText(QString("")));
    EXPECT_FALSE(QMXIsStringWithAnyText(qint64(1)));
    EXPECT_TRUE(QMXIsArrayWithItems(QVariantList{1}));
    EXPECT_FALSE(QMXIsArrayWithItems(QVariantList{}));
}

}  // namespace

namespace {

TEST(QMXXMLParserLimitsTest, TooManyElementsAreRefused)
{
    QByteArray many = "<r>";
    many.reserve(QMXXMLParser::kMaxElements * 4 + 16);
    // These kMaxElements children plus the root make kMaxElements + 1 elements.
    for (qsizetype i = 0; i < QMXXMLParser::kMaxElements; ++i)
        many += "<a/>";
    many += "</r>";  // one more element than allowed, with the root
    QMXXMLParser parser(many);
    EXPECT_FALSE(parser.parse());
    EXPECT_FALSE(parser.rootObject().isValid());

    QByteArray fits = "<r>";
    for (qsizetype i = 0; i < 1000; ++i)
        fits += "<a/>";
    fits += "</r>";
    QMXXMLParser small(fits);
    EXPECT_TRUE(small.parse());
}

}  // namespace

namespace {

// Past libxml2's 10,000,000-byte lookup limit, well inside the input cap.
constexpr qsizetype kPastLookupLimit = 12 * 1000 * 1000;

TEST(QMXXMLParserLimitsTest, RepliesPastTenMillionBytesAreRead)
{
    QByteArray rows = "<r type=\"array\">";
    // Each row is 64 bytes and two elements. Growing from 16 bytes to at least 12,000,000 takes
    // 187,500 rows, or 375,001 elements with the root, so kMaxElements cannot go below that
    // without failing this test.
    const QByteArray row = "<row><name>0123456789012345678901234567890123456789</name></row>";
    while (rows.size() < kPastLookupLimit)
        rows += row;
    rows += "</r>";
    QMXXMLParser list(rows);
    EXPECT_TRUE(list.parse());
    // 20 is the 16 bytes of the opening tag plus the 4 of the closing one; change it together with
    // either tag.
    const qsizetype expected = (rows.size() - 20) / row.size();
    EXPECT_EQ(list.rootObject().toMap().value(kXMLArray).toList().size(), expected);

    // One text node of that size.
    QByteArray text = "<r><a>" + QByteArray(kPastLookupLimit, 'x') + "</a></r>";
    QMXXMLParser one(text);
    EXPECT_TRUE(one.parse());
    // The exact length shows that no piece of the long text was lost or overwrote another.
    EXPECT_EQ(one.rootObject().toMap().value("a").toMap().value(kXMLEntityValue).toString().size(), kPastLookupLimit);
}

// Reading a large reply must not open the door to entities: the same
// documents give the same outcome whether or not they are large.
TEST(QMXXMLParserLimitsTest, LargeRepliesKeepTheEntityRules)
{
    QTemporaryDir dir;
    const QString secretPath = dir.filePath("secret.txt");
    QFile f(secretPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SECRET");
    f.close();
    // The padding sits in its own element, so its spaces do not enter the root's text and the
    // small and large results can be compared directly.
    const QByteArray pad = "<pad>" + QByteArray(kPastLookupLimit, ' ') + "</pad>";
    struct Case {
        const char* name;
        QByteArray doctype;
        QByteArray body;
    };
    const Case cases[] = {
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secretPath.toUtf8() + "\">]>", "&x;"},
        {"external subset", "<!DOCTYPE r SYSTEM \"file://" + secretPath.toUtf8() + "\">", "t"},
        {"declared entity", "<!DOCTYPE r [<!ENTITY y \"inner\">]>", "&y;"},
        {"entity expansion",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>",
         "&d;&d;&d;&d;&d;&d;&d;&d;"},
        {"predefined entity", "", "&amp;&lt;"},
    };
    for (const auto& c : cases) {
        QVariant results[2];
        bool parsed[2];
        // Index 0 is the plain document and index 1 the same one with the padding. If parsing
        // leaves no root, the lookup gives an invalid value, which still compares equal when both
        // runs fail alike.
        for (int large = 0; large < 2; ++large) {
            QMXXMLParser parser("<?xml version=\"1.0\"?>" + c.doctype + "<r>" + c.body
                                + (large ? pad : QByteArray()) + "</r>");
            parsed[large] = parser.parse();
            results[large] = parser.rootObject().toMap().value(kXMLEntityValue);
        }
        EXPECT_EQ(parsed[0], parsed[1]) << c.name;
        EXPECT_EQ(results[0], results[1]) << c.name;
        // Looking at the large result is enough, since the small one was just required to equal
        // it.
        const QString value = results[1].toString();
        EXPECT_FALSE(value.contains("SECRET")) << c.name;
        EXPECT_FALSE(value.contains("inner")) << c.name;
        EXPECT_LT(value.size(), 100) << c.name;
    }
}

}  // namespace
