/*
 * Walks the folder tree below a root and judges what a run of the client left there. The directory
 * is read anew on each call, so nothing is kept between calls, and both the check for cut-short
 * writes and the look at the stored defaults start from the same sorted list of relative paths.
 */
#include "tests/system/HomeFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

QStringList HomeFolder::files() const
{
    QStringList out;
    QDirIterator it(root_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir root(root_);
    while (it.hasNext())
        out << root.relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList HomeFolder::halfWritten() const
{
    // QSaveFile and QTemporaryFile name their temporaries "<name>.XXXXXX".
    static const QRegularExpression saveTemporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QStringList all = files();
    QStringList out;
    const QDir root(root_);
    for (const QString& f : all) {
        const auto m = saveTemporary.match(f);
        // A six-character ending counts only when the name before it is in the list too:
        // "x.AbC123" beside "x" is reported, "notes.backup" without "notes" is not.
        if (f.endsWith(".tmp") || f.endsWith(".part") || (m.hasMatch() && all.contains(m.captured(1)))) {
            out << f;
            continue;
        }
        if (f.endsWith(".json")) {
            QFile file(root.filePath(f));
            if (!file.open(QIODevice::ReadOnly) || QJsonDocument::fromJson(file.readAll()).isNull())
                out << f + " (not whole JSON)";
        }
    }
    return out;
}

QString HomeFolder::defaultsText() const
{
    for (const QString& f : files())
        if (QFileInfo(f).fileName() == "defaults.json") {
            QFile file(QDir(root_).filePath(f));
            if (file.open(QIODevice::ReadOnly))
                return QString::fromUtf8(file.readAll());
        }
    return {};
}
