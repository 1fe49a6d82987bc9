#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Folder and file functions over the application's folders. A joined name
// never leaves its folder: a name that climbs out ("..", an absolute path)
// gives none.
class QMXFile : public QMXObject {
public:
    static QString fileHomeDir();
    static QString fileResourceDir();
    static std::optional<QString> fileResourceDir(const QString& name);
    static QString fileDocDir();
    static std::optional<QString> fileDocDir(const QString& name);
    static QString fileCacheDir();
    static std::optional<QString> fileCacheDir(const QString& name);
    static QString fileTempDir();
    static std::optional<QString> fileTempDir(const QString& name);

    // `name` joined to `folder` with one separator ("" adds nothing); none
    // when the result would lie outside the folder.
    static std::optional<QString> joinInside(const QString& folder, const QString& name);

    // One folder; missing parents are not created.
    static bool fileCreateDir(const QString& path);
    static bool fileExistAtPath(const QString& path);
    // Replaces the file in one step: a failed write leaves the old one.
    static bool fileWriteAtPath(const QString& path, const QByteArray& data);
    // A file, or a folder with its contents.
    static bool fileDel(const QString& path);
    // Entry names of the folder; none when it cannot be read.
    static std::optional<QStringList> fileSubFileNames(const QString& folder);
    // A file or a folder with its contents; fails when the target exists.
    static bool fileCopy(const QString& from, const QString& to);
};
