#pragma once

#include <QString>

#include <optional>

// The record the client signs in with; its JSON text travels inside the
// hybrid request envelope to "login.do".
class QMXLoginInfo {
public:
    using Text = std::optional<QString>;

    // The first eight texts start empty; the last three absent.
    QMXLoginInfo();

    // The JSON object with all eleven members; an absent one is "".
    QString toString() const;

    Text loginId, passWord, imageCode, loginType, client_Imei, clientOsType, appVsesion, lastDevice, systemVersion,
        originData, SignResult;
};
