#pragma once

#include <QImage>

#include <functional>
#include <optional>

// Where the image button gets a new picture: the photo album or the camera
// through a picker, then a cropper. The desktop or a test supplies one;
// without one no source is available.
class QMXImageSource {
public:
    enum class SourceType { PhotoLibrary, Camera };
    // none: the user cancelled.
    using Result = std::function<void(const std::optional<QImage>& picture)>;

    virtual ~QMXImageSource() = default;
    virtual bool isSourceTypeAvailable(SourceType type) const = 0;
    // The picture as captured (not an edited version).
    virtual void pickImage(SourceType type, Result done) = 0;
    virtual void cropImage(const QImage& picture, Result done) = 0;
};
