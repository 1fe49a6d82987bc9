/*
 * Checks the JSON text that a login record writes: eleven members, each of them a string even when
 * its property was never set, and each property stored under its own member name. Both tests read
 * the text back through parsed(). They share kMembers, whose order must match the order of the
 * property pointers in the second test, because that test pairs them by index.
 */
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginInfo.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject parsed(const QMXLoginInfo& info)
{
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(info.toString().toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

const QStringList kMembers{"customerNo",  "userId",       "IMAGE_CODE",     "LOGIN_TYPE",
                           "CLIENT_IMEI", "CLIENT_OS_TYPE", "APP_VERSION",  "LAST_DEVICE",
                           "CLIENT_VERSION", "ORIGIN_DATA", "SIGN_DATA"};

TEST(QMXLoginInfo, AFreshRecordWritesElevenEmptyTexts)
{
    QMXLoginInfo info;
    EXPECT_EQ(info.loginId, QString(""));
    EXPECT_FALSE(info.systemVersion);
    EXPECT_FALSE(info.originData);
    EXPECT_FALSE(info.SignResult);
    const QJsonObject o = parsed(info);
    EXPECT_EQ(o.size(), 11);
    for (const QString& m : kMembers) {
        ASSERT_TRUE(o.value(m).isString()) << m.toStdString();
        EXPECT_EQ(o.value(m).toString(), "") << m.toStdString();
    }
}

TEST(QMXLoginInfo, EachPropertyLandsInItsMember)
{
    QMXLoginInfo info;
    QMXLoginInfo::Text* props[] = {&info.loginId,    &info.passWord,     &info.imageCode,  &info.loginType,
                                   &info.client_Imei, &info.clientOsType, &info.appVsesion, &info.lastDevice,
                                   &info.systemVersion, &info.originData, &info.SignResult};
    // The index makes a swapped pair of properties visible, and the quote, brackets and Chinese
    // characters check the escaping: i = 3 gives v3"<引号> under LOGIN_TYPE.
    for (int i = 0; i < 11; ++i)
        *props[i] = QString("v%1\"<引号>").arg(i);
    const QJsonObject o = parsed(info);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(o.value(kMembers[i]).toString(), QString("v%1\"<引号>").arg(i)) << kMembers[i].toStdString();
}

}  // namespace
