/*
 * Turns the sign-in record into the JSON text that is sent, with absent and empty texts written
 * alike although the members keep them apart.
 */
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginInfo.h"

#include "QMXLibrary/Additions/QMXJSON.h"

#include <QVariantMap>

QMXLoginInfo::QMXLoginInfo()
    : loginId(QString("")), passWord(QString("")), imageCode(QString("")), loginType(QString("")),
      client_Imei(QString("")), clientOsType(QString("")), appVsesion(QString("")), lastDevice(QString(""))
{
}

QString QMXLoginInfo::toString() const
{
    auto text = [](const Text& t) { return t.value_or(QString("")); };
    // The map orders its entries by key, so rearranging this list changes nothing. A new member
    // needs a line here, or it stays out of the JSON.
    const QVariantMap members{
        {"customerNo", text(loginId)},       {"userId", text(passWord)},
        {"IMAGE_CODE", text(imageCode)},     {"LOGIN_TYPE", text(loginType)},
        {"CLIENT_IMEI", text(client_Imei)},  {"CLIENT_OS_TYPE", text(clientOsType)},
        {"APP_VERSION", text(appVsesion)},   {"LAST_DEVICE", text(lastDevice)},
        {"CLIENT_VERSION", text(systemVersion)}, {"ORIGIN_DATA", text(originData)},
        {"SIGN_DATA", text(SignResult)},
    };
    // Texts only: the writer cannot refuse them.
    return QMXJSON::JSONRepresentation(members).value_or(QString("{}"));
}
