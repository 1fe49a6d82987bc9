#pragma once

#include "QMXLibrary/Obj/QMXObject.h"
#include "kit/core/Subscription.h"
#include "kit/ui/Image.h"

#include <QHash>
#include <QString>

#include <optional>

// Images of the application's resources ("res://") and of the library's
// resource folder ("bundle://"), the "@2x" file first on double-resolution
// screens, decoded once and kept in memory until purged (a low-memory
// notification purges too). Paths never leave their folder. Main thread only.
class QMXCache : public QMXObject {
public:
    static QMXCache& sharedInstance();
    ~QMXCache() override;
    QMXCache(const QMXCache&) = delete;
    QMXCache& operator=(const QMXCache&) = delete;

    // Null when no image is found.
    kit::ui::Image cacheImg(const QString& path);
    // Under the Caches folder: `prefix` followed by `name`; the plain
    // cacheImg(name) when there is no prefix.
    kit::ui::Image cacheImg(const QString& prefix, const QString& name);
    void storeImage(const kit::ui::Image& image, const QString& key);

    static QString pathForRetina(const QString& relativePath);
    static bool pathIsRes(const QString& path);
    static bool pathIsBundle(const QString& path);
    // The file for the path, the "@2x" variant when it exists; none when
    // the path would leave its folder.
    static std::optional<QString> pathForRes(const QString& path);
    static std::optional<QString> pathForBundle(const QString& path);
    static kit::ui::Image loadImageFromRes(const QString& path);
    static kit::ui::Image loadImageFromBundle(const QString& path);

    void didReceiveMemoryWarning() { purge(); }
    void purge() { imageCache_.clear(); }
    bool holds(const QString& key) const { return imageCache_.contains(key); }

private:
    QMXCache();
    static std::optional<QString> resolve(const QString& folder, const QString& part);

    QHash<QString, kit::ui::Image> imageCache_;
    kit::core::Subscription memoryWarning_;
};
