/*
 * Keeps copies of images in one shared QCache that is created by the first store and dropped whole
 * on removal. Until that first store, and again after a removal, lookups find nothing and the
 * total is 0.
 */
#include "QMXLibrary/Additions/UIImageMultiplexCache.h"

#include "kit/core/Settings.h"

#include <limits>

std::unique_ptr<QCache<QString, kit::ui::Image>>& UIImageMultiplexCache::cache()
{
    static std::unique_ptr<QCache<QString, kit::ui::Image>> shared;
    return shared;
}

kit::ui::Image UIImageMultiplexCache::imageWithKey(const QString& key)
{
    auto& c = cache();
    if (!c)
        return {};
    // The cache owns this object and may delete it on a later insert, so callers get a copy, not
    // the pointer. The lookup also marks the entry as recently used.
    const kit::ui::Image* image = c->object(key);
    return image ? *image : kit::ui::Image();
}

void UIImageMultiplexCache::setImage(const kit::ui::Image& image, const QString& key)
{
    if (image.isNull() || key.isEmpty())
        return;
    auto& c = cache();
    if (!c) {
        // The bound is read only when the cache is created, so a changed setting takes effect
        // after removeCache() and the next store. The default is 32 MiB.
        const auto bytes = kit::core::Settings::shared().integer(
            {QStringLiteral("images.memoryCacheBytes"), 0, std::numeric_limits<qint32>::max(), 32LL * 1024 * 1024});
        // With a bound of 0 nothing is kept, since each image costs at least 1.
        c = std::make_unique<QCache<QString, kit::ui::Image>>(static_cast<qsizetype>(bytes.value_or(0)));
    }
    // An image larger than the whole bound is not kept.
    c->insert(key, new kit::ui::Image(image), std::max<qsizetype>(1, image.pixels().sizeInBytes()));
}

void UIImageMultiplexCache::removeCache() { cache().reset(); }

qsizetype UIImageMultiplexCache::totalBytes() { return cache() ? cache()->totalCost() : 0; }
