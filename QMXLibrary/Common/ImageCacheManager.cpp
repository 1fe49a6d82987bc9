/*
 * Keeps pictures as files whose names are computed from the address alone, so storing and reading
 * meet at the same path without an index. The constructor picks the folder and creates it if
 * needed.
 */
#include "QMXLibrary/Common/ImageCacheManager.h"

#include "QMXLibrary/Common/QMXFile.h"
#include "kit/core/Settings.h"
#include "kit/crypto/Digest.h"
#include "kit/ui/Image.h"

#include <QBuffer>
#include <QFileInfo>

namespace {
QString extensionOf(const QString& url) { return url.section(QLatin1Char('.'), -1); }
}  // namespace

ImageCacheManager::ImageCacheManager()
{
    QString folder = kit::core::Settings::shared().string(QStringLiteral("images.imageButtonCacheFolder"));
    // The setting must be a single folder name; an empty one, one with a slash or ".." gives the
    // default.
    if (folder.isEmpty() || folder.contains(QLatin1Char('/')) || folder == QLatin1String(".."))
        folder = QStringLiteral("QMXImageButtonCache");
    cachePath_ = QMXFile::fileCacheDir(folder).value_or(QMXFile::fileCacheDir());
    if (!QFileInfo(cachePath_).isDir())
        QMXFile::fileCreateDir(cachePath_);
}

QString ImageCacheManager::fileNameFor(const QString& url)
{
    const QByteArray digest = kit::crypto::Digest::sha256(url.toUtf8()).value_or(QByteArray());
    return QString::fromLatin1(digest.toHex()) + QLatin1Char('.') + extensionOf(url);
}

bool ImageCacheManager::setImage(const QImage& image, const QString& url)
{
    const QString ext = extensionOf(url);
    // The dot test is needed because extensionOf returns the whole text when there is no dot, so a
    // bare "png" would otherwise pass. The match is case-sensitive: "PNG" is refused.
    if (image.isNull() || !url.contains(QLatin1Char('.')) ||
        (ext != QLatin1String("png") && ext != QLatin1String("jpg") && ext != QLatin1String("jpeg")))
        return false;
    // Encoding goes to memory first, so a failure here leaves the stored file untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    const auto path = QMXFile::joinInside(cachePath_, fileNameFor(url));
    return path && QMXFile::fileWriteAtPath(*path, bytes);
}

QImage ImageCacheManager::getImageForURL(const QString& url) const
{
    const auto path = QMXFile::joinInside(cachePath_, fileNameFor(url));
    if (!path || !QFileInfo(*path).isFile())
        return {};
    return kit::ui::Image::fromFile(*path).pixels();
}
