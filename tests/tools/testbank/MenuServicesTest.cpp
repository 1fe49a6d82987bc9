// The bank's menu, icon and picture services, served in process.
#include "tools/testbank/server/InformationServices.h"
#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/SearchServices.h"
#include "tools/testbank/server/TestBank.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testbank::MenuServices;
using testbank::TestBank;

namespace {

// Each test gets its own bank, which is not started: requests go through serveInProcess. Only the
// menu services are installed, since the adverts and merchants are read from static reply
// functions rather than requested from the bank.
class MenuServicesTest : public ::testing::Test {
protected:
    TestBank bank;
    void SetUp() override { MenuServices::install(bank); }
    // What "common/Image.do" answers for a picture's name.
    testbank::Reply image(const QString& name)
    {
        // The name is percent-encoded so that characters such as '&' or a space stay inside the
        // one query value.
        return bank.serveInProcess(
            "GET", "/ent_bank/common/Image.do?imgName=" + QUrl::toPercentEncoding(name).toStdString(), "");
    }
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
        // Each comparison adds 0 or 1. The first four counters split the list by parent and flag
        // so that an entry lands in exactly one of them, which makes 8 + 4 + 1 + 2 = 15 entries
        // expected. The defaults are counted across those groups, so they do not add to that sum.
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
    // A PNG file begins with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
    EXPECT_EQ(icon.body.substr(1, 3), "PNG");
    // The names are already in their URL form: the second and third decode to paths with slashes,
    // "../settings/10-foundation.json" and "/etc/passwd". They must get the same 404 as an unknown
    // name and an empty one.
    for (const char* name : {"nothing.png", "..%2Fsettings%2F10-foundation.json", "%2Fetc%2Fpasswd", ""}) {
        SCOPED_TRACE(name);
        const testbank::Reply r = bank.serveInProcess("GET", std::string("/ent_bank/common/Image.do?imgName=") + name, "");
        EXPECT_EQ(r.status, 404);
    }
}

TEST_F(MenuServicesTest, EveryAdvertTheBankNamesIsServedAsAJpeg)
{
    const QJsonArray adverts = QJsonDocument::fromJson(QByteArray::fromStdString(testbank::InformationServices::bannersReply()))
                                   .object()
                                   .value("result")
                                   .toObject()
                                   .value("dataList")
                                   .toArray();
    // With an empty list the loop below would pass without checking a picture.
    ASSERT_FALSE(adverts.isEmpty());
    for (const auto& advert : adverts) {
        const QString name = advert.toObject().value("FILE_ADDR").toString();
        SCOPED_TRACE(name.toStdString());
        const testbank::Reply r = image(name);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.contentType, "image/jpeg");
        // FF D8 FF are the bytes a JPEG file starts with, so the content is checked as well as the
        // declared type.
        EXPECT_EQ(r.body.substr(0, 3), "\xFF\xD8\xFF");
    }
    // Besides an unknown name and a path, these pair a menu icon's name with the JPEG extension
    // and a banner's name with the PNG one. An answer other than 404 would mean that names are
    // matched too loosely.
    for (const char* name : {"nothing.jpg", "menu_account.jpg", "..%2Fimages%2Fshop_picture.jpg", "banner_spring.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(bank.serveInProcess("GET", std::string("/ent_bank/common/Image.do?imgName=") + name, "").status, 404);
    }
}

TEST_F(MenuServicesTest, EveryMerchantKindHasAPictureOnTheBanksOwnAddress)
{
    // The capture runs up to the next '<' and may be empty, so an empty element also matches and
    // then fails the address check below.
    static const QRegularExpression url("<imgUrl>([^<]*)</imgUrl>");
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        const QString xml = QString::fromStdString(testbank::SearchServices::shopReply(
            "1", "100", std::to_string(kind), "", "", "", "NN", "", "127.0.0.1:4443"));
        auto found = url.globalMatch(xml);
        int merchants = 0;
        // The count rises after each match has been checked, so it ends as the number of addresses
        // found for this kind.
        for (; found.hasNext(); ++merchants) {
            const QUrl address(found.next().captured(1));
            // The address is put together again without its query, so that host, port and path are
            // compared exactly while the picture's name may vary.
            ASSERT_EQ(address.scheme() + "://" + address.authority() + address.path(),
                      "https://127.0.0.1:4443/ent_bank/common/Image.do");
            // queryItemValue gives the name and image() encodes it again, so the picture is
            // fetched from the in-process bank although nothing listens on port 4443.
            const testbank::Reply r = image(QUrlQuery(address).queryItemValue("imgName"));
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.contentType, "image/jpeg");
        }
        // A kind without merchants would otherwise pass unchecked.
        EXPECT_GT(merchants, 0);
    }
    // Here the last argument, the bank's address, is left to its default.
    EXPECT_NE(testbank::SearchServices::shopReply("1", "10", "1", "", "", "", "NN", "").find("<imgUrl></imgUrl>"),
              std::string::npos)
        << "no pictures without the bank's address";
}

}  // namespace
