#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheFetcher.h"

#include <QString>

class QMXWebCacheModel;

// The cache's side of the URL loading: offered each reply the cache fetched
// for a resource it may store, it counts the reply and copies a complete one
// (HTTP 200) into the cache folder, as the cache type and rule decide.
class QMXURLCache {
public:
    explicit QMXURLCache(QMXWebCacheModel& model) : model_(model) {}
    QMXURLCache(const QMXURLCache&) = delete;
    QMXURLCache& operator=(const QMXURLCache&) = delete;

    void storeCachedResponse(const QMXWebCacheFetcher::Result& response, const QString& url);

private:
    QMXWebCacheModel& model_;
};
