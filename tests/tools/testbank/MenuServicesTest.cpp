// The bank's menu and icon services, served in process.
#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/TestBank.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testbank::MenuServices;
using testbank::TestBank;

namespace {

class MenuServicesTest : public ::testing::Test {
protected:
    TestBank bank;
    void SetUp() override { MenuServices::install(bank); }
};

TEST_F(MenuServicesTest, TheMenuReplyHoldsBankLifeHiddenAndDefaultFavouriteMenus)
{
    const testbank::Reply reply = bank.serveInProcess("POST", "/ent_bank/common/bankMenu.do", "");
    ASSERT_EQ(reply.status, 200);
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    EXPECT_EQ(doc.value("status").toString(), "1");
    const QJsonArray list = doc.value("result").toObject().value("dataList").toArray();
    int bankMenus = 0, life = 0, hidden = 0, defaults = 0, children = 0;
    for (const QJsonValue& v : list) {
        const QJsonObject m = v.toObject();
        const QString parent = m.value("MENU_PAR_ID").toString();
        bankMenus += parent == "0";
        life += parent == "1" && m.value("MENU_FLAG").toString() == "1";
        hidden += parent == "1" && m.value("MENU_FLAG").toString() != "1";
        children += parent != "0" && parent != "1";
        defaults += m.value("IS_FAV_DEFAULT").toString() == "1";
        // Every icon the reply names is served.
        EXPECT_FALSE(MenuServices::icon(m.value("MENU_IMG").toString().toStdString()).empty());
        if (m.value("MENU_NAME").toString() == QString::fromUtf8("积分换礼")) {
            EXPECT_TRUE(m.value("MENU_URL").toString().startsWith("https://")) << m.value("MENU_URL").toString().toStdString();
        }
    }
    EXPECT_EQ(bankMenus, 8);
    EXPECT_EQ(life, 4);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(children, 2);
    EXPECT_EQ(defaults, 5);
}

TEST_F(MenuServicesTest, IconsArePngsAndOnlyPlainNamesAreServed)
{
    const testbank::Reply icon = bank.serveInProcess("GET", "/ent_bank/common/Image.do?imgName=menu_account.png", "");
    EXPECT_EQ(icon.status, 200);
    EXPECT_EQ(icon.contentType, "image/png");
    EXPECT_EQ(icon.body.substr(1, 3), "PNG");
    for (const char* name : {"nothing.png", "..%2Fsettings%2F10-foundation.json", "%2Fetc%2Fpasswd", ""}) {
        SCOPED_TRACE(name);
        const testbank::Reply r = bank.serveInProcess("GET", std::string("/ent_bank/common/Image.do?imgName=") + name, "");
        EXPECT_EQ(r.status, 404);
    }
}

}  // namespace
