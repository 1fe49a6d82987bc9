/*
 * Fetches the share texts from the server and passes them to QMXShareTexts, which also answers the
 * lookups in shareText(). The model itself keeps only the request and the flag that limits
 * getShareTextOnce() to one request. An unusable reply changes no text, so lookups go on with what
 * was there before.
 */
#include "QMXMobileBank/Share/Model/QMXShareTextModel.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Util/QMXShareTexts.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/UserDefaults.h"

QMXShareTextModel& QMXShareTextModel::sharedModel()
{
    static QMXShareTextModel* model = new QMXShareTextModel();
    return *model;
}

QString QMXShareTextModel::shareText(const QString& templateId)
{
    return QMXShareTexts::text(templateId);
}

void QMXShareTextModel::getShareText()
{
    auto request = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QString::fromLatin1(kService)));
    request->setRequestMethod(QStringLiteral("POST"));
    request->setContentType(QStringLiteral("application/json"));
    // The handler needs no instance, so the block captures nothing.
    request->setCompletionBlock([](QMXHTTPRequest* r) { finished(r); });
    request->setFailureBlock([](QMXHTTPRequest* r) { QMXHTTPRequest::netFail(r); });
    request_ = std::move(request);
    request_->start();
}

void QMXShareTextModel::getShareTextOnce()
{
    if (asked_)
        return;
    // The flag is set when asking, not when a reply arrives, so a failed request is not repeated
    // through this method. A direct getShareText() still sends one and leaves the flag alone.
    asked_ = true;
    getShareText();
}

void QMXShareTextModel::finished(QMXHTTPRequest* request)
{
    const QString text = request->responseString().value_or(QString());
    QMXUtil::showLog2(text);
    // toMap() on anything but an object gives an empty map, so broken JSON or a missing level ends
    // as an invalid value and is caught by the list test below.
    const QVariant list = QMXJSON::JSONValue(text).toMap().value(QStringLiteral("result")).toMap().value(
        QStringLiteral("dataList"));
    if (list.typeId() != QMetaType::QVariantList)
        return;
    auto& defaults = kit::core::UserDefaults::standard();
    const QVariantList templates = list.toList();
    // The limit counts positions, not kept texts: of five templates whose second has no id, the
    // first and third are kept and the last two are not read.
    for (int i = 0; i < std::min<int>(kMaxTemplates, static_cast<int>(templates.size())); ++i) {
        const QVariantMap entry = templates[i].toMap();
        const QVariant id = entry.value(QStringLiteral("TMPL_ID"));
        const QVariant content = entry.value(QStringLiteral("TMPL_CONTENT"));
        // Only text can be kept; such an entry still counts among the three.
        if (id.typeId() != QMetaType::QString || id.toString().isEmpty() || content.typeId() != QMetaType::QString)
            continue;
        QMXShareTexts::setText(id.toString(), content.toString());
    }
    defaults.synchronize();
}
