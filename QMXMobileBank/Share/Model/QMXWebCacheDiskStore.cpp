/*
 * Keeps the cache's records, resource files and key on disk and turns failures into an empty
 * optional or false. Resource names are checked before a path is built from them, so reads, writes
 * and removals by name stay inside the cache folder. Resource files are replaced whole, the
 * records file grows by appending until it is removed, and the key file is deleted and created
 * anew.
 */
#include "QMXMobileBank/Share/Model/QMXWebCacheDiskStore.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

std::optional<QByteArray> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading broke off, so the error is asked for to keep a
    // partial file from passing as whole.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool removeIfThere(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace

QString QMXWebCacheDiskStore::recordsPath()
{
    return kit::core::Paths::documents() + QStringLiteral("/CacheRecords.data");
}

QString QMXWebCacheDiskStore::folderPath()
{
    return kit::core::Paths::caches() + QStringLiteral("/webres");
}

QString QMXWebCacheDiskStore::keyPath()
{
    return kit::core::Paths::library() + QStringLiteral("/WebCacheKey.data");
}

bool QMXWebCacheDiskStore::isCacheFileName(const QString& name)
{
    // The lengths are one MD5 digest or two joined. Hex digits alone leave no room for a slash or
    // dots in the path.
    if (name.size() != 32 && name.size() != 64)
        return false;
    for (QChar c : name)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

std::optional<QByteArray> QMXWebCacheDiskStore::readRecords()
{
    return readWhole(recordsPath());
}

bool QMXWebCacheDiskStore::appendRecord(const QByteArray& line)
{
    QFile file(recordsPath());
    // Asked before opening, which creates the file. Appending "A" and then "B" gives "A", a line
    // feed and "B", with no line feed at the end.
    const bool exists = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray text = exists ? QByteArray("\n") + line : line;
    // Flushing brings out a write error that buffering would hide until the file closes.
    return file.write(text) == text.size() && file.flush();
}

bool QMXWebCacheDiskStore::removeRecords()
{
    return removeIfThere(recordsPath());
}

std::optional<QByteArray> QMXWebCacheDiskStore::readFile(const QString& name)
{
    if (!isCacheFileName(name))
        return std::nullopt;
    return readWhole(folderPath() + u'/' + name);
}

bool QMXWebCacheDiskStore::writeFile(const QString& name, const QByteArray& bytes)
{
    if (!isCacheFileName(name) || !QDir().mkpath(folderPath()))
        return false;
    QSaveFile file(folderPath() + u'/' + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool QMXWebCacheDiskStore::removeFile(const QString& name)
{
    return isCacheFileName(name) && removeIfThere(folderPath() + u'/' + name);
}

QStringList QMXWebCacheDiskStore::fileNames()
{
    return QDir(folderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool QMXWebCacheDiskStore::removeFolder()
{
    QDir folder(folderPath());
    return !folder.exists() || folder.removeRecursively();
}

std::optional<QByteArray> QMXWebCacheDiskStore::readKey()
{
    const QFileInfo info(keyPath());
    // A key others may read is no key of ours.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                      | QFileDevice::WriteOther;
    // Group or other read and write bits make the key count as absent, and the model then makes a
    // new one.
    if (!info.exists() || (info.permissions() & others))
        return std::nullopt;
    return readWhole(keyPath());
}

bool QMXWebCacheDiskStore::writeKey(const QByteArray& key)
{
    // NewOnly refuses an existing file, so the old key has to go first; a failure after this
    // leaves no key at all.
    if (!removeIfThere(keyPath()))
        return false;
    QFile file(keyPath());
    // Created with the owner's rights only: never readable by others, not even briefly.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (file.write(key) != key.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}
