/*
 * Builds a round button from layer settings: a layout pass calls updateMaskToBounds, which cuts
 * the layer to an ellipse and applies the stored rim colour and width. The rim setters therefore
 * only store a value and request layout; the colour setter also forces the pass at once, while a
 * new width waits for the next one. Highlighting bypasses layout: it recolours the rim directly
 * and starts the tap effect, a fading overlay plus a ring drawn in the superview's layer.
 */
#include "QMXLibrary/Animation/CircleButton.h"

#include "kit/ui/Animator.h"
#include "kit/ui/GradientLayer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/ShapeLayer.h"

#include <QPainterPath>

using namespace kit::ui;

namespace {
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(static_cast<float>(a));
    return c;
}
const QColor kLightGray = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
}  // namespace

CircleButton::CircleButton(const QRectF& frame) : Button(frame)
{
    // The frame is in the superview's coordinates; updateMaskToBounds later sets the overlay to
    // the button's own bounds.
    auto flash = std::make_unique<View>(frame);
    flash->setUserInteractionEnabled(true);
    flash->setAlpha(0);
    flash->setBackgroundColor(withAlpha(Qt::white, 0.5));
    setClipsToBounds(true);
    titleLabel()->setTextAlignment(TextAlignment::Center);
    titleLabel()->setNumberOfLines(0);
    titleLabel()->setLineBreakMode(LineBreakMode::WordWrap);
    const double w = frame.width(), h = frame.height();
    top_ = std::make_shared<GradientLayer>();
    // With a height of 100 the top band covers 0 to 25 and the bottom one 75 to 100. Neither is in
    // the layer tree until setDisplayShading(true).
    top_->setFrame(QRectF(0, 0, w, h / 4));
    top_->setColors({Qt::black, withAlpha(kLightGray, 0.01)});
    bottom_ = std::make_shared<GradientLayer>();
    bottom_->setFrame(QRectF(0, 3 * h / 4, w, h / 4));
    bottom_->setColors({withAlpha(kLightGray, 0.01), Qt::black});
    // addSubview takes ownership and highlight_ only points at the overlay. It has to be set
    // before the first layout, since updateMaskToBounds uses it without a null test.
    highlight_ = addSubview(std::move(flash));
    auto press = std::make_unique<LongPressGestureRecognizer>([this](GestureRecognizer& g) { handleLongPress2(g); });
    press->setAllowableMovement(100);
    press->setMinimumPressDuration(1);
    addGestureRecognizer(std::move(press));
}

CircleButton::~CircleButton() = default;

void CircleButton::setBorderColor(const QColor& c)
{
    borderColor_ = c;
    setNeedsLayout();
    layoutIfNeeded();
}

void CircleButton::setBorderSize(double s)
{
    if (borderSize_ == s)
        return;
    borderSize_ = s;
    setNeedsLayout();
}

void CircleButton::setDisplayShading(bool d)
{
    displayShading_ = d;
    if (d) {
        // Adding a layer that is already there moves it: each band stays single.
        layer().addSublayer(top_);
        layer().addSublayer(bottom_);
    } else {
        // The button still holds both bands after this, so they can be added again and the
        // gradient accessors stay valid.
        top_->removeFromSuperlayer();
        bottom_->removeFromSuperlayer();
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void CircleButton::layoutSubviews()
{
    Button::layoutSubviews();
    updateMaskToBounds(bounds());
}

// For a 60 by 40 rectangle the mask is a 60 by 40 ellipse centred at (30, 20), and the corner
// radius is 20. The mask is made anew on each call, so it follows size changes.
void CircleButton::updateMaskToBounds(const QRectF& r)
{
    auto mask = std::make_shared<ShapeLayer>();
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(0, 0, r.width(), r.height()));
    mask->setPath(ellipse);
    mask->setBounds(QRectF(0, 0, r.width(), r.height()));
    mask->setFillColor(Qt::black);
    mask->setPosition(QPointF(r.width() / 2, r.height() / 2));
    layer().setMask(mask);
    layer().setCornerRadius(r.height() / 2);
    layer().setBorderColor(withAlpha(borderColor_, 0.7));
    layer().setBorderWidth(borderSize_);
    highlight_->setFrame(bounds());
}

void CircleButton::setHighlighted(bool h)
{
    if (h) {
        layer().setBorderColor(withAlpha(borderColor_, 1));
        triggerAnimateTap();
    } else {
        layer().setBorderColor(withAlpha(borderColor_, 0.7));
    }
}

void CircleButton::triggerAnimateTap()
{
    if (!animateTap_)
        return;
    // The overlay jumps to full alpha and fades over 1.0; its white background is itself half
    // transparent, so the button stays visible beneath. The ring lasts 0.5, half as long.
    highlight_->setAlpha(1);
    View* flash = highlight_;
    Animator::animate(1.0, 0, AnimationCurve::EaseIn, [flash] { flash->setAlpha(0); });
    sendRing(2.5, kRingTapDuration);
}

void CircleButton::blink() { sendRing(2, kRingBlinkDuration); }

// The ring goes into the superview's layer because the button's own mask would cut it off as it
// grows. A 60-wide button with scale 2.5 ends with a ring 150 wide.
void CircleButton::sendRing(double scale, double duration)
{
    View* parent = superview();
    if (!parent)
        return;  // no superview: no visible ring
    auto ring = std::make_shared<ShapeLayer>();
    const QRectF b(0, 0, bounds().width(), bounds().height());
    QPainterPath outline;
    const double radius = layer().cornerRadius();
    outline.addRoundedRect(b, radius, radius);
    ring->setPath(outline);
    ring->setBounds(b);
    // center() is in the superview's coordinates, which matches the layer the ring is added to.
    ring->setPosition(center());
    ring->setFillColor(Qt::transparent);
    // The ring's own opacity is 0, so it shows only while the fade animation overrides that value.
    ring->setOpacity(0);
    ring->setStrokeColor(borderColor_);
    ring->setLineWidth(2);
    parent->layer().addSublayer(ring);
    Animation grow = Animation::basic(QStringLiteral("transform.scale"), 1.0, scale, 0);
    Animation fade = Animation::basic(QStringLiteral("opacity"), 1.0, 0.0, 0);
    Animation group = Animation::group({grow, fade}, duration);
    group.curve = AnimationCurve::EaseOut;
    group.children[0].curve = group.children[1].curve = AnimationCurve::EaseOut;
    // The ring goes when its animation ends (it would pile up otherwise).
    std::weak_ptr<ShapeLayer> weak = ring;
    // The ring carries this animation, so a shared pointer captured here would make the ring keep
    // itself alive.
    group.completion = [weak](bool) {
        if (auto r = weak.lock())
            r->removeFromSuperlayer();
    };
    ring->addAnimation(std::move(group), QString());
}

void CircleButton::setImage(const Image& image, bool animated)
{
    // The calls name Button explicitly because this class's setImage hides the base overloads. The
    // normal image is cleared first so that the animated case fades in over an empty face, while
    // selected and highlighted get the new image at once.
    Button::setImage(Image(), kit::ui::ControlState::Normal);
    Button::setImage(image, kit::ui::ControlState::Selected);
    Button::setImage(image, kit::ui::ControlState::Highlighted);
    if (!animated) {
        Button::setImage(image, kit::ui::ControlState::Normal);
        return;
    }
    auto temp = std::make_unique<ImageView>(QRectF(0, 0, bounds().width(), bounds().height()));
    temp->setImage(image);
    temp->setContentMode(ContentMode::ScaleAspectFit);
    temp->setBackgroundColor(Qt::transparent);
    temp->setAlpha(0);
    View* tv = addSubview(std::move(temp));
    // The button or the temporary view may be gone when the fade ends, so each is held weakly and
    // tested separately. The normal image is set before the temporary view leaves, which avoids a
    // gap between the two.
    auto self = weak();
    auto tempRef = tv->weak();
    Animator::animate(0.3, 0, AnimationCurve::EaseIn, [tv] { tv->setAlpha(1); }, [self, tempRef, image](bool) {
        if (auto* b = static_cast<CircleButton*>(self.get()))
            b->Button::setImage(image, kit::ui::ControlState::Normal);
        if (View* t = tempRef.get())
            t->removeFromSuperview();
    });
}

void CircleButton::handleLongPress2(GestureRecognizer& g)
{
    // Reads the tag and does nothing further, as the original does.
    if (View* v = g.view())
        (void)v->tag();
}
