#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The device's photo album: a folder under the application's home where
// saved pictures land as PNG files, one a save, never overwriting another.
class QMXPhotoAlbum {
public:
    // <home>/PhotoAlbum, made when missing; "" when it cannot be made.
    static QString folder();
    // Writes the picture as a new PNG in the album; its path, or none (with
    // `error` set when given) for a null picture or a failed write. Nothing
    // half-written is left behind.
    static std::optional<QString> saveImage(const QImage& image, QString* error = nullptr);
    // saveImage, then the alert "保存至相册成功。" or "保存至相册失败。" under
    // `alertTitle`, shown only once the write has ended; whether it saved.
    static bool saveImageAndTell(const QImage& image, const QString& alertTitle);
};
