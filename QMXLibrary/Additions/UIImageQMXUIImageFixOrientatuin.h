#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Photos whose pixels are stored turned: the orientation says how they must
// be turned to stand upright (the camera's EXIF tag).
class UIImageQMXUIImageFixOrientatuin {
public:
    enum class Orientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

    struct OrientedImage {
        QImage pixels;  // as stored in the file
        Orientation orientation = Orientation::Up;
    };

    // Decodes the bytes without turning them, with the orientation their
    // EXIF tag gives; none when they do not decode or are too large.
    static std::optional<OrientedImage> read(const QByteArray& bytes);
    // The same content with upright pixels (orientation up). An upright
    // image comes back as it is.
    static QImage fixOrientation(const OrientedImage& image);
};
