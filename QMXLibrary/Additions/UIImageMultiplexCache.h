#pragma once

#include "kit/ui/Image.h"

#include <QCache>
#include <QString>

#include <memory>

// The process-wide memory cache of network images, by key. Bounded by
// bytes (the setting "images.memoryCacheBytes"): the least recently used
// images go first. Main thread only.
class UIImageMultiplexCache {
public:
    // Null when the key holds nothing.
    static kit::ui::Image imageWithKey(const QString& key);
    // Stores only a non-null image under a non-empty key.
    static void setImage(const kit::ui::Image& image, const QString& key);
    static void removeCache();
    static qsizetype totalBytes();

private:
    static std::unique_ptr<QCache<QString, kit::ui::Image>>& cache();
};
