/*
 * Checks the base classes of list requests and replies: how a reply reads its status, message and
 * row total from JSON, how a currency row is read, and what a plain request sends. Values of the
 * wrong kind fall back to an empty text or zero instead of failing.
 */
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXRequestListInfo.h"
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"

#include "QMXLibrary/Additions/QMXJSON.h"

#include <gtest/gtest.h>

namespace {

TEST(ResponseListDOTest, ReadsTheBaseKeysTextsStayingTexts)
{
    struct Case {
        const char* json;
        QString code;
        QString message;
        qint64 total;
    };
    // The total is read leniently: the text "12abc" gives its leading 12, while 1e300 does not fit
    // into 64 bits and gives 0.
    const Case cases[] = {
        {R"({"H_RSP_CODE":"1","H_RSP_MSG":"成功","TOT_NUM":"25"})", "1", "成功", 25},
        {R"({"H_RSP_CODE":1,"TOT_NUM":25})", "", "", 25},  // a number is no status text
        {R"({"H_RSP_CODE":"1","TOT_NUM":"12abc"})", "1", "", 12},
        {R"({"TOT_NUM":1e300})", "", "", 0},
        {R"({"other":"x"})", "", "", 0},
    };
    for (const Case& c : cases) {
        QMXResponseListDO r;
        r.initWithDict(QMXJSON::JSONValue(QString::fromUtf8(c.json)));
        EXPECT_EQ(r.strCode(), c.code) << c.json;
        EXPECT_EQ(r.strMassage(), c.message) << c.json;
        EXPECT_EQ(r.totalNumber(), c.total) << c.json;
    }
    QMXResponseListDO none;
    none.initWithDict(QVariant());
    EXPECT_EQ(none.strCode(), "");
    EXPECT_EQ(QMXResponseListDO::dataType(), "json");
}

TEST(ResponseListDOTest, ReadsAForeignCurrencyRow)
{
    auto row = QMXResponseListDO::initWithDictForeign({{"desc1", "美元"}, {"desc2", "USD"}, {"ccyRate", "7.1234"}});
    EXPECT_EQ(row.desc1(), "美元");
    EXPECT_EQ(row.desc2(), "USD");
    EXPECT_EQ(row.ccyRate(), "7.1234");
    auto odd = QMXResponseListDO::initWithDictForeign({{"desc1", 5}});
    EXPECT_EQ(odd.desc1(), "");
    EXPECT_EQ(odd.ccyRate(), "");
    // The row must survive a trip through QVariant by value.
    QVariant held = QVariant::fromValue(row);
    EXPECT_EQ(held.value<QMXResponseListDO>().desc2(), "USD");
}

TEST(RequestListInfoTest, TheBaseSendsAnEmptyObject)
{
    QMXRequestListInfo info;
    EXPECT_EQ(info.pageNO(), 1);
    EXPECT_EQ(info.pageSize(), 10);
    ASSERT_TRUE(info.toJson());
    // simplified() folds line breaks and indentation into single spaces, so the check does not
    // depend on how the empty object is laid out.
    EXPECT_EQ(info.toJson()->simplified(), "{ }");
}

}  // namespace
