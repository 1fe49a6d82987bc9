#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/Share/QMXShare.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Model/QMXMBSKinFunction.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

#define QMX_GLOBAL_FIELD(Type, name, setter, initial) \
public:                                               \
    const Type& name() const { return name##_; }      \
    void setter(const Type& v) { name##_ = v; }       \
                                                      \
private:                                              \
    Type name##_ = initial

// The application's one global state object: what screens of different parts
// of the client hand to each other. Nothing of it is stored; every field
// starts afresh at each launch. Main thread only.
class QMXMBankGlobal : public QMXShare {
public:
    static QMXMBankGlobal& sharedData();

    // The application's session is the login session: logged in exactly
    // while it is set.
    std::shared_ptr<QMXLoginSession> session() const { return loginSession_; }
    void setSession(std::shared_ptr<QMXLoginSession> s) { loginSession_ = std::move(s); }

    const QMXMBSKinFunction& qmxMBSkin() const { return qmxMBSkin_; }

    QMX_GLOBAL_FIELD(QString, depositDate, setDepositDate, QStringLiteral(""));
    QMX_GLOBAL_FIELD(QString, depositYearRate, setDepositYearRate, QStringLiteral(""));
    QMX_GLOBAL_FIELD(QString, latitude, setLatitude, QStringLiteral(""));
    QMX_GLOBAL_FIELD(QString, longitude, setLongitude, QStringLiteral(""));
    QMX_GLOBAL_FIELD(QString, cityName, setCityName, QString());
    QMX_GLOBAL_FIELD(bool, isShowSecurity, setIsShowSecurity, false);
    QMX_GLOBAL_FIELD(QString, requestUrl, setRequestUrl, QString());
    QMX_GLOBAL_FIELD(std::optional<QVariantList>, ForeignDataArray, setForeignDataArray, std::nullopt);
    QMX_GLOBAL_FIELD(QVariant, ipConfig, setIpConfig, QVariant());
    QMX_GLOBAL_FIELD(QVariant, ipPublicConfig, setIpPublicConfig, QVariant());
    QMX_GLOBAL_FIELD(bool, gotoBankWeb, setGotoBankWeb, false);
    QMX_GLOBAL_FIELD(std::optional<QVariantMap>, loginDict, setLoginDict, std::nullopt);
    QMX_GLOBAL_FIELD(QString, backFlag, setBackFlag, QString());
    QMX_GLOBAL_FIELD(QString, shareText, setShareText, QString());
    QMX_GLOBAL_FIELD(QString, ACCOUNT, setACCOUNT, QString());
    QMX_GLOBAL_FIELD(QString, CUST_NO, setCUST_NO, QString());
    QMX_GLOBAL_FIELD(QString, url, setUrl, QString());
    QMX_GLOBAL_FIELD(QString, JS, setJS, QString());
    QMX_GLOBAL_FIELD(QString, isShowAppVersionBtn, setIsShowAppVersionBtn, QString());
    QMX_GLOBAL_FIELD(bool, isUseCacheModel, setIsUseCacheModel, true);
    QMX_GLOBAL_FIELD(bool, isUseCryptRedirect, setIsUseCryptRedirect, true);
    QMX_GLOBAL_FIELD(std::optional<QVariantMap>, DepositDict, setDepositDict, std::nullopt);
    QMX_GLOBAL_FIELD(QString, updataURL, setUpdataURL, QString());

public:
    const std::shared_ptr<QMXLoginSession>& loginSession() const { return loginSession_; }
    void setLoginSession(std::shared_ptr<QMXLoginSession> s) { loginSession_ = std::move(s); }

    // The deposit-rate prefetch for the calculators: starts it and answers the
    // rates held now (none before the first reply); the new rates arrive later
    // in DepositDict.
    static std::optional<QVariantMap> GetRateTypeDeposit();
    // The prefetch itself, on this object.
    void sendGetRateTypeDeposit();
    QMXHTTPRequest* DepositRequest() const { return depositRequest_.get(); }

    // Puts every field back as after construction (tests).
    void reset();

private:
    QMXMBankGlobal() = default;
    QMXMBSKinFunction qmxMBSkin_;
    std::shared_ptr<QMXLoginSession> loginSession_;
    std::shared_ptr<QMXHTTPRequest> depositRequest_;
};

#undef QMX_GLOBAL_FIELD
