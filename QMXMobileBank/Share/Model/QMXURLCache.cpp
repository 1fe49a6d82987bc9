/*
 * Counts and logs every reply before judging it, so a failure is also a receipt; a 200 body adds
 * its length even when storeCachedData declines to keep it.
 */
#include "QMXMobileBank/Share/Model/QMXURLCache.h"

#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"

void QMXURLCache::storeCachedResponse(const QMXWebCacheFetcher::Result& response, const QString& url)
{
    model_.receiveStat().addCount();
    model_.writeLine(QStringLiteral("接收:%1,size:%2").arg(QMXWebCacheModel::loggedURL(url)).arg(response.body.size()));
    if (response.completed && response.status == 200) {
        model_.storeCachedData(response.body, url);
        model_.receiveStat().addLen(response.body.size());
    } else {
        model_.receiveStat().addFailure();
    }
}
