/*
 * Checks how a login session is built from a result dictionary: which key fills which property,
 * and what becomes of missing members and of values that are not text. The table pairs keys with
 * pointers to members, and fullResult() builds its dictionary from the same table, so filling and
 * comparing cannot drift apart. The customer and enterprise names come from nested maps and are
 * checked separately.
 */
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace {

using Member = QMXLoginSession::Text QMXLoginSession::*;

struct Row {
    const char* key;
    Member member;
};

// A row added here is covered by the full and the empty dictionary alike, since both tests loop
// over the table.
const Row kTopLevel[] = {
    {"ISBINDMOBILEAGAIN", &QMXLoginSession::strIsBindMobleAgain},
    {"ISFIRSTLOGIN", &QMXLoginSession::strIsFirstLogin},
    {"EBUSER_NO", &QMXLoginSession::strEbUser_NO},
    {"CIF_OPEN_ORG", &QMXLoginSession::strCif_Open_Org},
    {"EBUSER_TYP", &QMXLoginSession::strEbuser_Type},
    {"SIGN_ORG", &QMXLoginSession::strSign_Org},
    {"SIGN_TELER", &QMXLoginSession::strSign_Teler},
    {"SIGN_RETELER", &QMXLoginSession::strSign_Reteler},
    {"EBUSER_STAT", &QMXLoginSession::strEbuser_State},
    {"FREEZE_DATE", &QMXLoginSession::strFreeze_Date},
    {"FREEZE_RES", &QMXLoginSession::strFreeze_Res},
    {"CUST_IDT", &QMXLoginSession::strCust_Idt},
    {"CUST_IDT_NO", &QMXLoginSession::strCust_Ist_NO},
    {"CUST_SEX", &QMXLoginSession::strCust_Sex},
    {"LAST_DEVICE", &QMXLoginSession::LAST_DEVICE},
    {"MOBILE_NO", &QMXLoginSession::strMoble},
    {"KEY_SERIAL_NO", &QMXLoginSession::Key_Seral_No},
    {"PRE_LOGIN_TIME", &QMXLoginSession::lastLoginTime},
    {"RESERVE", &QMXLoginSession::RESERVE},
};

QVariantMap fullResult()
{
    QVariantMap r;
    // The value contains its own key, as in "值-MOBILE_NO", so a property filled from the wrong key
    // fails the comparison.
    for (const Row& row : kTopLevel)
        r.insert(row.key, QString("值-") + row.key);
    r.insert("userMap", QVariantMap{{"userName", "张三"}});
    r.insert("custMap", QVariantMap{{"corporNameCN", "青岫科技"}});
    // Put in although strEmail must stay absent: the test shows that this key is ignored.
    r.insert("EMAIL", "a@b.c");
    return r;
}

TEST(QMXLoginSession, EveryMemberFillsItsProperty)
{
    const auto s = QMXLoginSession::initWithDict(fullResult());
    for (const Row& row : kTopLevel)
        EXPECT_EQ((*s).*(row.member), QString("值-") + row.key) << row.key;
    EXPECT_EQ(s->strCust_Name, QString("张三"));
    EXPECT_EQ(s->EnterpriseName, QString("青岫科技"));
    // No member of the reply fills the e-mail.
    EXPECT_FALSE(s->strEmail);
}

TEST(QMXLoginSession, MissingMembersLeaveTheirPropertiesAbsent)
{
    QVariantMap r = fullResult();
    r.remove("userMap");
    r.remove("KEY_SERIAL_NO");
    // A text where a map is expected has the same effect as a missing map.
    r.insert("custMap", QString("not an object"));
    const auto s = QMXLoginSession::initWithDict(r);
    EXPECT_FALSE(s->strCust_Name);
    EXPECT_FALSE(s->EnterpriseName);
    EXPECT_FALSE(s->Key_Seral_No);
    EXPECT_EQ(s->strMoble, QString("值-MOBILE_NO"));
    // Even an empty dictionary yields a session object, not a null pointer; just its properties
    // are absent.
    const auto empty = QMXLoginSession::initWithDict({});
    for (const Row& row : kTopLevel)
        EXPECT_FALSE((*empty).*(row.member)) << row.key;
}

struct ValueRow {
    const char* name;
    QVariant value;
    QMXLoginSession::Text expected;
};

TEST(QMXLoginSession, NonTextValuesBecomeTextsOrAbsent)
{
    // Numbers become their decimal digits and booleans "1" or "0". Null, a list and a map give an
    // absent value, which differs from an empty text.
    const ValueRow rows[] = {
        {"whole number", QVariant(qint64(20240101)), QString("20240101")},
        {"true", QVariant(true), QString("1")},
        {"false", QVariant(false), QString("0")},
        {"null", QVariant::fromValue(nullptr), std::nullopt},
        {"list", QVariant(QVariantList{"a"}), std::nullopt},
        {"object", QVariant(QVariantMap{{"a", "b"}}), std::nullopt},
    };
    for (const ValueRow& row : rows) {
        const auto s = QMXLoginSession::initWithDict({{"KEY_SERIAL_NO", row.value}});
        EXPECT_EQ(s->Key_Seral_No, row.expected) << row.name;
    }
}

}  // namespace
