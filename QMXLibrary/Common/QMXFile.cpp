/*
 * Hands out the application's folders and does file work on full paths, reporting failure as false
 * or an empty optional. The folder functions that take a name all go through joinInside, the one
 * place where a name is checked. The functions that take a path do no such check, so a name from
 * outside has to be joined first.
 */
#include "QMXLibrary/Common/QMXFile.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString QMXFile::fileHomeDir() { return kit::core::Paths::home(); }
QString QMXFile::fileResourceDir() { return kit::core::Paths::resources(); }
std::optional<QString> QMXFile::fileResourceDir(const QString& name) { return joinInside(fileResourceDir(), name); }
QString QMXFile::fileDocDir() { return kit::core::Paths::documents(); }
std::optional<QString> QMXFile::fileDocDir(const QString& name) { return joinInside(fileDocDir(), name); }
QString QMXFile::fileCacheDir() { return kit::core::Paths::caches(); }
std::optional<QString> QMXFile::fileCacheDir(const QString& name) { return joinInside(fileCacheDir(), name); }
QString QMXFile::fileTempDir() { return kit::core::Paths::tmp(); }
std::optional<QString> QMXFile::fileTempDir(const QString& name) { return joinInside(fileTempDir(), name); }

std::optional<QString> QMXFile::joinInside(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return folder;
    if (folder.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QChar(0)))
        return std::nullopt;
    // Any ".." component is refused, even one that would come back inside:
    // names come from callers and servers, and none of ours needs one.
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return std::nullopt;
    }
    QString base = folder;
    // Folder "/a/b//" with name "c//d" gives "/a/b/c/d": trailing slashes are cut here and the
    // split has dropped empty parts.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString joined = base + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return joined;
}

bool QMXFile::fileCreateDir(const QString& path)
{
    // mkdir also returns false when the folder already exists, so callers test for that first, as
    // ImageCacheManager does.
    return !path.isEmpty() && QDir().mkdir(path);
}

bool QMXFile::fileExistAtPath(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool QMXFile::fileWriteAtPath(const QString& path, const QByteArray& data)
{
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file, and the target changes only at commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool QMXFile::fileDel(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // isDir follows links, so without the link test deleting a link to a folder would empty the
    // folder it points to.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    // exists is false for a link whose target is gone; the second test lets such a link be removed
    // too.
    return info.exists() || info.isSymLink() ? QFile::remove(path) : false;
}

std::optional<QStringList> QMXFile::fileSubFileNames(const QString& folder)
{
    const QFileInfo info(folder);
    // An empty optional means the folder could not be listed, while an empty list means it has no
    // entries.
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return std::nullopt;
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

namespace {

// Creates each folder before descending into it and stops at the first failure, leaving what was
// copied so far for fileCopy to clear away.
bool copyTree(const QString& from, const QString& to)
{
    const QFileInfo info(from);
    if (!info.isDir())
        return QFile::copy(from, to);
    if (!QDir().mkdir(to))
        return false;
    const QStringList names =
        QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!copyTree(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

}  // namespace

bool QMXFile::fileCopy(const QString& from, const QString& to)
{
    // The target must not exist beforehand; the cleanup below relies on this, as it may then
    // delete only what this call created.
    if (from.isEmpty() || to.isEmpty() || !QFileInfo::exists(from) || QFileInfo::exists(to))
        return false;
    if (copyTree(from, to))
        return true;
    // Nothing half-copied stays behind.
    fileDel(to);
    return false;
}
