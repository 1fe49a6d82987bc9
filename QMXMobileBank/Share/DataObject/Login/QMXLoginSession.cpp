/*
 * Builds the session record from the reply's map, one member at a time. Top-level members go
 * through text(), and the two names that sit inside inner objects go through nested(), which ends
 * in text() as well. A missing or unusable member never stops the build: it only leaves that field
 * absent, so callers must test each field before using it.
 */
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"

namespace {

// Members are texts; a number or flag the server sends instead is taken in
// its text form, anything else (lists, objects, null) as absent.
QMXLoginSession::Text text(const QVariantMap& map, const QString& key)
{
    auto it = map.constFind(key);
    if (it == map.constEnd())
        return std::nullopt;
    switch (it.value().typeId()) {
    case QMetaType::QString:
        return it.value().toString();
    // QVariant's own text for a flag would be "true" or "false"; flags become "1" or "0" here
    // instead.
    case QMetaType::Bool:
        return QString(it.value().toBool() ? "1" : "0");
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return it.value().toString();
    default:
        return std::nullopt;
    }
}

QMXLoginSession::Text nested(const QVariantMap& map, const QString& object, const QString& key)
{
    auto it = map.constFind(object);
    // A holder that is missing or is not an object gives the same absent result as a missing key
    // inside it.
    if (it == map.constEnd() || it.value().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return text(it.value().toMap(), key);
}

}  // namespace

std::shared_ptr<QMXLoginSession> QMXLoginSession::initWithDict(const QVariantMap& r)
{
    auto s = std::make_shared<QMXLoginSession>();
    s->strIsBindMobleAgain = text(r, "ISBINDMOBILEAGAIN");
    s->strIsFirstLogin = text(r, "ISFIRSTLOGIN");
    s->strEbUser_NO = text(r, "EBUSER_NO");
    // The user's name comes from "userMap" and the company's from "custMap"; the same keys at the
    // top level of the reply are not looked at.
    s->strCust_Name = nested(r, "userMap", "userName");
    s->EnterpriseName = nested(r, "custMap", "corporNameCN");
    s->strCif_Open_Org = text(r, "CIF_OPEN_ORG");
    s->strEbuser_Type = text(r, "EBUSER_TYP");
    s->strSign_Org = text(r, "SIGN_ORG");
    s->strSign_Teler = text(r, "SIGN_TELER");
    s->strSign_Reteler = text(r, "SIGN_RETELER");
    s->strEbuser_State = text(r, "EBUSER_STAT");
    s->strFreeze_Date = text(r, "FREEZE_DATE");
    s->strFreeze_Res = text(r, "FREEZE_RES");
    s->strCust_Idt = text(r, "CUST_IDT");
    s->strCust_Ist_NO = text(r, "CUST_IDT_NO");
    s->strCust_Sex = text(r, "CUST_SEX");
    s->LAST_DEVICE = text(r, "LAST_DEVICE");
    s->strMoble = text(r, "MOBILE_NO");
    s->Key_Seral_No = text(r, "KEY_SERIAL_NO");
    s->lastLoginTime = text(r, "PRE_LOGIN_TIME");
    s->RESERVE = text(r, "RESERVE");
    return s;
}
