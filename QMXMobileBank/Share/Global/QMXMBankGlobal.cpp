/*
 * Keeps the shared state of the client in one instance and fetches the deposit rates into it.
 * GetRateTypeDeposit() answers from memory and starts a request whose completion block later
 * stores the new reply in DepositDict, so a caller sees fresh rates only by reading that field
 * again. The running request is held in a member, which ties its life to this object. toDict()
 * gives a snapshot of the fields under their underscored names.
 */
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"

QMXMBankGlobal& QMXMBankGlobal::sharedData()
{
    // Created once, also when first calls race, and never destroyed.
    static QMXMBankGlobal* instance = new QMXMBankGlobal();
    return *instance;
}

// The object is overwritten in place, so references obtained from sharedData() stay valid. The
// held deposit request is let go along with the other fields.
void QMXMBankGlobal::reset()
{
    *this = QMXMBankGlobal();
}

std::optional<QVariantMap> QMXMBankGlobal::GetRateTypeDeposit()
{
    auto& global = sharedData();
    // This is a copy taken before the request starts, so the answer is the earlier rates whatever
    // the reply does to DepositDict. A request goes out on every call, even when rates are already
    // held.
    const std::optional<QVariantMap> held = global.DepositDict();
    global.sendGetRateTypeDeposit();
    return held;
}

void QMXMBankGlobal::sendGetRateTypeDeposit()
{
    std::shared_ptr<QMXHTTPRequest> request =
        QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QStringLiteral("common/public.do?action=act041")));
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // The bare pointer holds because the single instance is never destroyed.
    request->setCompletionBlock([this](QMXHTTPRequest* r) {
        QMXHTTPRequest::hideRootWaitView();
        const std::optional<QString> text = r->responseString();
        QMXUtil::showLog2(text.value_or(QString()));
        // Without a response text the reply is an invalid QVariant. Its toMap() is empty, so the
        // status test fails and the old rates stay.
        const QVariant reply = text ? QMXJSON::JSONValue(*text) : QVariant();
        // Only a successful reply replaces the rates the calculators work with.
        // (A text "1": the number 1 is no status.)
        const QVariant status = reply.toMap().value(QStringLiteral("status"));
        // The whole reply is kept, with "status" beside the rates, so readers must look up the
        // rates inside it.
        if (reply.typeId() == QMetaType::QVariantMap && status.typeId() == QMetaType::QString
            && status.toString() == QLatin1String("1"))
            setDepositDict(reply.toMap());
    });
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    // A prefetch still running is replaced (and cancelled).
    depositRequest_ = request;
    request->start();
    QMXHTTPRequest::showRootWaitView();
}

QVariantMap QMXMBankGlobal::toDict() const
{
    // A null text becomes an invalid QVariant, while an empty one stays a text: after construction
    // cityName_ gives the first and latitude_ the second.
    auto text = [](const QString& t) { return t.isNull() ? QVariant() : QVariant(t); };
    QVariantMap dict;
    putField(dict, "_qmxMBSkin", QVariant::fromValue(qmxMBSkin_));
    putField(dict, "_depositDate", text(depositDate_));
    putField(dict, "_depositYearRate", text(depositYearRate_));
    putField(dict, "_latitude", text(latitude_));
    putField(dict, "_longitude", text(longitude_));
    putField(dict, "_cityName", text(cityName_));
    putField(dict, "_isShowSecurity", isShowSecurity_);
    putField(dict, "_requestUrl", text(requestUrl_));
    putField(dict, "_ForeignDataArray", ForeignDataArray_ ? QVariant(*ForeignDataArray_) : QVariant());
    putField(dict, "_ipConfig", ipConfig_);
    putField(dict, "_ipPublicConfig", ipPublicConfig_);
    putField(dict, "_gotoBankWeb", gotoBankWeb_);
    putField(dict, "_loginDict", loginDict_ ? QVariant(*loginDict_) : QVariant());
    putField(dict, "_backFlag", text(backFlag_));
    putField(dict, "_shareText", text(shareText_));
    putField(dict, "_ACCOUNT", text(ACCOUNT_));
    putField(dict, "_CUST_NO", text(CUST_NO_));
    putField(dict, "_url", text(url_));
    putField(dict, "_JS", text(JS_));
    putField(dict, "_isShowAppVersionBtn", text(isShowAppVersionBtn_));
    putField(dict, "_isUseCacheModel", isUseCacheModel_);
    putField(dict, "_isUseCryptRedirect", isUseCryptRedirect_);
    putField(dict, "_DepositDict", DepositDict_ ? QVariant(*DepositDict_) : QVariant());
    putField(dict, "_updataURL", text(updataURL_));
    // The login session is held as the base's session (one for both).
    putField(dict, "_loginSession", loginSession() ? QVariant::fromValue(loginSession()) : QVariant());
    // Only a plain pointer goes into the dictionary; it does not keep the request alive, so it
    // must not be used once the request has been replaced.
    putField(dict, "_DepositRequest", depositRequest_ ? QVariant::fromValue(depositRequest_.get()) : QVariant());
    return dict;
}
