/*
 * Posts the client's version to the server and turns the reply into global state, a stored flag,
 * an optional alert and a status for the caller. checkVersioinWith stores the caller before it
 * starts the exchange, and finished handles the reply, while the failure block reports that the
 * check was not done. The completion stays stored after it has run, until another one replaces it
 * or reset clears it.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKCheckVersionModel.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/UserDefaults.h"

#include <QUrl>

// The instance is created on first use and never deleted, so no destructor runs for it at exit.
VYKCheckVersionModel& VYKCheckVersionModel::sharedModel()
{
    static VYKCheckVersionModel* model = new VYKCheckVersionModel();
    return *model;
}

void VYKCheckVersionModel::checkVersioinWith(Completion completion)
{
    completion_ = std::move(completion);
    checkVersion();
}

void VYKCheckVersionModel::reset()
{
    request_.reset();
    completion_ = nullptr;
    strVersionsUrl_.clear();
}

// Called directly, it keeps a completion stored earlier, and that caller is then told the result
// of this check too.
void VYKCheckVersionModel::checkVersion()
{
    // Encoding keeps characters with a meaning in a query from splitting the parameter: "1.2+3" is
    // sent as "1.2%2B3".
    const QString version = QString::fromLatin1(QUrl::toPercentEncoding(QMXUtil::GetAppVersion()));
    auto request = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QString::fromLatin1(kService).arg(version)));
    request->setTimeoutInterval(30);
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // The blocks hold a weak pointer and test it before use, so they do not themselves rely on the
    // model still being there.
    auto self = weakFactory_.getWeakPtr();
    request->setCompletionBlock([self](QMXHTTPRequest* r) {
        if (auto* model = self.get())
            model->finished(r);
    });
    request->setFailureBlock([self](QMXHTTPRequest*) {
        // The wait view does not outlive the exchange, and the caller learns
        // the check did not happen.
        QMXHTTPRequest::hideRootWaitView();
        auto* model = self.get();
        if (model && model->completion_) {
            // The copy keeps the function alive while it runs, even if it starts another check and
            // so replaces completion_.
            const Completion completion = model->completion_;
            completion(false, 0, QVariant());
        }
    });
    // Replacing the request cancels the earlier exchange.
    request_ = std::move(request);
    request_->start();
    // Both the completion path and the failure block hide this view again, so a new way out of the
    // exchange has to do the same.
    QMXHTTPRequest::showRootWaitView();
}

void VYKCheckVersionModel::finished(QMXHTTPRequest* request)
{
    QMXHTTPRequest::hideRootWaitView();
    const QVariant parsed = QMXJSON::JSONValue(request->responseString().value_or(QString()));
    if (parsed.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap reply = parsed.toMap();
    const QVariant appVersion = reply.value(QStringLiteral("APP_VERSION"));
    QMXMBankGlobal& global = QMXMBankGlobal::sharedData();
    // A version that is missing or not a text is passed on as an empty string, while the
    // completion below still gets the raw value.
    global.setIsShowAppVersionBtn(appVersion.typeId() == QMetaType::QString ? appVersion.toString() : QString());
    // A missing level turns into an empty map, so an incomplete reply ends as an empty address,
    // flag 0 and status UpToDate.
    const QVariantMap version =
        reply.value(QStringLiteral("result")).toMap().value(QStringLiteral("version")).toMap();
    const QVariant address = version.value(QStringLiteral("newUrl"));
    const QString newUrl = address.typeId() == QMetaType::QString ? address.toString() : QString();
    global.setUpdataURL(newUrl);
    // Takes the flag as a number or as text, so 2 and "2" mean the same.
    const qint64 flag = QMXResponseListDO::integerValue(version.value(QStringLiteral("updateFlag")));
    auto& defaults = kit::core::UserDefaults::standard();
    // What is stored is the server's flag, not the status computed below, and the two use
    // different numbers.
    defaults.set(QString::fromLatin1(kFlagKey), flag);
    defaults.synchronize();
    // Set before the alert is shown, because its button opens the address held in this member at
    // that moment.
    strVersionsUrl_ = newUrl;

    int status = UpToDate;
    if (flag == 2 || flag == 3) {
        // Flag 3 becomes MustUpdate (1) and flag 2 becomes UpdateOffered (2). Other flags leave
        // UpToDate (3), so a flag must not be compared with a Status.
        status = flag == 3 ? MustUpdate : UpdateOffered;
        auto self = weakFactory_.getWeakPtr();
        // Either way "确定" is button 0; only an offer has "取消".
        UIAlertViewBlock::alertWithTitle(
            QStringLiteral("温馨提示"), QStringLiteral("亲,有最新版可供下载。😄"),
            [self](int index) {
                if (auto* model = self.get(); model && index == 0)
                    model->openDownloadAddress();
            },
            QStringLiteral("确定"), flag == 2 ? std::optional<QString>(QStringLiteral("取消")) : std::nullopt)
            ->show();
    }
    if (completion_) {
        // The caller may start another check from its completion.
        const Completion completion = completion_;
        // Runs right after the alert is put up and does not wait for a button to be pressed.
        completion(true, status, appVersion);
    }
}

bool VYKCheckVersionModel::isOpenableDownloadAddress(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

void VYKCheckVersionModel::openDownloadAddress() const
{
    // The address comes from the server: nothing but a web address leaves the client.
    if (isOpenableDownloadAddress(strVersionsUrl_))
        kit::core::UrlOpener::shared().open(strVersionsUrl_);
}
