/*
 * Fills the fields of a shop from one table that pairs each member with its reply key. The default
 * constructor and the row reader both walk this table, so a field left out of it would stay none
 * in either case.
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/Shop/BankShopDO.h"

#include <iterator>

namespace {

using Field = std::optional<QString> BankShopDO::*;

struct Key {
    Field field;
    const char* key;
};

// The reply keys, crossed where the interface crosses them.
const Key kKeys[] = {
    {&BankShopDO::strId, "SHOP_ID"},           {&BankShopDO::strCode, "SHOP_CODE"},
    {&BankShopDO::strName, "SHOP_NAME"},       {&BankShopDO::strAddress, "SHOP_ADDR"},
    {&BankShopDO::strShopPhone, "SHOP_PHONE"}, {&BankShopDO::strNearBuild, "NEAR_BUILD"},
    {&BankShopDO::strBussType, "BUSI_TYPE"},   {&BankShopDO::strBusiness, "SPECIAL_PRO"},
    {&BankShopDO::strSpecial, "SPEC_FLAG"},    {&BankShopDO::strFlag, "SPEC_FLAG"},
    {&BankShopDO::strShopImg, "SHOP_IMG"},     {&BankShopDO::strShopType, "SHOP_TYPE"},
    {&BankShopDO::strDiscount, "DIS_COUNT"},   {&BankShopDO::strTopDiscount, "TOP_DIS_COUNT"},
    {&BankShopDO::strStartDate, "STAR_DATE"},  {&BankShopDO::strEndDate, "END_DATE"},
    {&BankShopDO::strLongitude, "SHOP_LATITUDE"}, {&BankShopDO::strLatitude, "SHOP_LONGITUDE"},
    {&BankShopDO::strProvince, "PROV_CODE"},   {&BankShopDO::strCity, "CITY_CODE"},
    {&BankShopDO::strDistrict, "DIST_CODE"},   {&BankShopDO::strDistance, "SHOP_DISTANCE"},
    {&BankShopDO::strMemo1, "MEMO1"},          {&BankShopDO::strMemo2, "MEMO2"},
};

}  // namespace

BankShopDO::BankShopDO()
{
    // Gives every listed field an empty text first; the one exception is then set back to none.
    for (const Key& k : kKeys)
        this->*k.field = QString();
    strTopDiscount.reset();
}

BankShopDO BankShopDO::initWithDict(const QVariantMap& row)
{
    // Starts with all fields none, unlike the default constructor, so that absent keys stay
    // distinguishable from empty values.
    BankShopDO shop{Unset{}};
    for (const Key& k : kKeys) {
        const auto it = row.constFind(QString::fromLatin1(k.key));
        if (it == row.constEnd())
            continue;
        // A number stands for its text; anything else that is no text is empty.
        const bool plain = it->typeId() == QMetaType::QString || it->typeId() == QMetaType::LongLong
            || it->typeId() == QMetaType::Double;
        // A present key always sets its field: a long long 12 gives "12", while a null or a list
        // gives an empty text.
        shop.*k.field = plain ? it->toString() : QString();
    }
    return shop;
}
