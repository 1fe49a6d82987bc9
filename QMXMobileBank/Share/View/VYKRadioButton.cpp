/*
 * Draws a tick box from two buttons, one for the image and one for the title, and either one
 * toggles the state. A tap flips the tick, updates the image, stores the state and then calls the
 * registered action. Layout picks the images and places both buttons, so the setters for title,
 * images and alignment just store a value and request a layout.
 */
#include "QMXMobileBank/Share/View/VYKRadioButton.h"

#include "kit/core/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

#include <algorithm>

using namespace kit::ui;

namespace {

const QString kCheckedKey = QStringLiteral("radioChecked");

}  // namespace

VYKRadioButton::VYKRadioButton(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Qt::transparent);
    // Defaults store the opposite of the tick: a stored false starts the box ticked.
    checked_ = !kit::core::UserDefaults::standard().boolValue(kCheckedKey);
    inUseNormal_ = Image::named(QStringLiteral("login_radio_normal.png"));
    inUseChecked_ = Image::named(QStringLiteral("login_radio_check.png"));
    imageButton_ = add(std::make_unique<Button>());
    imageButton_->setImage(inUseNormal_);
    auto title = std::make_unique<Button>();
    title->titleLabel()->setFont(systemFont(14));
    title->titleLabel()->setLineBreakMode(LineBreakMode::TruncateTail);
    title->titleLabel()->setTextAlignment(TextAlignment::Center);
    title->setTitleColor(Qt::white);
    titleButton_ = add(std::move(title));
    const auto flip = [this](Control&) { radioChangeState(); };
    imageTap_ = imageButton_->addTarget(ControlEvent::TouchUpInside, flip);
    titleTap_ = titleButton_->addTarget(ControlEvent::TouchUpInside, flip);
}

VYKRadioButton::~VYKRadioButton() = default;

void VYKRadioButton::setRadioTitle(const QString& t)
{
    title_ = t;
    setNeedsLayout();
}

void VYKRadioButton::setRadioImageNormal(const Image& i)
{
    imageNormal_ = i;
    setNeedsLayout();
}

void VYKRadioButton::setRadioImageChecked(const Image& i)
{
    imageChecked_ = i;
    setNeedsLayout();
}

void VYKRadioButton::setRadioTextAlign(int a)
{
    align_ = a;
    setNeedsLayout();
}

void VYKRadioButton::radioChangeState()
{
    checked_ = !checked_;
    // Image and defaults are updated before the action runs, so the action already sees the new
    // state in both.
    radioChangeStateImage();
    if (action_) {
        const auto action = action_;  // the action may replace itself
        action(*this);
    }
}

// Also serves to show and store a tick set through setRadioChecked, which by itself touches
// neither the image nor the defaults.
void VYKRadioButton::radioChangeStateImage()
{
    imageButton_->setImage(checked_ ? inUseChecked_ : inUseNormal_);
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(kCheckedKey, !checked_);
    defaults.synchronize();
    setNeedsLayout();
}

// Laid out at every redraw; the box images are double-resolution.
void VYKRadioButton::layoutSubviews()
{
    // A null custom image leaves the one in use unchanged.
    if (!imageNormal_.isNull())
        inUseNormal_ = imageNormal_;
    if (!imageChecked_.isNull())
        inUseChecked_ = imageChecked_;
    imageButton_->setImage(checked_ ? inUseChecked_ : inUseNormal_);
    if (!title_.isNull())
        titleButton_->setTitle(title_);
    const QSizeF a = inUseNormal_.isNull() ? QSizeF() : inUseNormal_.size();
    const QSizeF b = inUseChecked_.isNull() ? QSizeF() : inUseChecked_.size();
    // The larger of the two images sets the box size, so ticking does not move the title.
    const double w = std::max(a.width(), b.width());
    const double h = std::max(a.height(), b.height());
    const QRectF f = frame();
    // An image 40 high in a frame 30 high is drawn 20 high, starting at y = 5.
    const double boxY = (f.height() - h / 2) / 2;
    const double titleWidth =
        std::min(f.width() - w, TextMetrics::shared().measure(title_, systemFont(14), 0, 1).width());
    // 1 puts the box left of the title, 0 puts it on the right; other values leave both frames as
    // they were.
    if (align_ == 1) {
        imageButton_->setFrame(QRectF(0, boxY, w / 2, h / 2));
        titleButton_->setFrame(QRectF(w / 2 + 2, 0, titleWidth, f.height()));
    } else if (align_ == 0) {
        titleButton_->setFrame(QRectF(0, 0, titleWidth, f.height()));
        imageButton_->setFrame(QRectF(titleWidth + 2, boxY, w / 2, h / 2));
    }
}
