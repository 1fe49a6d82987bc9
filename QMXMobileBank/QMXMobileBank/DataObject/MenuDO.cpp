/*
 * Converts the loosely typed values of a reply into menu and advert records. The list readers
 * check the outer type, skip elements that are not maps and hand each map to a single-record
 * reader, which takes texts and flags through two shared conversions. Those conversions never
 * fail: an unsuitable text becomes none and an unsuitable flag becomes false. Menus are all
 * returned, while adverts are split by type between the return value and a notification.
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"

#include "kit/core/NotificationCenter.h"

const QString MenuDO::kActivitiesNotification = QStringLiteral("ActivitiesNSNotificationCenter");

namespace {

std::optional<QString> text(const QVariantMap& dict, const char* key)
{
    const auto it = dict.constFind(QString::fromLatin1(key));
    return it == dict.constEnd() ? std::nullopt : MenuDO::textValue(*it);
}

// A missing key gives an invalid value, which reads as false.
bool flag(const QVariantMap& dict, const char* key)
{
    return MenuDO::boolValue(dict.value(QString::fromLatin1(key)));
}

}  // namespace

// Booleans are not texts here and give none. A floating 3.0 gives "3", while 3.5 gives none.
std::optional<QString> MenuDO::textValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double: {
        // A whole number sent as a floating value keeps its decimal form.
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)) && d > -9.0e15 && d < 9.0e15)
            return QString::number(static_cast<qint64>(d));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Any non-zero number is true, negatives included. A text is judged by the first character after
// leading blanks, one sign and zeros: " -007" stops at "7" and is true, while "000", "no" and ""
// are false.
bool MenuDO::boolValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString s = value.toString();
        qsizetype i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
            ++i;
        while (i < s.size() && s.at(i) == u'0')
            ++i;
        if (i >= s.size())
            return false;
        const QChar c = s.at(i);
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    default:
        return false;
    }
}

// Editable and removeable stay false whatever the reply holds, and the children stay none, since
// the parent is recorded only as an ID.
std::shared_ptr<MenuDO> MenuDO::initWithDict(const QVariantMap& dict)
{
    auto m = std::make_shared<MenuDO>();
    m->ID_ = text(dict, "MENU_ID");
    m->superID_ = text(dict, "MENU_PAR_ID");
    m->title_ = text(dict, "MENU_NAME");
    m->detail_ = text(dict, "detail");
    m->imgName_ = text(dict, "MENU_IMG");
    m->url_ = text(dict, "MENU_URL");
    m->isShow_ = text(dict, "MENU_FLAG");
    m->IS_NATIVE_ = flag(dict, "IS_NATIVE");
    m->isNeedLogin_ = flag(dict, "IS_NEED_LOGIN");
    m->isFavDefault_ = flag(dict, "IS_FAV_DEFAULT");
    m->isEditable_ = false;
    m->isRemoveable_ = false;
    return m;
}

std::shared_ptr<MenuDO> MenuDO::initWithADsDicts(const QVariantMap& dict)
{
    auto m = std::make_shared<MenuDO>();
    m->ID_ = text(dict, "ID");
    m->title_ = text(dict, "TITLE");
    m->DeviceTypeID_ = text(dict, "DEVICE_TYPE_ID");
    m->fileName_ = text(dict, "FILE_NAME");
    m->file_Addr_ = text(dict, "FILE_ADDR");
    m->file_Type_ = text(dict, "FILE_TYPE");
    m->ADVERT_TYPE_ = text(dict, "ADVERT_TYPE");
    return m;
}

// An empty list gives an empty result, not none, so a caller can tell it from a reply of the wrong
// type.
std::optional<MenuList> MenuDO::arrayMenuWithDicts(const QVariant& dicts)
{
    if (dicts.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = dicts.toList();
    MenuList menus;
    menus.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& element : list) {
        if (element.typeId() == QMetaType::QVariantMap)
            menus.push_back(initWithDict(element.toMap()));
    }
    return menus;
}

// Adverts of other types, or with no type, are dropped. The match is on exact text: a numeric 1
// reads as "1", which is not "01".
std::optional<MenuList> MenuDO::arrayADsWithDicts(const QVariant& dicts)
{
    if (dicts.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = dicts.toList();
    MenuList banners;
    MenuList activities;
    banners.reserve(static_cast<std::size_t>(list.size()));
    activities.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& element : list) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        auto advert = initWithADsDicts(element.toMap());
        if (advert->ADVERT_TYPE_ == QStringLiteral("01")) {
            banners.push_back(std::move(advert));
        } else if (advert->ADVERT_TYPE_ == QStringLiteral("02")) {
            activities.push_back(std::move(advert));
            // Posted inside the loop, so two activities give two posts, with lists of one and then
            // two records. The object is the address of a local list that ends with this call; an
            // observer must copy what it wants to keep.
            kit::core::NotificationCenter::defaultCenter().post(kActivitiesNotification, &activities);
        }
    }
    return banners;
}

// Both IDs must be present, so a record without an ID does not even equal itself.
bool MenuDO::isEqual(const MenuDO& other) const
{
    return ID_ && other.ID_ && *ID_ == *other.ID_;
}

bool MenuDO::isEqual(const QString& text) const
{
    return ID_ && *ID_ == text;
}

// The type is checked before converting, so the number 5 does not match the ID "5".
bool MenuDO::isEqual(const QVariant& value) const
{
    return value.typeId() == QMetaType::QString && isEqual(value.toString());
}

void MenuDO::addSubMenu(std::shared_ptr<MenuDO> child)
{
    if (!subMenus_)
        subMenus_.emplace();
    subMenus_->push_back(std::move(child));
}

// Absent and empty texts look the same in the export. Children and the native, favourite and
// editing flags are left out.
QVariantMap MenuDO::toDictionary() const
{
    return {{QStringLiteral("title"), title_.value_or(QString())},
            {QStringLiteral("url"), url_.value_or(QString())},
            {QStringLiteral("id"), ID_.value_or(QString())},
            {QStringLiteral("superId"), superID_.value_or(QString())},
            {QStringLiteral("detail"), detail_.value_or(QString())},
            {QStringLiteral("icon"), imgName_.value_or(QString())},
            {QStringLiteral("isNeedLogin"), isNeedLogin_}};
}
