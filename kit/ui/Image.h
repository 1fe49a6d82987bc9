#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kit::ui {

// A bitmap with a point size: pixels / scale. Null images have size zero.
class Image {
public:
    Image() = default;
    explicit Image(QImage pixels, double scale = 1);

    // The named resource image ("foo.png" or "foo"), the "@2x" variant first
    // on a scale-2 (or higher) profile. Null when nothing is found or readable.
    static Image named(const QString& name);
    // A file; "@2x" in its name sets the scale to 2.
    static Image fromFile(const QString& path);
    // Encoded bytes (scale 1); null when they do not decode or are too large.
    static Image fromData(const QByteArray& bytes);
    static Image filled(const QSizeF& points, const QColor& colour, double scale = 1);

    bool isNull() const { return pixels_.isNull(); }
    QSizeF size() const;
    double scale() const { return scale_; }
    const QImage& pixels() const { return pixels_; }
    bool operator==(const Image& o) const { return scale_ == o.scale_ && pixels_.cacheKey() == o.pixels_.cacheKey(); }

private:
    QImage pixels_;
    double scale_ = 1;
};

}  // namespace kit::ui
