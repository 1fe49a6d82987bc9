#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>

// A shop of the upper-case merchant interface. Its coordinates travel
// crossed: the longitude under "SHOP_LATITUDE", the latitude under
// "SHOP_LONGITUDE"; "SPEC_FLAG" fills both `strSpecial` and `strFlag`.
class BankShopDO {
public:
    // Every field an empty text but `strTopDiscount`, which stays none.
    BankShopDO();
    // Only the row's keys: an absent key leaves its field none.
    static BankShopDO initWithDict(const QVariantMap& row);

    std::optional<QString> strId, strCode, strName, strAddress, strShopPhone, strNearBuild, strBussType, strBusiness,
        strSpecial, strFlag, strShopImg, strShopType, strDiscount, strTopDiscount, strStartDate, strEndDate,
        strLongitude, strLatitude, strProvince, strCity, strDistrict, strDistance, strMemo1, strMemo2;

private:
    struct Unset {};
    explicit BankShopDO(Unset) {}
};

Q_DECLARE_METATYPE(BankShopDO)
