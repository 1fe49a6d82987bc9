/*
 * Builds a styled label over the whole view and starts one animation on the view itself, whose
 * completion handler does the clean-up.
 */
#include "QMXLibrary/View/QMXCustomAlerView.h"

#include "kit/ui/Label.h"

using namespace kit::ui;

QMXCustomAlerView::QMXCustomAlerView(const QRectF& frame) : View(frame) {}

QMXCustomAlerView::QMXCustomAlerView(const QRectF& frame, const QString& title, const Look& look) : View(frame)
{
    // The label is placed in the view's own coordinates, so it starts at 0, 0 wherever the frame
    // lies.
    auto label = std::make_unique<Label>(QRectF(0, 0, frame.width(), frame.height()));
    label->layer().setMasksToBounds(look.layerMasksToBounds);
    label->layer().setCornerRadius(look.layerCornerRadius);
    label->layer().setBorderWidth(look.layerBorderWidth);
    label->layer().setBorderColor(look.layerBorderColor);
    label->setText(title);
    label->setFont(systemFont(look.labelFont));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(look.titleColor);
    label->setBackgroundColor(look.labelBgColor);
    showLabel_ = add(std::move(label));

    // The parent may destroy the toast during the fade, so the completion goes through a weak
    // pointer. A toast that is in no parent by then is left to its owner.
    View::animate(look.animateWithDuration, [this] { setAlpha(0); }, [weak = weakFactory_.getWeakPtr()](bool) {
        if (auto* self = weak.get(); self && self->superview())
            self->removeFromSuperview();  // destroys the toast
    });
}

QMXCustomAlerView::~QMXCustomAlerView() = default;
