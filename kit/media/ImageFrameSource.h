#pragma once

#include "kit/core/RunLoop.h"
#include "kit/media/FrameSource.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kit::media {

// A camera that films pictures: each frame interval it delivers the next
// picture of its list, round and round, on the run loop's clock (so tests
// advance time instead of waiting). Pictures come from files, read when the
// source is made; a file that is no readable picture, or is larger than
// kMaxFilePixels, is left out. Used by tests and by the demo without camera.
class ImageFrameSource : public FrameSource {
public:
    static constexpr double kDefaultInterval = 0.1;
    static constexpr qint64 kMaxFilePixels = 50'000'000;

    explicit ImageFrameSource(QList<QImage> frames, double interval = kDefaultInterval);
    static std::unique_ptr<ImageFrameSource> fromFiles(const QStringList& paths, double interval = kDefaultInterval);
    // A picture file, null when it is unreadable or too large.
    static QImage readPicture(const QString& path);

    bool start() override;
    void stop() override;
    bool isRunning() const override { return timer_ != nullptr; }

    // A pretend torch, so the torch path can be driven without hardware.
    void setHasTorch(bool has) { hasTorch_ = has; }
    bool hasTorch() const override { return hasTorch_; }
    bool torchOn() const override { return torchOn_; }
    bool setTorch(bool on) override;

    // Replaces the pictures; the next frame is the first new one.
    void setFrames(QList<QImage> frames);
    int frameCount() const { return int(frames_.size()); }
    int startCount() const { return starts_; }

private:
    void tick();

    QList<QImage> frames_;
    double interval_;
    int next_ = 0;
    int starts_ = 0;
    bool hasTorch_ = false;
    bool torchOn_ = false;
    std::unique_ptr<kit::core::Timer> timer_;
};

}  // namespace kit::media
