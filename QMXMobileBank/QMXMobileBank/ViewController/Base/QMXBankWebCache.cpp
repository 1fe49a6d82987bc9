/*
 * Starts the web cache and the redirect when their global switches are on, passing over whichever
 * already runs, so bank screens can call it at each load. The cache type and rule are set before
 * the start. The two rules are independent: a name such as "main.encrypt.js?version=3" meets the
 * conditions of both.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebCache.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"

void QMXBankWebCache::initWebCache()
{
    auto& global = QMXMBankGlobal::sharedData();
    QMXWebCacheModel& model = QMXWebCacheModel::sharedModel();
    if (global.isUseCacheModel() && !model.isUseCache()) {
        QMXWebCacheModel::setWebCacheType(2, &QMXBankWebCache::cacheRule);
        QMXWebCacheModel::startWebCache();
    }
    if (global.isUseCryptRedirect() && !model.isUseRedirect())
        QMXWebCacheModel::startRedirectWithBlock(&QMXBankWebCache::redirectRule);
}

qint64 QMXBankWebCache::cacheRule(const QString& url)
{
    return url.startsWith(QLatin1String("http")) ? QMXWebCacheModel::versionRule(url, QStringLiteral("version")) : 0;
}

std::optional<QMXWebCacheModel::Redirect> QMXBankWebCache::redirectRule(const QString& url)
{
    if (!url.startsWith(QLatin1String("http")) || !QMXWebCacheModel::lastComponentLowered(url).contains(QLatin1String(".encrypt.")))
        return std::nullopt;
    return QMXWebCacheModel::Redirect{url, true};
}
