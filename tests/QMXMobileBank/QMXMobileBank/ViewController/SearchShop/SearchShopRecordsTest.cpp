// The merchant search's XML records: the area list and the merchant reply.
#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXSearchShopDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/DataObject/QMXShopDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/SearchShop/Model/VYKShopAreaRequestModel.h"
#include "tools/testbank/server/SearchServices.h"

#include <gtest/gtest.h>

namespace {

TEST(ShopAreaListTest, AreasStartTheirSubAreasWithAllDistricts)
{
    const auto areas = VYKShopAreaRequestModel::parserData(QByteArray::fromStdString(testbank::SearchServices::shopAreaReply()));
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[0].nameCNString, "南宁市");
    EXPECT_EQ(areas[0].idString, "NN");
    EXPECT_EQ(areas[0].nameENString, "Nanning");
    // Three entries are the leading 全部区县 plus two districts from the reply.
    ASSERT_EQ(areas[0].subAreas.size(), 3u);
    EXPECT_EQ(areas[0].subAreas[0].nameCNString, "全部区县");
    EXPECT_EQ(areas[0].subAreas[0].nameENString, "");
    // The id is absent, not empty, which tells the whole-city entry apart from a real district.
    EXPECT_FALSE(areas[0].subAreas[0].idString);
    EXPECT_EQ(areas[1].subAreas.size(), 2u) << "a single secArea is a list of one";
    EXPECT_EQ(areas[1].subAreas[1].idString, "Chengzhong") << "a sub-area's id is its English name";
    EXPECT_EQ(areas[2].subAreas.size(), 1u) << "no secAreaList: only 全部区县";
}

TEST(ShopAreaListTest, RepliesThatAreNoListGiveNoAreas)
{
    // Covers empty text, HTML, an empty list, JSON and a doctype with an external entity. The
    // parser must answer each with an empty vector, and the streamed reply names the input that
    // failed.
    for (const char* reply : {"", "<html><body>busy</body></html>", "<r><fstAreaList/></r>", "{\"a\":1}",
                              "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>"})
        EXPECT_TRUE(VYKShopAreaRequestModel::parserData(reply).empty()) << reply;
}

QMXSearchShopDO replyOf(const char* xml)
{
    // Runs the text through the same two steps for each case, XML to a value and the value into
    // the record, so malformed text shows up as unset fields and not as an error.
    QMXSearchShopDO reply;
    reply.initWithDict(QMXXMLAdditions::XMLValue(QString::fromUtf8(xml)));
    return reply;
}

TEST(SearchShopReplyTest, ASingleBusinessIsOneRowWithItsFields)
{
    const auto reply = replyOf(
        "<r><status>1</status><message>ok</message><totalCount>15</totalCount><businessList><business>"
        "<shopName>老友粉</shopName><address>民族大道1号</address><businessType>2</businessType>"
        "<posX>100.5</posX><posY>20.25</posY><imgUrl></imgUrl></business></businessList></r>");
    EXPECT_EQ(reply.strCode(), "1");
    EXPECT_EQ(reply.strMassage(), "ok");
    // The total is the server's totalCount, not a count of rows: here it is 15 with one business
    // in the list.
    EXPECT_EQ(reply.totalNumber(), 15);
    ASSERT_EQ(reply.arrayOfResult().size(), 1);
    // Rows are held as variants, and value() gives a default-constructed record on a type
    // mismatch, so the field checks below also prove the stored type.
    const QMXShopDO shop = reply.arrayOfResult()[0].value<QMXShopDO>();
    EXPECT_EQ(shop.shopName, "老友粉");
    EXPECT_EQ(shop.shopAddress, "民族大道1号");
    EXPECT_EQ(shop.shopType, "2");
    EXPECT_EQ(shop.posX, "100.5");
    // An element without text gives an empty string, while a missing element leaves the optional
    // unset. Code that reads these fields has to handle both.
    EXPECT_EQ(shop.imgUrl, "") << "present without text";
    EXPECT_FALSE(shop.phone) << "absent stays none";
    EXPECT_FALSE(shop.shopId) << "no element sets it";
}

TEST(SearchShopReplyTest, MissingPartsGiveNoRowsAndNoTotal)
{
    const auto noList = replyOf("<r><status>1</status></r>");
    EXPECT_TRUE(noList.arrayOfResult().isEmpty());
    EXPECT_EQ(noList.totalNumber(), 0);
    EXPECT_TRUE(replyOf("<r><businessList/></r>").arrayOfResult().isEmpty());
    EXPECT_TRUE(replyOf("not xml").strCode().isEmpty());
    // Text that is not a number counts as 0 and does not fail the reply.
    EXPECT_EQ(replyOf("<r><totalCount>many</totalCount></r>").totalNumber(), 0);
}

TEST(SearchShopReplyTest, TheFixturePagesItsMerchants)
{
    // Asks for page 1 with 10 rows around a position. A full page with a total above 10 means that
    // a second page exists, which the load-more test on the screen depends on.
    const auto first = replyOf(
        testbank::SearchServices::shopReply("1", "10", "1", "108.366", "22.817", "3000", "", "").c_str());
    EXPECT_EQ(first.strCode(), "1");
    EXPECT_EQ(first.arrayOfResult().size(), 10);
    EXPECT_GT(first.totalNumber(), 10);
    const QMXShopDO nearest = first.arrayOfResult()[0].value<QMXShopDO>();
    EXPECT_TRUE(nearest.distance && !nearest.distance->isEmpty());
    // Position and range are left empty and the area LZ is given instead. With no point to measure
    // from, the single match carries no distance.
    const auto area = replyOf(testbank::SearchServices::shopReply("1", "10", "1", "", "", "", "LZ", "").c_str());
    ASSERT_EQ(area.arrayOfResult().size(), 1);
    EXPECT_FALSE(area.arrayOfResult()[0].value<QMXShopDO>().distance);
}

}  // namespace
