/*
 * Declares a view that picks its picture from a still image, a highlighted image or a list of
 * frames, and owns the timer that steps through the frames. Frames and duration are set before
 * startAnimating(), since replacing the frames stops a running animation.
 */
#pragma once

#include "kit/core/RunLoop.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::ui {

// Shows an image in its content mode; can step through animation frames on
// the clock (animationDuration per cycle, animationRepeatCount 0 = forever).
class ImageView : public View {
public:
    explicit ImageView(const QRectF& frame = QRectF());
    explicit ImageView(const Image& image);
    ~ImageView() override;
    QString className() const override { return QStringLiteral("UIImageView"); }

    const Image& image() const { return image_; }
    void setImage(const Image& img);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& img);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);

    const std::vector<Image>& animationImages() const { return frames_; }
    void setAnimationImages(std::vector<Image> frames);
    double animationDuration() const { return duration_; }
    // Read once when the animation starts, so a change during a run counts from the next start.
    // Zero or less means 30 frames per second.
    void setAnimationDuration(double d) { duration_ = d; }
    int animationRepeatCount() const { return repeat_; }
    // Read on each tick, so a change also affects the current run.
    void setAnimationRepeatCount(int n) { repeat_ = n; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return static_cast<bool>(timer_); }
    // The image shown now (a frame while animating).
    const Image& displayedImage() const;

    // The still image alone sets the natural size, whatever frame or highlight is showing; the
    // offered size is ignored.
    QSizeF sizeThatFits(const QSizeF&) const override { return image_.size(); }
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
    std::vector<Image> frames_;
    double duration_ = 0;
    int repeat_ = 0;
    // The index of the frame shown, while steps_ counts ticks since the start without wrapping, so
    // that finished cycles can be told.
    std::size_t frame_ = 0;
    std::size_t steps_ = 0;
    // Declared last and so destroyed first, before the frames its callback uses.
    std::unique_ptr<kit::core::Timer> timer_;
};

}  // namespace kit::ui
