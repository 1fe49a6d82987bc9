#pragma once

#include <QImage>
#include <QString>

// The file cache of the image button's pictures: one PNG file a picture in
// a folder of the Caches folder (named by the setting
// "images.imageButtonCacheFolder"), named by the SHA-256 of the address and
// the address's extension. Only "png", "jpg" and "jpeg" addresses are kept.
class ImageCacheManager {
public:
    ImageCacheManager();

    const QString& cachePath() const { return cachePath_; }
    // False when the picture was not stored (no picture, another extension,
    // a failed write).
    bool setImage(const QImage& image, const QString& url);
    // Null when there is no file or it does not decode.
    QImage getImageForURL(const QString& url) const;
    // The file name for the address.
    static QString fileNameFor(const QString& url);

private:
    QString cachePath_;
};
