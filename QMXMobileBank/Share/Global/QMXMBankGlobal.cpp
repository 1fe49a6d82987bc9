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

void QMXMBankGlobal::reset()
{
    *this = QMXMBankGlobal();
}

std::optional<QVariantMap> QMXMBankGlobal::GetRateTypeDeposit()
{
    auto& global = sharedData();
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
    request->setCompletionBlock([this](QMXHTTPRequest* r) {
        QMXHTTPRequest::hideRootWaitView();
        const std::optional<QString> text = r->responseString();
        QMXUtil::showLog2(text.value_or(QString()));
        const QVariant reply = text ? QMXJSON::JSONValue(*text) : QVariant();
        // Only a successful reply replaces the rates the calculators work with.
        // (A text "1": the number 1 is no status.)
        const QVariant status = reply.toMap().value(QStringLiteral("status"));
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
