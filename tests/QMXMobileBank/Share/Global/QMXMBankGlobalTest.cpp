/*
 * Checks the process-wide state object, the login session kept in it, and the seeding of the
 * server addresses. The session can be reached through QMXMBankGlobal, its base QMXShare and the
 * QMXShareUtil helpers, and the tests write through one path and read through another to show that
 * there is a single slot. The seeding tests put addresses into the settings, run initConfig() and
 * then read the result back through the helpers. As the state outlives a test, the fixture resets
 * it on both sides.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/SettingsScope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GlobalStateTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    void SetUp() override
    {
        // The temporary home keeps what the tests store away from the user's own files.
        kit::core::Paths::setHome(home.path());
        QMXMBankGlobal::sharedData().reset();
    }
    void TearDown() override { QMXMBankGlobal::sharedData().reset(); }
};

TEST_F(GlobalStateTest, FieldsStartAsDocumented)
{
    auto& g = QMXMBankGlobal::sharedData();
    EXPECT_EQ(&g, &QMXMBankGlobal::sharedData());
    EXPECT_EQ(g.latitude(), "");
    // Both texts compare equal to "", so null has to be tested separately: the latitude starts
    // empty but not null, the city name starts null.
    EXPECT_FALSE(g.latitude().isNull());
    EXPECT_TRUE(g.cityName().isNull());
    EXPECT_TRUE(g.isUseCacheModel());
    EXPECT_TRUE(g.isUseCryptRedirect());
    EXPECT_FALSE(g.isShowSecurity());
    EXPECT_FALSE(g.DepositDict());
    EXPECT_FALSE(g.loginSession());
    EXPECT_FALSE(g.hasSession());
}

TEST_F(GlobalStateTest, SessionIsTheLoginSession)
{
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    // One member is enough for a login, because checkLogin() looks for a session and not for its
    // contents.
    auto s = QMXLoginSession::initWithDict({{"EBUSER_NO", QString("U1")}});
    QMXShareUtil::setSession(s);
    EXPECT_TRUE(QMXShareUtil::checkLogin());
    EXPECT_EQ(QMXMBankGlobal::sharedData().loginSession(), s);
    EXPECT_EQ(QMXShareUtil::getAppLoginSession(), s);
    QMXShareUtil::setSession(nullptr);
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    EXPECT_FALSE(QMXMBankGlobal::sharedData().loginSession());
}

TEST_F(GlobalStateTest, OneSessionWhicheverClassReadsIt)
{
    // Bound to the base type, so the calls below use the accessors of QMXShare, while QMXShareUtil
    // reads the same slot.
    QMXShare& share = QMXMBankGlobal::sharedData();
    auto s = QMXLoginSession::initWithDict({{"EBUSER_NO", QString("U1")}});
    QMXShareUtil::setSession(s);
    EXPECT_TRUE(share.hasSession());
    EXPECT_EQ(share.session<QMXLoginSession>(), s);

    // An empty pointer of the session type logs out just as setSession(nullptr) does.
    share.setSession(std::shared_ptr<QMXLoginSession>());
    EXPECT_FALSE(QMXShareUtil::checkLogin());
    share.setSession(s);
    EXPECT_EQ(QMXShareUtil::getAppLoginSession(), s);
    // Any other object in its place is no login.
    share.setSession(std::make_shared<QMXObject>());
    EXPECT_FALSE(QMXShareUtil::checkLogin());
}

TEST_F(GlobalStateTest, TheSkinRecordStartsWithTheDefaultNamesAndADictionaryChangesNone)
{
    const QMXMBSKinFunction& skin = QMXMBankGlobal::sharedData().qmxMBSkin();
    EXPECT_EQ(skin.getbackgroundImgName(), "bj.png");
    EXPECT_EQ(skin.getMenuItem2dwonImgName(), "icon_@_cur.png");
    EXPECT_EQ(skin.getsetbtnImgName(), "icon_user.png");
    // The dictionary constructor takes nothing from its argument: "other.png" is given as bgName
    // and the name stays "bj.png".
    const QMXMBSKinFunction fromDic(QVariantMap{{"bgName", "other.png"}});
    EXPECT_EQ(fromDic.getbackgroundImgName(), "bj.png");
    QMXMBSKinFunction changed;
    changed.setTabBarName("mine.png");
    // initImg() puts the default names back, so a name set earlier is lost when it runs.
    changed.initImg();
    EXPECT_EQ(changed.getTabBarImgName(), "bottom_titbar.png");
}

TEST_F(GlobalStateTest, TableListsTheGlobalsOwnFields)
{
    auto& g = QMXMBankGlobal::sharedData();
    g.setThemeFileDir("themes");  // the base's field
    g.setCityName("成都");
    QMXShareUtil::setSession(QMXLoginSession::initWithDict({}));
    // The table holds the fields declared by the global class itself, under names with a leading
    // underscore. Fields of the base, such as _themeFileDir and _session, are left out even when
    // they are set.
    const QVariantMap dict = g.toDict();
    EXPECT_EQ(dict.value("_cityName").toString(), "成都");
    EXPECT_EQ(dict.value("_latitude").toString(), "");
    EXPECT_EQ(dict.value("_isUseCacheModel").toBool(), true);
    EXPECT_TRUE(dict.contains("_loginSession"));
    EXPECT_TRUE(dict.contains("_qmxMBSkin"));
    EXPECT_FALSE(dict.contains("_requestUrl"));
    EXPECT_FALSE(dict.contains("_themeFileDir"));
    EXPECT_FALSE(dict.contains("_session"));
}

TEST_F(GlobalStateTest, FirstStartSeedsTheServerChoice)
{
    kit::core::Settings::shared().set("server.lanTestBase", "http://lan.test:8080/ent_bank");
    kit::core::Settings::shared().set("server.secondTestBase", "http://second.test:9000/mb");
    VYKSettingViewController::initConfig();
    EXPECT_EQ(QMXShareUtil::getIPConfig().toString(), "http://lan.test:8080/ent_bank");
    EXPECT_EQ(QMXShareUtil::getPublicIPConfig().toString(), "http://second.test:9000/mb");
    // A second object opened on the same file shows that the choice was written to disk and is not
    // just held in memory by the standard one.
    kit::core::UserDefaults stored(kit::core::UserDefaults::standard().filePath());
    EXPECT_EQ(stored.string("VYKIpConfig"), "http://lan.test:8080/ent_bank");
    EXPECT_EQ(stored.string("VYKPublicIpConfig"), "http://second.test:9000/mb");
}

TEST_F(GlobalStateTest, StoredChoiceIsKeptAndEmptyOneReseeded)
{
    kit::core::Settings::shared().set("server.lanTestBase", "http://lan.test:8080/ent_bank");
    auto& d = kit::core::UserDefaults::standard();
    // An empty stored text counts as no choice and is seeded from the settings, while a stored
    // address is left as it is.
    d.set("VYKIpConfig", QString(""));
    d.set("VYKPublicIpConfig", QString("https://chosen.test/ent_bank"));
    VYKSettingViewController::initConfig();
    EXPECT_EQ(QMXShareUtil::getIPConfig().toString(), "http://lan.test:8080/ent_bank");
    EXPECT_EQ(QMXShareUtil::getPublicIPConfig().toString(), "https://chosen.test/ent_bank");
}

TEST(QMXLoginSessionTest, MembersFromTheResultObject)
{
    // The mobile number needs 64 bits, as 13800000000 is above the 32-bit limit of 4294967295; it
    // must come out as the same digits. The empty list gives an absent value, not an empty text.
    QVariantMap result{{"KEY_SERIAL_NO", QString("K1")},
                       {"custMap", QVariantMap{{"corporNameCN", QString("某公司")}}},
                       {"MOBILE_NO", qint64(13800000000)},
                       {"FREEZE_RES", QVariantList{}}};
    auto s = QMXLoginSession::initWithDict(result);
    EXPECT_EQ(s->Key_Seral_No, QString("K1"));
    EXPECT_EQ(s->EnterpriseName, QString("某公司"));
    EXPECT_FALSE(s->strCust_Name);  // no "userMap"
    EXPECT_EQ(s->strMoble, QString("13800000000"));
    EXPECT_FALSE(s->strFreeze_Res);
    EXPECT_FALSE(s->strEmail);
}

}  // namespace
