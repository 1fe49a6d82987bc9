/*
 * Serves images from an in-memory hash and reads a file only on a miss. Resource and bundle paths
 * go through resolve, which picks the file variant for the screen, while prefixed names are read
 * from the Caches folder directly. The subscription made in the constructor empties the hash on a
 * memory warning.
 */
#include "QMXLibrary/Common/QMXCache.h"

#include "QMXLibrary/Common/QMXDevice.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/Global/QMXGlobal.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/Application.h"

#include <QFileInfo>

namespace {
const QString kRes = QStringLiteral("res://");
const QString kBundle = QStringLiteral("bundle://");
}  // namespace

QMXCache& QMXCache::sharedInstance()
{
    static QMXCache cache;
    return cache;
}

QMXCache::QMXCache()
{
    memoryWarning_ = kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(kit::ui::Application::didReceiveMemoryWarningNotification), nullptr,
        [this](const kit::core::Notification&) { didReceiveMemoryWarning(); });
}

QMXCache::~QMXCache() = default;

kit::ui::Image QMXCache::cacheImg(const QString& path)
{
    const QString key = pathIsBundle(path) || pathIsRes(path) ? path : kRes + path;
    const auto it = imageCache_.constFind(key);
    if (it != imageCache_.constEnd())
        return it.value();
    const kit::ui::Image image = pathIsBundle(key) ? loadImageFromBundle(key) : loadImageFromRes(key);
    storeImage(image, key);
    return image;
}

kit::ui::Image QMXCache::cacheImg(const QString& prefix, const QString& name)
{
    if (prefix.isEmpty())
        return cacheImg(name);
    // The two parts are joined as they are, so the prefix must bring its own slash: "icons/" and
    // "a.png" give "icons/a.png".
    const QString key = prefix + name;
    const auto it = imageCache_.constFind(key);
    if (it != imageCache_.constEnd())
        return it.value();
    const auto file = QMXFile::fileCacheDir(key);
    if (!file)
        return {};
    const kit::ui::Image image = kit::ui::Image::fromFile(*file);
    storeImage(image, key);
    return image;
}

void QMXCache::storeImage(const kit::ui::Image& image, const QString& key)
{
    // Null images are not kept, so a file that was missing is tried again on the next request.
    if (!image.isNull())
        imageCache_.insert(key, image);
}

QString QMXCache::pathForRetina(const QString& relativePath)
{
    if (!QMXDevice::screenIsRetina())
        return relativePath;
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    const QString dir = relativePath.left(slash + 1);
    QString file = relativePath.mid(slash + 1);
    if (file.contains(QLatin1String("@2x")))
        return relativePath;
    file.replace(QLatin1Char('.'), QLatin1String("@2x."));
    return dir + file;
}

bool QMXCache::pathIsRes(const QString& path) { return path.startsWith(kRes); }
bool QMXCache::pathIsBundle(const QString& path) { return path.startsWith(kBundle); }

std::optional<QString> QMXCache::resolve(const QString& folder, const QString& part)
{
    const auto plain = QMXFile::joinInside(folder, part);
    // An empty part is refused because joinInside would answer the folder itself.
    if (!plain || part.isEmpty())
        return std::nullopt;
    if (const auto variant = QMXFile::joinInside(folder, pathForRetina(part)); variant && QFileInfo(*variant).isFile())
        return variant;
    // The plain path is returned without checking that it exists, so a value here does not mean
    // there is a file.
    return plain;
}

std::optional<QString> QMXCache::pathForRes(const QString& path)
{
    return resolve(QMXFile::fileResourceDir(), pathIsRes(path) ? path.mid(kRes.size()) : path);
}

std::optional<QString> QMXCache::pathForBundle(const QString& path)
{
    return resolve(QMXGlobal::sharedInstance().globalBundle(), pathIsBundle(path) ? path.mid(kBundle.size()) : path);
}

kit::ui::Image QMXCache::loadImageFromRes(const QString& path)
{
    const auto file = pathForRes(path);
    return file ? kit::ui::Image::fromFile(*file) : kit::ui::Image();
}

kit::ui::Image QMXCache::loadImageFromBundle(const QString& path)
{
    const auto file = pathForBundle(path);
    return file ? kit::ui::Image::fromFile(*file) : kit::ui::Image();
}
