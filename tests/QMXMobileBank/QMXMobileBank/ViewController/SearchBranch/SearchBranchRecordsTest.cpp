// The branch search's records: the area tree, the list reply, the URL
// rewriting and the telephone rule.
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/DataObject/QMXSearchBranchDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKBranchAreaRequestModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/Model/VYKSearchBranchListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchBranch/QMXBranchDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Map/QMXMapViewController.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "kit/test/SettingsScope.h"
#include "tools/testbank/server/SearchServices.h"

#include <gtest/gtest.h>

namespace {

TEST(AreaTreeTest, CitiesStartWithAllCountiesAndKeepReplyOrder)
{
    // The parser is called directly on the bytes, so no request or shared model is involved.
    const auto tree = VYKBranchAreaRequestModel::parserData(QByteArray::fromStdString(testbank::SearchServices::areaReply()));
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].nameCNString, "广西");
    EXPECT_EQ(tree[0].idString, "45");
    const VYKAreaDO& nanning = tree[0].subAreas[0];
    EXPECT_EQ(nanning.idString, "4501");
    // The first entry is not a county of the reply but a row the parser puts in front, so the
    // reply's own counties start at index 1.
    ASSERT_EQ(nanning.subAreas.size(), 5u);
    EXPECT_EQ(nanning.subAreas[0].nameCNString, "全部区县");
    // Empty text and no value are kept apart: the added row has an empty English name and no id,
    // while the county after it has no English name at all.
    EXPECT_EQ(nanning.subAreas[0].nameENString, QString(""));
    EXPECT_FALSE(nanning.subAreas[0].idString);
    EXPECT_EQ(nanning.subAreas[1].nameCNString, "兴宁区");
    EXPECT_FALSE(nanning.subAreas[1].nameENString);
    const VYKAreaDO& guilin = tree[0].subAreas[2];
    // The added row does not depend on the reply having counties, so the county wheel always has
    // something to show for such a city.
    ASSERT_EQ(guilin.subAreas.size(), 1u) << "a city without List has only 全部区县";
}

TEST(AreaTreeTest, OddRepliesGiveSmallOrEmptyTrees)
{
    struct Row {
        const char* name;
        const char* reply;
        std::size_t provinces;
    };
    // A dataList that is a single object counts as a list of one. Entries that are not objects are
    // skipped, and a missing level gives an empty tree, not an error.
    const Row rows[] = {
        {"single object", R"({"result":{"dataList":{"PROV_ID":"1","PROV_NAME":"A"}}})", 1},
        {"not JSON", "<html/>", 0},
        {"no result", R"({"status":"1"})", 0},
        {"no dataList", R"({"result":{}})", 0},
        {"rows that are no objects", R"({"result":{"dataList":[1,"x",null]}})", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VYKBranchAreaRequestModel::parserData(row.reply).size(), row.provinces) << row.name;
}

TEST(SearchBranchReplyTest, RowsKeepTheCrossedKindsAndCoordinatesAsText)
{
    QMXSearchBranchDO reply;
    // The two kinds cross over: ATM_TYPE "2" is read into bankType and BRCH_TYPE "1" into
    // saveType. POS_X arrives as a number and POS_Y as text, to cover both forms.
    reply.initWithDict(QMXJSON::JSONValue(QStringLiteral(
        R"({"status":"1","message":"ok","result":{"page":{"totalCount":"12"},"dataList":
           {"BRCH_NAME":"N","ATM_TYPE":"2","BRCH_TYPE":"1","POS_X":108.366,"POS_Y":"22.8170","BRCH_TEL1":"1"}}})")));
    EXPECT_EQ(reply.strCode(), "1");
    // The total comes from the page data, converted from the text "12", and is independent of the
    // one row delivered.
    EXPECT_EQ(reply.totalNumber(), 12);
    ASSERT_EQ(reply.arrayOfResult().size(), 1);
    const QMXBranchDO b = reply.arrayOfResult()[0].value<QMXBranchDO>();
    EXPECT_EQ(b.bankType, "2");
    EXPECT_EQ(b.saveType, "1");
    EXPECT_EQ(b.posX, "108.366");
    // Text is taken over as it is: going through a number would have lost the last zero.
    EXPECT_EQ(b.posY, "22.8170");
    EXPECT_FALSE(b.bankAddress) << "a missing value stays none";

    QMXSearchBranchDO notJson;
    // A reply that is no JSON leaves an empty code and no rows, so a caller comparing the code
    // with "1" sees a failure.
    notJson.initWithDict(QMXJSON::JSONValue(QStringLiteral("busy")));
    EXPECT_TRUE(notJson.strCode().isEmpty());
    EXPECT_TRUE(notJson.arrayOfResult().isEmpty());
}

TEST(SearchBranchUrlTest, SetValueReplacesOnlyTheNamedPair)
{
    struct Row {
        const char* value;
        const char* key;
        const char* url;
        const char* expected;
    };
    // A key must match in full, so "page" leaves pageNo alone, and a missing key is not added. A
    // second question mark drops the whole query, and a URL without a query stays as it is. In the
    // new value & becomes %26 and = becomes %3D, so it cannot start another pair.
    const Row rows[] = {
        {"3", "pageNo", "https://h/a.do?x=1&pageNo=1&pageSize=10", "https://h/a.do?x=1&pageNo=3&pageSize=10"},
        {"3", "pageNo", "https://h/a.do?x=1", "https://h/a.do?x=1"},
        {"3", "page", "https://h/a.do?pageNo=1", "https://h/a.do?pageNo=1"},
        {"3", "pageNo", "https://h/a.do?pageNo=1?b=2", "https://h/a.do"},
        {"3", "pageNo", "https://h/a.do", "https://h/a.do"},
        {"a&b=c", "pageNo", "https://h/a.do?pageNo=1", "https://h/a.do?pageNo=a%26b%3Dc"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VYKSearchBranchListModel::setValue(row.value, row.key, row.url), row.expected) << row.url;
}

TEST(BranchDetailTest, OnlyDialableNumbersMakeATelephoneUrl)
{
    EXPECT_EQ(QMXBranchDetailViewController::telephoneURL(QStringLiteral("0771-5551001")), "tel://0771-5551001");
    EXPECT_EQ(QMXBranchDetailViewController::telephoneURL(QStringLiteral("+86771*1#")), "tel://+86771*1#");
    // A blank, a semicolon or letters rule a number out. "--" shows that permitted characters
    // alone are not enough.
    for (const char* bad : {"0771 5551001", "", "--", "123;evil", "tel://1"})
        EXPECT_FALSE(QMXBranchDetailViewController::telephoneURL(QString::fromUtf8(bad))) << bad;
    // A branch without a telephone number gives no URL either, so callers need just one check.
    EXPECT_FALSE(QMXBranchDetailViewController::telephoneURL(std::nullopt));
}

TEST(MapDirectionsTest, StartFromTheRecordEndWithSixDecimals)
{
    // Keeps the base address set below within this test.
    kit::test::SettingsScope settings;
    kit::core::Settings::shared().set("search.directionsBase", "https://maps.example/");
    // The start is given as text and passes unchanged, while the end is printed with six decimals:
    // 31.2 becomes 31.200000. The comma between the coordinates is encoded as %2C.
    EXPECT_EQ(QMXMapViewController::directionsURL({{"latitude", "22.8"}, {"longitude", "108.3"}}, {31.2, 121.5}),
              "https://maps.example/maps?saddr=22.8%2C108.3&daddr=31.200000%2C121.500000");
    // A start given as numbers is written without padding, 22.817 and not 22.817000. An end at 0,
    // 0 is a valid place and is not treated as missing.
    EXPECT_EQ(QMXMapViewController::directionsURL({{"latitude", 22.817}, {"longitude", 108.366}}, {0, 0}),
              "https://maps.example/maps?saddr=22.817%2C108.366&daddr=0.000000%2C0.000000");
}

}  // namespace
