/*
 * Saves pictures as numbered PNG files in the album folder. saveImage tries the numbers from 1 up
 * and takes the first free one, so a number freed by deleting a picture is used again.
 * saveImageAndTell wraps it, logs the reason for a failure and shows the user only success or
 * failure.
 */
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Paths.h"

#include <QDir>
#include <QFile>

namespace {
// Plenty for an album; a full album reports failure instead of looping.
constexpr int kMaxPictures = 100000;

std::optional<QString> fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return std::nullopt;
}
}  // namespace

QString QMXPhotoAlbum::folder()
{
    const QString dir = kit::core::Paths::home() + QStringLiteral("/PhotoAlbum");
    if (!QDir().mkpath(dir))
        return QString();
    return dir;
}

std::optional<QString> QMXPhotoAlbum::saveImage(const QImage& image, QString* error)
{
    if (image.isNull())
        return fail(error, QStringLiteral("no picture to save"));
    const QString dir = folder();
    if (dir.isEmpty())
        return fail(error, QStringLiteral("the album folder cannot be made"));
    for (int n = 1; n <= kMaxPictures; ++n) {
        // Padded to at least four digits: 7 gives IMG_0007.png, 12345 gives IMG_12345.png.
        const QString path = dir + QStringLiteral("/IMG_%1.png").arg(n, 4, 10, QLatin1Char('0'));
        if (QFile::exists(path))
            continue;
        QFile file(path);
        // NewOnly: a picture that appeared meanwhile is never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // If the file exists now, the number was taken after the check above and the next one
            // is tried; any other open error ends the save with the file's own message.
            if (QFile::exists(path))
                continue;
            return fail(error, file.errorString());
        }
        // flush hands the buffered bytes to the system, so a write error such as a full disk can
        // show before success is reported.
        const bool written = image.save(&file, "PNG") && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            QFile::remove(path);
            return fail(error, QStringLiteral("the picture could not be written"));
        }
        return path;
    }
    return fail(error, QStringLiteral("the album is full"));
}

bool QMXPhotoAlbum::saveImageAndTell(const QImage& image, const QString& alertTitle)
{
    QString why;
    const bool saved = saveImage(image, &why).has_value();
    if (!saved)
        QMXUtil::showLog(QStringLiteral("%1").arg(why));
    QMXUtil::showAlert(alertTitle, saved ? QStringLiteral("保存至相册成功。") : QStringLiteral("保存至相册失败。"));
    return saved;
}
