// The upper-case shop records and query bodies, crossed keys kept.
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/BankShopDO.h"
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/QueryNearShopDO.h"
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/QueryNearShopInfo.h"
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/SearchShopDO.h"
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/SearchShopInfo.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

namespace {

// Checks how shop data passes between the bank's dictionaries and the app's objects, in both
// directions. BankShopDO::initWithDict() turns one row into a record, the two Info objects turn
// their fields into a request body with dictionary(), and the two list objects turn a reply into
// an array of BankShopDO values. The region body also takes codes from the shared settings, so
// that test holds a SettingsScope while it runs.
TEST(BankShopDOTest, FreshRecordIsEmptyButTheTopDiscount)
{
    const BankShopDO shop;
    EXPECT_EQ(shop.strName, QString());
    EXPECT_EQ(shop.strMemo2, QString());
    EXPECT_FALSE(shop.strTopDiscount);
}

TEST(BankShopDOTest, RowsFillOnlyTheirKeysWithCoordinatesCrossed)
{
    const BankShopDO only = BankShopDO::initWithDict({{"SHOP_NAME", "老友粉"}});
    EXPECT_EQ(only.strName, "老友粉");
    // A key missing from the row leaves its field unset, while the default-constructed record
    // above has strName equal to an empty string. Code that tests a field for presence therefore
    // sees a difference between the two ways of making a record.
    EXPECT_FALSE(only.strId) << "unset, not empty";
    EXPECT_FALSE(only.strAddress);

    const BankShopDO shop =
        BankShopDO::initWithDict({{"SHOP_LATITUDE", "108.3"}, {"SHOP_LONGITUDE", "22.8"}, {"SPEC_FLAG", "Y"}});
    EXPECT_EQ(shop.strLongitude, "108.3");
    EXPECT_EQ(shop.strLatitude, "22.8");
    // One key feeds two fields: SPEC_FLAG lands in both strSpecial and strFlag.
    EXPECT_EQ(shop.strSpecial, "Y");
    EXPECT_EQ(shop.strFlag, "Y");
}

TEST(ShopQueryBodiesTest, RegionBodyHoldsElevenEntriesWithTheConfiguredCodes)
{
    kit::test::SettingsScope settings;
    SearchShopInfo info;
    info.setPageNO(1);
    info.setPageSize(10);
    const QVariantMap body = info.dictionary();
    // Page number and size were the only fields set, yet the body has its full set of keys.
    // SORT_FIELD below goes out as an empty string instead of being dropped.
    EXPECT_EQ(body.size(), 11);
    EXPECT_EQ(body.value("CITY_CODE").toString(), kit::core::Settings::shared().string("search.shopCityCode"));
    EXPECT_EQ(body.value("CITY_CODE").toString().size(), 6);
    EXPECT_EQ(body.value("COUNTY_CODE").toString(), kit::core::Settings::shared().string("search.shopCountyCode"));
    EXPECT_EQ(body.value("PAGE_NO").toString(), "1");
    EXPECT_EQ(body.value("PAGE_SIZE").toString(), "10");
    EXPECT_EQ(body.value("SORT_FIELD").toString(), "");
}

TEST(ShopQueryBodiesTest, NearBodySendsTheLatitudeUnderLongitude)
{
    QueryNearShopInfo info;
    info.strShopLatitude = "22.8";
    info.strShopLongitude = "108.3";
    const QVariantMap body = info.dictionary();
    EXPECT_EQ(body.size(), 8);
    EXPECT_EQ(body.value("SHOP_LONGITUDE").toString(), "22.8");
    EXPECT_EQ(body.value("SHOP_LATITUDE").toString(), "108.3");
    EXPECT_EQ(body.value("DIST_VALUE").toString(), "");
}

TEST(ShopListRepliesTest, EachReadsItsOwnListKey)
{
    // One reply carries both lists with different lengths, two under rows and one under LIST, so
    // an object reading the other's key fails on the size already.
    const QVariantMap reply{{"H_RSP_CODE", "1"},
                            {"TOT_NUM", "2"},
                            {"rows", QVariantList{QVariantMap{{"SHOP_NAME", "A"}}, QVariantMap{{"SHOP_NAME", "B"}}}},
                            {"LIST", QVariantList{QVariantMap{{"SHOP_NAME", "C"}}}}};
    SearchShopDO region;
    region.initWithDict(reply);
    EXPECT_EQ(region.strCode(), "1");
    EXPECT_EQ(region.totalNumber(), 2);
    ASSERT_EQ(region.arrayOfResult().size(), 2);
    EXPECT_EQ(region.arrayOfResult()[1].value<BankShopDO>().strName, "B");
    QueryNearShopDO near;
    near.initWithDict(reply);
    ASSERT_EQ(near.arrayOfResult().size(), 1);
    EXPECT_EQ(near.arrayOfResult()[0].value<BankShopDO>().strName, "C");
    SearchShopDO none;
    // A reply without the list key gives an empty result, not a failure.
    none.initWithDict(QVariantMap{{"H_RSP_CODE", "1"}});
    EXPECT_TRUE(none.arrayOfResult().isEmpty());
}

}  // namespace
