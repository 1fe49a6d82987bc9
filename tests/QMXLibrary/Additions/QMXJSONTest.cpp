/*
 * Checks how QMXJSON turns JSON into QVariants and back. A table of texts goes through JSONValue,
 * by its QString or its QByteArray overload, and is judged by the resulting type alone; separate
 * tests then look at the values inside, at a round trip through JSONRepresentation and at what
 * that refuses to write. The two overloads do not accept the same texts, so a row holds just for
 * the overload it selects.
 */
#include "QMXLibrary/Additions/QMXJSON.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ReadCase {
    const char* name;
    const char* text;
    bool asBytes;
    QMetaType::Type type;  // UnknownType: none
};

class QMXJSONReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(QMXJSONReadTest, ReadsOrGivesNone)
{
    const auto& c = GetParam();
    QByteArray raw(c.text);
    // Malformed bytes have to take the QByteArray route: fromUtf8 would replace \xff with U+FFFD,
    // and the reader would then be given well-formed text.
    QVariant v = c.asBytes ? QMXJSON::JSONValue(raw) : QMXJSON::JSONValue(QString::fromUtf8(raw));
    if (c.type == QMetaType::UnknownType)
        EXPECT_FALSE(v.isValid()) << c.name;
    else
        EXPECT_EQ(v.typeId(), c.type) << c.name;
}

// Some rows differ in one thing: [1,2,3] gives nothing as a QString while ["a:b"], which holds a
// colon, gives a list; the bare text "a:b" is refused as a QString but read from bytes. The HTML
// page has a colon too, so a colon alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Texts, QMXJSONReadTest,
    ::testing::Values(ReadCase{"empty object has no colon", "{}", false, QMetaType::UnknownType},
                      ReadCase{"object", R"({"a":1})", false, QMetaType::QVariantMap},
                      ReadCase{"list of numbers", "[1,2,3]", false, QMetaType::UnknownType},
                      ReadCase{"list with a colon", R"(["a:b"])", false, QMetaType::QVariantList},
                      ReadCase{"bare text in a text", R"("a:b")", false, QMetaType::UnknownType},
                      ReadCase{"bare text in bytes", R"("a:b")", true, QMetaType::QString},
                      ReadCase{"two bare values in bytes", R"("a:b", 1)", true, QMetaType::UnknownType},
                      ReadCase{"bytes object", R"({"a":[1,2]})", true, QMetaType::QVariantMap},
                      ReadCase{"empty", "", false, QMetaType::UnknownType},
                      ReadCase{"truncated", R"({"a":)", false, QMetaType::UnknownType},
                      ReadCase{"trailing garbage", R"({"a":1}x)", false, QMetaType::UnknownType},
                      ReadCase{"invalid UTF-8", "{\"a\":\"\xff\"}", true, QMetaType::UnknownType},
                      ReadCase{"html error page", "<html>error: 500</html>", false, QMetaType::UnknownType}));

TEST(QMXJSONTest, TextsAndNumbersStayApart)
{
    QVariantMap m = QMXJSON::JSONValue(QString(R"({"s":"1","n":1,"d":1.5,"b":true,"z":null,"big":9007199254740993})"))
                        .toMap();
    EXPECT_EQ(m.value("s").typeId(), QMetaType::QString);
    EXPECT_EQ(m.value("n").typeId(), QMetaType::LongLong);
    EXPECT_EQ(m.value("d").typeId(), QMetaType::Double);
    EXPECT_EQ(m.value("b").typeId(), QMetaType::Bool);
    EXPECT_TRUE(QMXJSON::isNull(m.value("z")));
    // 2^53 + 1 has no exact double: read by way of one it would come out as 9007199254740992, so
    // integers must stay 64-bit throughout.
    EXPECT_EQ(m.value("big").toLongLong(), 9007199254740993LL);
}

TEST(QMXJSONTest, ChineseTextsReadFromTextAndBytes)
{
    const char* json = R"({"message":"服务器异常"})";
    EXPECT_EQ(QMXJSON::JSONValue(QString::fromUtf8(json)).toMap().value("message").toString(), "服务器异常");
    EXPECT_EQ(QMXJSON::JSONValue(QByteArray(json)).toMap().value("message").toString(), "服务器异常");
}

TEST(QMXJSONTest, RepresentationRoundTrips)
{
    QVariantMap m{{"status", QString("1")}, {"n", qint64(2)}, {"list", QVariantList{QString("中"), 1.5, true}},
                  {"null", QVariant::fromValue(nullptr)}};
    auto text = QMXJSON::JSONRepresentation(m);
    // Stops the test here on failure, because text is dereferenced below.
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains('\n'));  // pretty-printed
    EXPECT_EQ(QMXJSON::JSONValue(*text).toMap(), m);
}

TEST(QMXJSONTest, RepresentationRefusesWhatJsonCannotHold)
{
    EXPECT_FALSE(QMXJSON::JSONRepresentation(QVariantMap{{"d", QDateTime::currentDateTimeUtc()}}));
    EXPECT_FALSE(QMXJSON::JSONRepresentation(QVariantMap{{"b", QByteArray("x")}}));
    EXPECT_FALSE(QMXJSON::JSONRepresentation(QVariantList{std::numeric_limits<double>::infinity()}));
    EXPECT_FALSE(QMXJSON::JSONRepresentation(QVariantList{std::nan("")}));
    EXPECT_FALSE(QMXJSON::JSONRepresentation(QString("top-level text")));
    EXPECT_FALSE(QMXJSON::JSONRepresentation(QVariant()));
    // An empty container is still a valid top level, unlike the bare string and the invalid
    // QVariant above.
    EXPECT_TRUE(QMXJSON::JSONRepresentation(QVariantList{}));
}

}  // namespace
