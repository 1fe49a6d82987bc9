/*
 * Draws a still image, its highlighted variant or an animation frame, placed by the content mode.
 * The setters and the timer callback only change state and ask for a repaint; draw() then lets
 * displayedImage() choose the picture. The timer exists only while animating, so its presence
 * doubles as the animating flag.
 */
#include "kit/ui/ImageView.h"

#include <QPainter>

namespace kit::ui {

ImageView::ImageView(const QRectF& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(const Image& image) : ImageView(QRectF(QPointF(), image.size())) { image_ = image; }

ImageView::~ImageView() = default;

void ImageView::setImage(const Image& img)
{
    if (image_ == img)
        return;
    image_ = img;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& img)
{
    if (highlightedImage_ == img)
        return;
    highlightedImage_ = img;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h)
{
    if (highlighted_ == h)
        return;
    highlighted_ = h;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<Image> frames)
{
    // Stopped before the frames are replaced, as the timer callback takes a remainder by their
    // count and must not meet an empty list.
    stopAnimating();
    frames_ = std::move(frames);
}

void ImageView::startAnimating()
{
    if (frames_.empty() || timer_)
        return;
    // Without a duration the frames run at 30 per second: 15 frames make a cycle of 0.5 seconds.
    const double cycle = duration_ > 0 ? duration_ : frames_.size() / 30.0;
    frame_ = 0;
    steps_ = 0;
    timer_ = std::make_unique<kit::core::Timer>(cycle / frames_.size(), true, [this] {
        ++steps_;
        // Steps are counted across cycles: 4 frames repeated twice stop at the eighth tick, after
        // the last frame has had its full interval.
        if (repeat_ > 0 && steps_ >= frames_.size() * static_cast<std::size_t>(repeat_)) {
            stopAnimating();  // destroys the timer inside its callback (allowed)
            return;
        }
        frame_ = steps_ % frames_.size();
        setNeedsDisplay();
    });
    setNeedsDisplay();
}

void ImageView::stopAnimating()
{
    if (!timer_)
        return;
    timer_.reset();
    frame_ = 0;
    setNeedsDisplay();
}

const Image& ImageView::displayedImage() const
{
    // A running animation outranks the highlight, and a highlight without an image of its own
    // falls back to the normal one.
    if (timer_ && !frames_.empty())
        return frames_[frame_ % frames_.size()];
    if (highlighted_ && !highlightedImage_.isNull())
        return highlightedImage_;
    return image_;
}

void ImageView::draw(QPainter& p, const QRectF& b) const
{
    const Image& img = displayedImage();
    if (img.isNull())
        return;
    p.save();
    // The other modes can place the image beyond the bounds, so they are clipped; save and restore
    // keep that clip from the caller's painter.
    if (contentMode() != ContentMode::ScaleToFill && contentMode() != ContentMode::ScaleAspectFit)
        p.setClipRect(b, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(contentRect(contentMode(), img.size(), b), img.pixels());
    p.restore();
}

}  // namespace kit::ui
