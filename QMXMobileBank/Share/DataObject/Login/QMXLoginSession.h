#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// The signed-in user's record, built from the "result" object of a
// successful login reply. Values only; kept in memory and never logged.
class QMXLoginSession {
public:
    static std::shared_ptr<QMXLoginSession> initWithDict(const QVariantMap& result);

    using Text = std::optional<QString>;  // absent when the reply lacks the member

    Text strIsBindMobleAgain, strIsFirstLogin, strEbUser_NO, strCust_Name, EnterpriseName, strCif_Open_Org,
        strEbuser_Type, strSign_Org, strSign_Teler, strSign_Reteler, strEbuser_State, strFreeze_Date, strFreeze_Res,
        strCust_Idt, strCust_Ist_NO, strCust_Sex, LAST_DEVICE, strMoble, strEmail, Key_Seral_No, lastLoginTime,
        RESERVE;
};
