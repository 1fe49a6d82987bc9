#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"

#include <QString>

#include <optional>

// The bank web screen's configuration of the web-resource cache: its
// `initWebCache` hook and the two rules it installs. The bank web screen
// calls initWebCache() when it starts; nothing else starts the cache.
class QMXBankWebCache {
public:
    // While the global isUseCacheModel is set and the cache is not on: type
    // 2 with cacheRule, then the cache started. While isUseCryptRedirect is
    // set and the redirect is not on: the redirect started with redirectRule.
    static void initWebCache();

    // 0 unless the text begins with "http" and its last path component,
    // lower-cased, holds "?version=" or "&version="; then 2 when that
    // component holds "crypt", else 1.
    static qint64 cacheRule(const QString& url);
    // The same address, deciphered, when the text begins with "http" and
    // its lower-cased last path component holds ".encrypt.".
    static std::optional<QMXWebCacheModel::Redirect> redirectRule(const QString& url);
};
