#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class MenuDO;
using MenuList = std::vector<std::shared_ptr<MenuDO>>;

// One entry the server defines for the client's menus: a menu of the menu
// reply or an advert of the banner reply. The menu list is flat (each entry
// names its parent); lists of the menu model share records, so a record is
// held by shared pointer. A text that the reply did not carry is absent
// (none), never "".
class MenuDO {
public:
    MenuDO() = default;
    // The editor's records derive from it.
    virtual ~MenuDO() = default;
    MenuDO(const MenuDO&) = default;
    MenuDO& operator=(const MenuDO&) = default;

    // "ActivitiesNSNotificationCenter": posted once for each activity advert
    // read, with the list of the activities read so far as its object.
    static const QString kActivitiesNotification;

    // One menu object of the menu reply.
    static std::shared_ptr<MenuDO> initWithDict(const QVariantMap& dict);
    // One advert object of the banner reply.
    static std::shared_ptr<MenuDO> initWithADsDicts(const QVariantMap& dict);
    // One record per object of the list, in order; none when the value is not
    // a list. Elements that are not objects are skipped.
    static std::optional<MenuList> arrayMenuWithDicts(const QVariant& dicts);
    // The banner adverts ("01"); the activity adverts ("02") are announced.
    static std::optional<MenuList> arrayADsWithDicts(const QVariant& dicts);

    // The platform's boolean reading of a reply value (texts and numbers).
    static bool boolValue(const QVariant& value);
    // A reply value as a text property: texts as they are, whole numbers in
    // decimal; anything else (objects, lists, null) is absent.
    static std::optional<QString> textValue(const QVariant& value);

    // Same ID text as another record, or as a text; never equal to any other
    // kind of value, nor when the IDs are absent.
    bool isEqual(const MenuDO& other) const;
    bool isEqual(const QString& text) const;
    bool isEqual(const QVariant& value) const;

    // Appends the child; duplicates are kept.
    void addSubMenu(std::shared_ptr<MenuDO> child);
    // The seven keys of the menu's export; absent texts are "".
    QVariantMap toDictionary() const;

    // --- properties ---
    const std::optional<QString>& ID() const { return ID_; }
    void setID(std::optional<QString> v) { ID_ = std::move(v); }
    const std::optional<QString>& superID() const { return superID_; }
    void setSuperID(std::optional<QString> v) { superID_ = std::move(v); }
    const std::optional<QString>& title() const { return title_; }
    void setTitle(std::optional<QString> v) { title_ = std::move(v); }
    const std::optional<QString>& detail() const { return detail_; }
    void setDetail(std::optional<QString> v) { detail_ = std::move(v); }
    const std::optional<QString>& imgName() const { return imgName_; }
    void setImgName(std::optional<QString> v) { imgName_ = std::move(v); }
    const std::optional<QString>& imgHightlightName() const { return imgHightlightName_; }
    void setImgHightlightName(std::optional<QString> v) { imgHightlightName_ = std::move(v); }
    const std::optional<QString>& url() const { return url_; }
    void setUrl(std::optional<QString> v) { url_ = std::move(v); }
    const std::optional<QString>& isShow() const { return isShow_; }
    void setIsShow(std::optional<QString> v) { isShow_ = std::move(v); }
    bool IS_NATIVE() const { return IS_NATIVE_; }
    void setIS_NATIVE(bool v) { IS_NATIVE_ = v; }
    const std::optional<QString>& DeviceTypeID() const { return DeviceTypeID_; }
    void setDeviceTypeID(std::optional<QString> v) { DeviceTypeID_ = std::move(v); }
    const std::optional<QString>& fileName() const { return fileName_; }
    void setFileName(std::optional<QString> v) { fileName_ = std::move(v); }
    const std::optional<QString>& file_Addr() const { return file_Addr_; }
    void setFile_Addr(std::optional<QString> v) { file_Addr_ = std::move(v); }
    const std::optional<QString>& file_Type() const { return file_Type_; }
    void setFile_Type(std::optional<QString> v) { file_Type_ = std::move(v); }
    const std::optional<QString>& ADVERT_TYPE() const { return ADVERT_TYPE_; }
    void setADVERT_TYPE(std::optional<QString> v) { ADVERT_TYPE_ = std::move(v); }
    bool isNeedLogin() const { return isNeedLogin_; }
    void setIsNeedLogin(bool v) { isNeedLogin_ = v; }
    bool isEditable() const { return isEditable_; }
    void setIsEditable(bool v) { isEditable_ = v; }
    bool isRemoveable() const { return isRemoveable_; }
    void setIsRemoveable(bool v) { isRemoveable_ = v; }
    bool isFavDefault() const { return isFavDefault_; }
    void setIsFavDefault(bool v) { isFavDefault_ = v; }
    // None until the first child is added.
    const std::optional<MenuList>& subMenus() const { return subMenus_; }
    void setSubMenus(std::optional<MenuList> v) { subMenus_ = std::move(v); }
    const QVariant& userInfo() const { return userInfo_; }
    void setUserInfo(const QVariant& v) { userInfo_ = v; }

private:
    std::optional<QString> ID_;
    std::optional<QString> superID_;
    std::optional<QString> title_;
    std::optional<QString> detail_;
    std::optional<QString> imgName_;
    std::optional<QString> imgHightlightName_;
    std::optional<QString> url_;
    std::optional<QString> isShow_;
    bool IS_NATIVE_ = false;
    std::optional<QString> DeviceTypeID_;
    std::optional<QString> fileName_;
    std::optional<QString> file_Addr_;
    std::optional<QString> file_Type_;
    std::optional<QString> ADVERT_TYPE_;
    bool isNeedLogin_ = false;
    bool isEditable_ = false;
    bool isRemoveable_ = false;
    bool isFavDefault_ = false;
    std::optional<MenuList> subMenus_;
    QVariant userInfo_;
};
