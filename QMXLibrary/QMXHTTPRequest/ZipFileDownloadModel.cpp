/*
 * Turns a finished archive download into an outcome for the listeners. The base model calls
 * succeed(), which leaves the queue, tests bytes, folder and name in turn, and stores and copies
 * only when all of them pass. The first failing step gives the one message sent; success sends an
 * empty text.
 */
#include "QMXLibrary/QMXHTTPRequest/ZipFileDownloadModel.h"

#include "QMXLibrary/Common/QMXFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

bool ZipFileDownloadModel::isZip(const QString& name)
{
    // Without a dot, section() would return the whole name, so "zipfile" would pass.
    if (!name.contains(QLatin1Char('.')))
        return false;
    return name.section(QLatin1Char('.'), -1).startsWith(QLatin1String("zip"), Qt::CaseInsensitive);
}

bool ZipFileDownloadModel::unZipFile(const QString&, const QString&) { return true; }

void ZipFileDownloadModel::succeed()
{
    // Out of the queue first, so that the same archive can be fetched again.
    const auto keep = weak_from_this().lock();
    // keep holds the model alive until the last listener is told, even if another owner lets go
    // meanwhile.
    finishRunning();
    QStringList messages;
    bool ok = false;
    const QString folder = pathString();
    const QString name = lastPathComponent(urlString());
    if (!downLoadData() || downLoadData()->isEmpty()) {
        messages << QStringLiteral("下载数据为空");
    } else if (folder.isEmpty()) {
        messages << QStringLiteral("保存目录为空");
    } else if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        messages << QStringLiteral("创建目录失败");
    } else if (!isZip(name)) {
        messages << QStringLiteral("下载文件非zip格式");
    } else {
        // "get?f=theme.zip" gives f "theme.zip" and h "theme"; without "=", f is the whole name.
        const QString f = name.section(QLatin1Char('='), -1);
        const QString h = f.section(QLatin1Char('.'), 0, 0);
        const auto archive = QMXFile::fileTempDir(f);
        const auto extracted = QMXFile::fileTempDir(h);
        const auto target = QMXFile::joinInside(folder, h);
        // The names come from the URL, so they are tested before anything is written; the order
        // also keeps the empty optionals from being dereferenced.
        if (!isValidFileName(f) || !isValidFileName(h) || !archive || !extracted || !target ||
            !QMXFile::fileWriteAtPath(*archive, *downLoadData())) {
            messages << QStringLiteral("文件保存失败");
        } else if (!unZipFile(*archive, QMXFile::fileTempDir())) {
            messages << QStringLiteral("文件解压失败");
        } else {
            // Clearing the target first keeps files of an earlier archive from mixing with the new
            // ones.
            QMXFile::fileDel(*target);
            if (QMXFile::fileCopy(*extracted, *target))
                ok = true;
            else
                messages << QStringLiteral("文件拷贝失败");
        }
    }
    for (const auto& d : delegatesCopy()) {
        if (auto* listener = d.get())
            listener->modelUnZipSuccsess(this, ok, messages.join(QLatin1Char('\n')));
    }
}
