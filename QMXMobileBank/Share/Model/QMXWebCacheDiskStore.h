#pragma once

#include "QMXMobileBank/Share/Model/QMXWebCacheFileStore.h"

// The cache's files on disk: "CacheRecords.data" in Documents, the folder
// "webres" in Caches, the key "WebCacheKey.data" in Library (mode 0600).
// Folders are taken from kit::core::Paths at each call. A name that is not a
// cache file name (32 or 64 upper-case hex digits) is refused.
class QMXWebCacheDiskStore final : public QMXWebCacheFileStore {
public:
    QMXWebCacheDiskStore() = default;

    static QString recordsPath();
    static QString folderPath();
    static QString keyPath();
    static bool isCacheFileName(const QString& name);

    std::optional<QByteArray> readRecords() override;
    bool appendRecord(const QByteArray& line) override;
    bool removeRecords() override;
    std::optional<QByteArray> readFile(const QString& name) override;
    bool writeFile(const QString& name, const QByteArray& bytes) override;
    bool removeFile(const QString& name) override;
    QStringList fileNames() override;
    bool removeFolder() override;
    std::optional<QByteArray> readKey() override;
    bool writeKey(const QByteArray& key) override;
};
