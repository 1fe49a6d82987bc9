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

// The application's one global state object: what screens of different parts
// of the client hand to each other. Nothing of it is stored; every field
// starts afresh at each launch. Main thread only.
class QMXMBankGlobal : public QMXShare {
public:
    static QMXMBankGlobal& sharedData();

    const QMXMBSKinFunction& qmxMBSkin() const { return qmxMBSkin_; }

    const QString& depositDate() const { return depositDate_; }
    void setDepositDate(const QString& v) { depositDate_ = v; }
    const QString& depositYearRate() const { return depositYearRate_; }
    void setDepositYearRate(const QString& v) { depositYearRate_ = v; }
    const QString& latitude() const { return latitude_; }
    void setLatitude(const QString& v) { latitude_ = v; }
    const QString& longitude() const { return longitude_; }
    void setLongitude(const QString& v) { longitude_ = v; }
    const QString& cityName() const { return cityName_; }
    void setCityName(const QString& v) { cityName_ = v; }
    bool isShowSecurity() const { return isShowSecurity_; }
    void setIsShowSecurity(bool v) { isShowSecurity_ = v; }
    const QString& requestUrl() const { return requestUrl_; }
    void setRequestUrl(const QString& v) { requestUrl_ = v; }
    const std::optional<QVariantList>& ForeignDataArray() const { return ForeignDataArray_; }
    void setForeignDataArray(const std::optional<QVariantList>& v) { ForeignDataArray_ = v; }
    const QVariant& ipConfig() const { return ipConfig_; }
    void setIpConfig(const QVariant& v) { ipConfig_ = v; }
    const QVariant& ipPublicConfig() const { return ipPublicConfig_; }
    void setIpPublicConfig(const QVariant& v) { ipPublicConfig_ = v; }
    bool gotoBankWeb() const { return gotoBankWeb_; }
    void setGotoBankWeb(bool v) { gotoBankWeb_ = v; }
    const std::optional<QVariantMap>& loginDict() const { return loginDict_; }
    void setLoginDict(const std::optional<QVariantMap>& v) { loginDict_ = v; }
    const QString& backFlag() const { return backFlag_; }
    void setBackFlag(const QString& v) { backFlag_ = v; }
    const QString& shareText() const { return shareText_; }
    void setShareText(const QString& v) { shareText_ = v; }
    const QString& ACCOUNT() const { return ACCOUNT_; }
    void setACCOUNT(const QString& v) { ACCOUNT_ = v; }
    const QString& CUST_NO() const { return CUST_NO_; }
    void setCUST_NO(const QString& v) { CUST_NO_ = v; }
    const QString& url() const { return url_; }
    void setUrl(const QString& v) { url_ = v; }
    const QString& JS() const { return JS_; }
    void setJS(const QString& v) { JS_ = v; }
    const QString& isShowAppVersionBtn() const { return isShowAppVersionBtn_; }
    void setIsShowAppVersionBtn(const QString& v) { isShowAppVersionBtn_ = v; }
    bool isUseCacheModel() const { return isUseCacheModel_; }
    void setIsUseCacheModel(bool v) { isUseCacheModel_ = v; }
    bool isUseCryptRedirect() const { return isUseCryptRedirect_; }
    void setIsUseCryptRedirect(bool v) { isUseCryptRedirect_ = v; }
    const std::optional<QVariantMap>& DepositDict() const { return DepositDict_; }
    void setDepositDict(const std::optional<QVariantMap>& v) { DepositDict_ = v; }
    const QString& updataURL() const { return updataURL_; }
    void setUpdataURL(const QString& v) { updataURL_ = v; }

    // The application's session is the login session, kept as the library's
    // session (QMXShare), so code holding either class reads the same one:
    // logged in exactly while it is set.
    std::shared_ptr<QMXLoginSession> loginSession() const { return session<QMXLoginSession>(); }
    void setLoginSession(std::shared_ptr<QMXLoginSession> s) { setSession(std::move(s)); }

    // The deposit-rate prefetch for the calculators: starts it and answers the
    // rates held now (none before the first reply); the new rates arrive later
    // in DepositDict.
    static std::optional<QVariantMap> GetRateTypeDeposit();
    // The prefetch itself, on this object.
    void sendGetRateTypeDeposit();
    QMXHTTPRequest* DepositRequest() const { return depositRequest_.get(); }

    // Puts every field back as after construction (tests).
    void reset();

    QVariantMap toDict() const override;

private:
    QMXMBankGlobal() = default;
    QMXMBSKinFunction qmxMBSkin_;
    QString depositDate_ = QStringLiteral("");
    QString depositYearRate_ = QStringLiteral("");
    QString latitude_ = QStringLiteral("");
    QString longitude_ = QStringLiteral("");
    QString cityName_;
    bool isShowSecurity_ = false;
    QString requestUrl_;
    std::optional<QVariantList> ForeignDataArray_;
    QVariant ipConfig_;
    QVariant ipPublicConfig_;
    bool gotoBankWeb_ = false;
    std::optional<QVariantMap> loginDict_;
    QString backFlag_;
    QString shareText_;
    QString ACCOUNT_;
    QString CUST_NO_;
    QString url_;
    QString JS_;
    QString isShowAppVersionBtn_;
    bool isUseCacheModel_ = true;
    bool isUseCryptRedirect_ = true;
    std::optional<QVariantMap> DepositDict_;
    QString updataURL_;
    std::shared_ptr<QMXHTTPRequest> depositRequest_;
};
