// The menu model against the scripted bank's menu service on the manual
// clock: parse rules, favourites order, what is kept, stored and posted.
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/server/MenuServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

using qmxtest::ScriptedBank;
using testbank::Reply;
using testbank::Script;

namespace {

// The same path scripts the bank's answers and counts the requests that reached it, so a wrong
// value here would leave scripts unused and counts at zero.
const char* const kService = "common/bankMenu.do";

// Every value is text, because the parser checks for text: status "1" is accepted where the number
// 1 is refused. With the default arguments the record is shown and is no default favourite. The
// tests below use parent "0" for bank menus and "1" for life menus.
QJsonObject menu(const char* id, const char* parent, const char* flag = "1", const char* favDefault = "0")
{
    return QJsonObject{{"MENU_ID", id}, {"MENU_PAR_ID", parent}, {"MENU_NAME", QStringLiteral("菜单%1").arg(id)},
                       {"MENU_FLAG", flag}, {"IS_FAV_DEFAULT", favDefault}, {"MENU_URL", "page/x.html"}};
}

// Wraps the records in the envelope the parser expects, a status beside result.dataList. Passing
// another status gives a well-formed reply that must still be refused.
QString reply(const QJsonArray& list, const char* status = "1")
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"status", status}, {"result", QJsonObject{{"dataList", list}}}}).toJson(QJsonDocument::Compact));
}

// Flattens a list to its IDs so order and content are compared in one step. A record without an ID
// becomes "?", which keeps its place visible in a failed comparison.
QStringList ids(const MenuList& menus)
{
    QStringList out;
    for (const auto& m : menus)
        out << m->ID().value_or(QStringLiteral("?"));
    return out;
}

class VYKLoadMenuModelTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the clock and settings scopes
    // are in place before the scripted bank and outlive it.
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    ScriptedBank scripted;
    kit::test::RecordingAlertScope alerts;
    // The model is shared by the whole process and keeps its lists between tests, hence the reset
    // both before and after each one.
    VYKLoadMenuModel& model = VYKLoadMenuModel::sharedModel();
    std::vector<QString> posted;
    // Declared after posted, so both tokens are destroyed before the vector their callbacks write
    // to.
    kit::core::Subscription menusToken, bannerToken;

    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
        model.reset();
        // Resetting the model is not enough: a stored reply or a favourites order left behind
        // would change what the next parse yields, so both keys go too.
        auto& defaults = kit::core::UserDefaults::standard();
        defaults.remove(VYKLoadMenuModel::kMenuCacheKey);
        defaults.remove(QMXMenuSettingViewController::kFavoriteMenuCacheKey);
        auto& center = kit::core::NotificationCenter::defaultCenter();
        // Both observers append to one vector, which lets a test check the order between the two
        // notifications and not just that each was posted.
        menusToken = center.observe(VYKLoadMenuModel::kMenuUpdataNotification, nullptr,
                                    [this](const kit::core::Notification& n) { posted.push_back(n.name); });
        bannerToken = center.observe(VYKLoadMenuModel::kBannerNotification, nullptr,
                                     [this](const kit::core::Notification& n) { posted.push_back(n.name); });
    }
    void TearDown() override { model.reset(); }

    testbank::TestBank& bank() { return scripted.bank(); }
    void storeFavorites(const QVariantList& list)
    {
        kit::core::UserDefaults::standard().set(QMXMenuSettingViewController::kFavoriteMenuCacheKey, list);
    }
    void answer(const QString& text) { bank().script(kService, Script::replyWith(Reply::json(text.toStdString()), 1)); }
    // One request to its end.
    void load()
    {
        VYKLoadMenuModel::loadMenu();
        // The request is still open when loadMenu() returns; settle() carries it to its end. A
        // failed ASSERT leaves load() only, so the calling test carries on after it.
        ASSERT_TRUE(model.isLoading());
        ASSERT_TRUE(scripted.settle());
        ASSERT_FALSE(model.isLoading());
    }
    QString stored() const { return kit::core::UserDefaults::standard().string(VYKLoadMenuModel::kMenuCacheKey); }
    std::size_t alertCount() { return alerts.alerts().shown().size(); }
};

TEST_F(VYKLoadMenuModelTest, TheBanksReplySplitsIntoTheTabsListsStoresAndPostsInOrder)
{
    load();
    auto seen = bank().requestsFor(kService);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(seen[0].body.empty());

    // No favourites are stored at this point, so the favourites come from the IS_FAV_DEFAULT marks
    // and may mix both tabs: 20 is a life menu among bank menus.
    EXPECT_EQ(ids(model.bankMenus()), (QStringList{"10", "11", "12", "13", "14", "15", "16", "17"}));
    EXPECT_EQ(ids(model.lifeAssistantMenus()), (QStringList{"20", "21", "22", "23"}));  // 24 is hidden
    EXPECT_EQ(ids(model.defaultFavoriteMenus()), (QStringList{"10", "11", "14", "15", "20"}));
    EXPECT_EQ(ids(model.favoriteMenus()), ids(model.defaultFavoriteMenus()));
    // 15 is more than the 8 bank and 4 life menus together, since allMenus also holds records that
    // neither tab takes.
    EXPECT_EQ(model.allMenus().size(), 15u);
    // One record in both lists.
    EXPECT_EQ(model.favoriteMenus().front().get(), model.bankMenus().front().get());
    EXPECT_EQ(stored().toStdString(), testbank::MenuServices::menuReply("bank.test"));
    EXPECT_EQ(posted, (std::vector<QString>{"MenuUpdataNotification", "BannerNotification"}));
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(VYKLoadMenuModelTest, TheUsersStoredOrderWinsWhileOneOfItsIdsIsInTheReply)
{
    // Only 5 is marked as a default, so a result of {"5"} shows the fallback. 9 has parent "1", so
    // a stored order may reach across both tabs.
    const QString r = reply({menu("3", "0"), menu("5", "0", "1", "1"), menu("9", "1")});
    struct Case {
        QVariant stored;  // invalid: nothing stored
        QStringList favorites;
    };
    // In the second row 7 is dropped because the reply lacks it and the repeated 3 counts once,
    // leaving 3 and 9 in stored order. The fallback applies when nothing usable remains.
    const Case cases[] = {
        {QVariantList{"9", "3"}, {"9", "3"}},
        {QVariantList{"7", "3", "9", "3"}, {"3", "9"}},
        {QVariantList{"7"}, {"5"}},                   // gone from the reply: the defaults
        {QVariant(), {"5"}},                          // never stored
        {QVariantList{qint64(9), qint64(3)}, {"5"}},  // numbers are no IDs
        {QStringLiteral("9"), {"5"}},                 // not a list
    };
    auto& defaults = kit::core::UserDefaults::standard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // The rows share one store, so the "never stored" row has to remove the key or it would
        // test the previous row's value.
        if (c.stored.isValid())
            defaults.set(QMXMenuSettingViewController::kFavoriteMenuCacheKey, c.stored);
        else
            defaults.remove(QMXMenuSettingViewController::kFavoriteMenuCacheKey);
        // The stored order is read anew on each parse, so the same reply gives different
        // favourites from row to row without a model reset.
        EXPECT_TRUE(model.parseData(r));
        EXPECT_EQ(ids(model.favoriteMenus()), c.favorites);
    }
}

TEST_F(VYKLoadMenuModelTest, LifeMenusMustBeShownAndAreNeverBankMenus)
{
    // Menu 1 has the life parent but is hidden, so neither tab takes it. Menu 3 is hidden too yet
    // stays a bank menu, as the flag filters life menus only. Menu 4 has an unknown parent. All
    // four remain in allMenus.
    ASSERT_TRUE(model.parseData(reply({menu("1", "1", "0"), menu("2", "1", "1"), menu("3", "0", "0"), menu("4", "7")})));
    EXPECT_EQ(ids(model.lifeAssistantMenus()), QStringList{"2"});
    EXPECT_EQ(ids(model.bankMenus()), QStringList{"3"});
    EXPECT_EQ(model.allMenus().size(), 4u);
}

TEST_F(VYKLoadMenuModelTest, AnUnusableReplyKeepsTheListsTheStoredReplyAndTheFavourites)
{
    load();
    const QString good = stored();
    // The reversed pair differs from the defaults 10, 11, 14, 15, 20, so a bad reply that rebuilt
    // the favourites would show up below.
    storeFavorites({"11", "10"});
    ASSERT_TRUE(model.parseData(good));
    ASSERT_EQ(ids(model.favoriteMenus()), (QStringList{"11", "10"}));
    posted.clear();
    const QString unusable[] = {
        reply({}),                                   // empty list
        reply({menu("1", "0")}, "0"),                // status not "1"
        QStringLiteral("{\"status\":\"1\",\"result\":{}}"),
        QStringLiteral("{\"status\":1,\"result\":{\"dataList\":[{\"MENU_ID\":\"1\"}]}}"),  // a number
        QStringLiteral("{\"status\":\"1\",\"result\":[1]}"),
        QStringLiteral("[1,2]"),
        QStringLiteral("<html>busy</html>"),
    };
    // Each text travels through a real request rather than straight into parseData(), so storing
    // and posting are covered as well as parsing.
    for (const QString& text : unusable) {
        SCOPED_TRACE(text.toStdString());
        answer(text);
        load();
        EXPECT_EQ(model.bankMenus().size(), 8u);
        EXPECT_EQ(ids(model.favoriteMenus()), (QStringList{"11", "10"}));
        EXPECT_EQ(stored(), good);
    }
    EXPECT_TRUE(posted.empty());
    // The stored favourites survive a save after all that.
    QMXMenuSettingViewController::saveFavoriteMenusCache();
    EXPECT_EQ(QMXMenuSettingViewController::loadFavoriteMenusCache().toList(), (QVariantList{"11", "10"}));
    // The stored reply was read first, so the unreadable one showed nothing.
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(VYKLoadMenuModelTest, OnlyTheFirstParseOfARunComplainsAboutAnUnreadableText)
{
    // The alert belongs to the first parse after a reset, so this test depends on SetUp() having
    // reset the shared model.
    EXPECT_FALSE(model.parseData(QStringLiteral("garbage")));
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alerts.alerts().shown()[0].alert.title, "温馨提示");
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, "客户端无法解析 😭");
    // The second failure still returns false; only the alert is held back.
    EXPECT_FALSE(model.parseData(QStringLiteral("garbage")));
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_TRUE(model.allMenus().empty());
}

TEST_F(VYKLoadMenuModelTest, AReadableFirstParseSilencesLaterUnreadableReplies)
{
    kit::core::UserDefaults::standard().set(VYKLoadMenuModel::kMenuCacheKey, reply({menu("1", "0")}));
    // Parsing the stored reply fills the lists without posting anything, and it counts as the
    // first parse. That is why the garbled answer below stays silent, where a garbled first text
    // would alert.
    VYKLoadMenuModel::loadCacheMenu();
    EXPECT_EQ(ids(model.bankMenus()), QStringList{"1"});
    EXPECT_TRUE(posted.empty());
    bank().script(kService, Script::garbled(1));
    load();
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(ids(model.bankMenus()), QStringList{"1"});
}

TEST_F(VYKLoadMenuModelTest, AFailedExchangeAlertsEveryTimeAndChangesNothing)
{
    load();
    posted.clear();
    // Two rounds show that this alert has no first-time rule, unlike the one for unreadable text.
    // A closed connection is reported as a network failure and never reaches the lists.
    for (int i = 0; i < 2; ++i) {
        bank().script(kService, Script::close(1));
        load();
    }
    ASSERT_EQ(alertCount(), 2u);
    EXPECT_EQ(alerts.alerts().shown()[1].alert.title, "温馨提示");
    EXPECT_EQ(alerts.alerts().shown()[1].alert.message, "客户端菜单加载失败\n请检查网络环境");
    EXPECT_EQ(model.bankMenus().size(), 8u);
    EXPECT_TRUE(posted.empty());
}

TEST_F(VYKLoadMenuModelTest, LoadMenuStartsNothingWhileARequestIsLoading)
{
    // The delay keeps the first request open while loadMenu() is called again; the unchanged
    // request pointer shows that the second call did not replace it.
    bank().script(kService, Script::delay(5, 1));
    VYKLoadMenuModel::loadMenu();
    QMXHTTPRequest* first = model.request();
    VYKLoadMenuModel::loadMenu();
    EXPECT_EQ(model.request(), first);
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(bank().requestsFor(kService).size(), 1u);
    // Once the first request has ended the guard lifts, so the bank's count goes from 1 to 2.
    VYKLoadMenuModel::loadMenu();
    ASSERT_TRUE(scripted.settle());
    EXPECT_EQ(bank().requestsFor(kService).size(), 2u);
}

TEST_F(VYKLoadMenuModelTest, SavingFavouritesWritesTheirIdsInOrder)
{
    // With nothing stored, the favourites are the marked records 3 and 9, and those are what gets
    // saved.
    ASSERT_TRUE(model.parseData(reply({menu("3", "0", "1", "1"), menu("5", "0"), menu("9", "1", "1", "1")})));
    QMXMenuSettingViewController::saveFavoriteMenusCache();
    EXPECT_EQ(QMXMenuSettingViewController::loadFavoriteMenusCache().toList(), (QVariantList{"3", "9"}));
    // An empty model saves an empty list over the earlier one. Saving before any menus are parsed
    // therefore replaces the user's stored order.
    model.reset();
    QMXMenuSettingViewController::saveFavoriteMenusCache();
    EXPECT_EQ(QMXMenuSettingViewController::loadFavoriteMenusCache().toList(), QVariantList{});
}

}  // namespace
