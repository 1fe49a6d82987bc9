#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where the web-resource cache keeps what outlives the process: the records
// file, the cache folder with one file per resource, and the per-device key.
// Every operation reports failure; names are cache file names (hex digits).
class QMXWebCacheFileStore {
public:
    virtual ~QMXWebCacheFileStore() = default;

    // The records file: none when it is absent or cannot be read.
    virtual std::optional<QByteArray> readRecords() = 0;
    // Appends one line: after a line feed when the file exists, alone when not.
    virtual bool appendRecord(const QByteArray& line) = 0;
    // True when the file is gone (or was never there).
    virtual bool removeRecords() = 0;

    virtual std::optional<QByteArray> readFile(const QString& name) = 0;
    // Whole or not at all (a temporary file moved into place); creates the folder.
    virtual bool writeFile(const QString& name, const QByteArray& bytes) = 0;
    virtual bool removeFile(const QString& name) = 0;
    // The folder's file names in name order; empty when there is no folder.
    virtual QStringList fileNames() = 0;
    virtual bool removeFolder() = 0;

    // The per-device key, readable by its owner only.
    virtual std::optional<QByteArray> readKey() = 0;
    virtual bool writeKey(const QByteArray& key) = 0;

protected:
    QMXWebCacheFileStore() = default;
    QMXWebCacheFileStore(const QMXWebCacheFileStore&) = delete;
    QMXWebCacheFileStore& operator=(const QMXWebCacheFileStore&) = delete;
};
