/*
 * Plays a list of pictures as camera frames: a repeating timer calls tick(), which delivers the
 * picture at next_ and moves on. Null pictures are dropped on the way in, so observers are not
 * handed one from the list.
 */
#include "kit/media/ImageFrameSource.h"

#include <QImageReader>

#include <algorithm>

namespace kit::media {

namespace {
// A zero or negative interval would spin the loop.
constexpr double kMinInterval = 0.001;
}  // namespace

ImageFrameSource::ImageFrameSource(QList<QImage> frames, double interval)
    : interval_(std::max(kMinInterval, interval))
{
    setFrames(std::move(frames));
}

std::unique_ptr<ImageFrameSource> ImageFrameSource::fromFiles(const QStringList& paths, double interval)
{
    QList<QImage> frames;
    for (const QString& path : paths) {
        QImage picture = readPicture(path);
        if (!picture.isNull())
            frames.append(std::move(picture));
    }
    return std::make_unique<ImageFrameSource>(std::move(frames), interval);
}

QImage ImageFrameSource::readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size is asked before decoding, so an oversized picture costs no pixel memory; a format
    // that cannot tell its size is refused too.
    const QSize size = reader.size();
    // Widened before multiplying: 50,000 by 50,000 would overflow an int.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxFilePixels)
        return {};
    return reader.read();
}

bool ImageFrameSource::start()
{
    // Starting a running source keeps its timer and does not count as another start.
    if (timer_)
        return true;
    ++starts_;
    timer_ = std::make_unique<kit::core::Timer>(interval_, true, [this] { tick(); });
    return true;
}

void ImageFrameSource::stop()
{
    timer_.reset();
}

bool ImageFrameSource::setTorch(bool on)
{
    if (!hasTorch_ || on == torchOn_)
        return false;
    torchOn_ = on;
    return true;
}

void ImageFrameSource::setFrames(QList<QImage> frames)
{
    frames_.clear();
    for (QImage& frame : frames)
        if (!frame.isNull())
            frames_.append(std::move(frame));
    next_ = 0;
}

void ImageFrameSource::tick()
{
    // The timer keeps running on an empty list, so pictures set later appear without a new
    // start().
    if (frames_.isEmpty())
        return;
    // The copy and the early step keep this valid when an observer calls setFrames(). Three
    // pictures go 0, 1, 2, 0.
    const QImage frame = frames_.at(next_);
    next_ = (next_ + 1) % int(frames_.size());
    deliver(frame);
}

}  // namespace kit::media
