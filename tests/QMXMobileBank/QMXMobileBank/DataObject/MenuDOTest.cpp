// The menu record: reply keys, boolean reading, equality by ID text and the
// advert split with its activity announcements.
#include "QMXMobileBank/QMXMobileBank/DataObject/MenuDO.h"

#include "kit/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A full menu reply in which even the flags are texts, as the record has to read them; "1" and
// "true" both occur as a set flag.
QVariantMap menuDict()
{
    return {{"MENU_ID", "12"},        {"MENU_PAR_ID", "0"},  {"MENU_NAME", "转账汇款"},
            {"detail", "行内转账"},   {"MENU_IMG", "a.png"}, {"MENU_URL", "page/tolv/trans.html"},
            {"MENU_FLAG", "1"},       {"IS_NATIVE", "0"},    {"IS_NEED_LOGIN", "1"},
            {"IS_FAV_DEFAULT", "true"}};
}

TEST(MenuDOTest, AMenuObjectFillsTheMenuPropertiesOnly)
{
    const auto m = MenuDO::initWithDict(menuDict());
    EXPECT_EQ(m->ID(), "12");
    EXPECT_EQ(m->superID(), "0");
    EXPECT_EQ(m->title(), "转账汇款");
    EXPECT_EQ(m->detail(), "行内转账");
    EXPECT_EQ(m->imgName(), "a.png");
    EXPECT_EQ(m->url(), "page/tolv/trans.html");
    // The show flag is kept as its text, unlike the native, login and favourite flags, which are
    // turned into booleans.
    EXPECT_EQ(m->isShow(), "1");
    EXPECT_FALSE(m->IS_NATIVE());
    EXPECT_TRUE(m->isNeedLogin());
    EXPECT_TRUE(m->isFavDefault());
    EXPECT_FALSE(m->isEditable());
    EXPECT_FALSE(m->isRemoveable());
    // These come back absent and not empty, since nothing in a menu reply fills them.
    EXPECT_FALSE(m->imgHightlightName());
    EXPECT_FALSE(m->ADVERT_TYPE());
    EXPECT_FALSE(m->file_Addr());
    EXPECT_FALSE(m->subMenus());
}

TEST(MenuDOTest, MissingKeysLeaveTextsAbsentAndFlagsOff)
{
    const auto m = MenuDO::initWithDict({{"MENU_NAME", ""}});
    EXPECT_FALSE(m->ID());
    EXPECT_FALSE(m->url());
    // The title compares equal to an empty text only because it is present; an absent one would be
    // unequal, as the missing ID and address are.
    EXPECT_EQ(m->title(), QString());  // present, empty
    EXPECT_FALSE(m->isNeedLogin());
    EXPECT_FALSE(m->isFavDefault());
}

// For texts, leading blanks, a sign and zeros are skipped and the next character decides: "  +007"
// reaches 7 and is true, while "-000" has nothing left and is false. Numbers are true when not
// zero, so 0.5 counts. A null value or a list is false, even a list holding 1.
TEST(MenuDOTest, BooleansReadAsThePlatformReadsTextsAndNumbers)
{
    struct Case {
        QVariant value;
        bool expected;
    };
    const Case cases[] = {
        {QVariant(QStringLiteral("1")), true},     {QVariant(QStringLiteral("true")), true},
        {QVariant(QStringLiteral("Y")), true},     {QVariant(QStringLiteral("  +007")), true},
        {QVariant(QStringLiteral("yes")), true},   {QVariant(QStringLiteral("0")), false},
        {QVariant(QStringLiteral("false")), false}, {QVariant(QStringLiteral("")), false},
        {QVariant(QStringLiteral("-000")), false}, {QVariant(QStringLiteral("N")), false},
        {QVariant(qint64(1)), true},               {QVariant(qint64(0)), false},
        {QVariant(0.5), true},                     {QVariant(true), true},
        {QVariant(), false},                       {QVariant(QVariantList{1}), false},
    };
    for (const Case& c : cases) {
        // Names the failing row by its text, since the checks below are the same for all rows.
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(MenuDO::boolValue(c.value), c.expected);
        // The same value goes through a whole record, to show that its flags are read by the same
        // rule.
        EXPECT_EQ(MenuDO::initWithDict({{"IS_NEED_LOGIN", c.value}})->isNeedLogin(), c.expected);
    }
}

TEST(MenuDOTest, NumbersBecomeTheirDecimalTextOtherKindsStayAbsent)
{
    EXPECT_EQ(MenuDO::initWithDict({{"MENU_ID", qint64(12)}})->ID(), "12");
    // A double with a whole value loses its fraction and reads "12", just like the integer, so IDs
    // match however the number was sent. 1.5 has no such form and leaves the ID absent.
    EXPECT_EQ(MenuDO::initWithDict({{"MENU_ID", 12.0}})->ID(), "12");
    EXPECT_FALSE(MenuDO::initWithDict({{"MENU_ID", 1.5}})->ID());
    EXPECT_FALSE(MenuDO::initWithDict({{"MENU_ID", QVariantMap{}}})->ID());
    // An explicit null in the reply counts as a missing key and does not become an empty text.
    EXPECT_FALSE(MenuDO::initWithDict({{"MENU_ID", QVariant::fromValue(nullptr)}})->ID());
}

TEST(MenuDOTest, EqualityIsByTheIdTextOnly)
{
    const auto a = MenuDO::initWithDict({{"MENU_ID", "12"}});
    const auto b = MenuDO::initWithDict({{"MENU_ID", "12"}, {"MENU_NAME", "other"}});
    const auto c = MenuDO::initWithDict({{"MENU_ID", "13"}});
    const auto none1 = MenuDO::initWithDict({});
    const auto none2 = MenuDO::initWithDict({});
    // The names differ, but the IDs are the same text, so the records are equal.
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_TRUE(a->isEqual(QStringLiteral("12")));
    EXPECT_TRUE(a->isEqual(QVariant(QStringLiteral("12"))));
    // The number 12 is not converted for the comparison, although a record built from it would
    // have the ID "12".
    EXPECT_FALSE(a->isEqual(QVariant(qint64(12))));
    EXPECT_FALSE(a->isEqual(*c));
    // Two records without an ID are not equal to each other, and an absent ID does not match an
    // empty text either.
    EXPECT_FALSE(none1->isEqual(*none2));
    EXPECT_FALSE(none1->isEqual(QString()));
}

TEST(MenuDOTest, TheMenuListIsFlatAndOnlyAListGivesOne)
{
    // No list at all gives an absent result, while an empty list gives a present and empty one;
    // callers can tell the two apart.
    EXPECT_FALSE(MenuDO::arrayMenuWithDicts(QVariant()));
    EXPECT_FALSE(MenuDO::arrayMenuWithDicts(QVariantMap{{"MENU_ID", "1"}}));
    ASSERT_TRUE(MenuDO::arrayMenuWithDicts(QVariantList{}));
    EXPECT_TRUE(MenuDO::arrayMenuWithDicts(QVariantList{})->empty());

    // Items 2 and 3 name item 1 as their parent, but the result keeps them side by side in reply
    // order. The last entry is no object and is skipped, so four entries give three menus.
    const QVariantList list{QVariantMap{{"MENU_ID", "1"}, {"MENU_PAR_ID", "0"}},
                            QVariantMap{{"MENU_ID", "2"}, {"MENU_PAR_ID", "1"}},
                            QVariantMap{{"MENU_ID", "3"}, {"MENU_PAR_ID", "1"}}, QStringLiteral("not an object")};
    const auto menus = MenuDO::arrayMenuWithDicts(list);
    ASSERT_TRUE(menus);
    ASSERT_EQ(menus->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*menus)[i]->ID(), QString::number(i + 1));
        // The parent IDs are not used to nest anything: sub menus exist only after addSubMenu().
        EXPECT_FALSE((*menus)[i]->subMenus());
    }
}

TEST(MenuDOTest, SubMenusAreAppendedAsGiven)
{
    const auto parent = MenuDO::initWithDict({{"MENU_ID", "1"}});
    const auto child = MenuDO::initWithDict({{"MENU_ID", "2"}});
    parent->addSubMenu(child);
    // The same child is added twice on purpose: there is no check for duplicates, so the count is
    // 2. The first call also creates the list, which is absent until then.
    parent->addSubMenu(child);
    ASSERT_TRUE(parent->subMenus());
    EXPECT_EQ(parent->subMenus()->size(), 2u);
}

TEST(MenuDOTest, TheExportHasSevenKeys)
{
    const QVariantMap d = MenuDO::initWithDict(menuDict())->toDictionary();
    // The source has ten keys and the export seven, under names of its own, so a key added to the
    // export must be counted here too.
    EXPECT_EQ(d.size(), 7);
    EXPECT_EQ(d.value("title").toString(), "转账汇款");
    EXPECT_EQ(d.value("id").toString(), "12");
    EXPECT_EQ(d.value("superId").toString(), "0");
    EXPECT_EQ(d.value("icon").toString(), "a.png");
    // The login flag leaves as a boolean, although it came in as the text "1".
    EXPECT_EQ(d.value("isNeedLogin").toBool(), true);
}

TEST(MenuDOTest, AdvertsSplitIntoBannersAndAnnouncedActivities)
{
    // Size of the activity list at the moment of each post. The size is taken inside the observer
    // because the list is still growing between posts.
    std::vector<std::size_t> announced;
    auto token = kit::core::NotificationCenter::defaultCenter().observe(
        MenuDO::kActivitiesNotification, nullptr, [&](const kit::core::Notification& n) {
            // The notification carries the list as an untyped pointer, so this cast relies on the
            // sender passing a MenuList.
            announced.push_back(static_cast<const MenuList*>(n.object)->size());
        });
    const QVariantList ads{
        QVariantMap{{"ID", "a1"}, {"TITLE", "活动一"}, {"ADVERT_TYPE", "02"}},
        QVariantMap{{"ID", "b1"}, {"TITLE", "横幅"}, {"ADVERT_TYPE", "01"}, {"FILE_ADDR", "x.png"},
                    {"FILE_NAME", "x"}, {"FILE_TYPE", "png"}, {"DEVICE_TYPE_ID", "2"}},
        QVariantMap{{"ID", "a2"}, {"ADVERT_TYPE", "02"}},
        QVariantMap{{"ID", "c1"}, {"ADVERT_TYPE", "03"}},
        QVariantMap{{"ID", "d1"}},
    };
    // Only the "01" entry is returned as a banner. The "02" entries go out by notification, and
    // "03" and the entry with no type end up in neither group.
    const auto banners = MenuDO::arrayADsWithDicts(ads);
    ASSERT_TRUE(banners);
    ASSERT_EQ(banners->size(), 1u);
    const auto& b = banners->front();
    EXPECT_EQ(b->ID(), "b1");
    EXPECT_EQ(b->title(), "横幅");
    EXPECT_EQ(b->file_Addr(), "x.png");
    EXPECT_EQ(b->fileName(), "x");
    EXPECT_EQ(b->file_Type(), "png");
    EXPECT_EQ(b->DeviceTypeID(), "2");
    // An advert without these keys leaves its address absent and its login flag off, as a menu
    // does.
    EXPECT_FALSE(b->url());
    EXPECT_FALSE(b->isNeedLogin());
    // One post for each activity, with the list so far: size 1 after a1 and size 2 after a2. An
    // observer therefore sees a1 twice and should replace its list, not append to it.
    EXPECT_EQ(announced, (std::vector<std::size_t>{1, 2}));
    // A single object in place of a list gives an absent result, as for menus.
    EXPECT_FALSE(MenuDO::arrayADsWithDicts(QVariantMap{}));
}

}  // namespace
