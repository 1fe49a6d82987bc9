/*
 * Plays a looping set of frames and, once swimming is called, moves its own frame from a repeating
 * timer. The frames start in the constructor, the drift only on request. The tap and timer
 * callbacks hold weak pointers, so one that runs after the view has gone does nothing.
 */
#include "QMXMobileBank/QMXMobileBank/View/FishImageView.h"

#include "kit/ui/TapGestureRecognizer.h"

using namespace kit::ui;

FishImageView::FishImageView(const QRectF& frame) : ImageView(frame)
{
    for (int i = 0; i < kFrameCount; ++i)
        imageMarray_.push_back(Image::named(QStringLiteral("Fish%1").arg(i)));
    setImage(Image::named(QStringLiteral("Fish0.png")));
    setAnimationImages(imageMarray_);
    setAnimationRepeatCount(0);
    setAnimationDuration(kFrameCycle);
    auto weak = weakFactory_.getWeakPtr();
    addGestureRecognizer(std::make_unique<TapGestureRecognizer>([weak](GestureRecognizer&) {
        if (FishImageView* self = weak.get())
            self->tapOn();
    }));
    setUserInteractionEnabled(true);
    startAnimating();
}

FishImageView::~FishImageView() = default;

void FishImageView::setDelegate(BuyFinancialProductsDelegate* d)
{
    delegate_ = d ? d->delegateWeakPtr() : kit::core::WeakPtr<BuyFinancialProductsDelegate>();
}

void FishImageView::tapOn()
{
    if (BuyFinancialProductsDelegate* d = delegate_.get())
        d->buy_Financial_products();
}

void FishImageView::swimming()
{
    auto weak = weakFactory_.getWeakPtr();
    // A second call replaces the running timer, so the drift does not speed up.
    swimTimer_ = std::make_unique<kit::core::Timer>(kSwimInterval, true, [weak] {
        if (FishImageView* self = weak.get())
            self->fly();
    });
}

void FishImageView::fly()
{
    QRectF f = frame();
    const double x = f.x() + 1;
    // From 299 the fish moves to 300 and stays there for that tick; the next gives 301, past the
    // edge, so it jumps to -110.
    f.moveLeft(x > kRightEdge ? kReentryX : x);
    setFrame(f);
}
