/*
 * Lays out intro images in a paging scroll view, with a start button inside the last one and page
 * dots over the pages. Scrolling drives the dots. The button calls skip, which runs the owner's
 * callback and then starts the fade; hideWithFadeOutDuration starts the fade alone. hiding_ is
 * shared by both, so the fade runs once and skip does nothing after it has begun.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXIntroPagesView.h"

#include "QMXMobileBank/QMXMobileBank/View/CustomButton.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXRippleFade.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"

#include <cmath>

using kit::ui::View;

QMXIntroPagesView::QMXIntroPagesView(const QRectF& frame, const QStringList& backgroundImages, double screenHeight)
    : View(frame)
{
    setBackgroundColor(Qt::black);
    const double w = frame.width();
    const double h = frame.height();
    auto scroll = std::make_unique<kit::ui::ScrollView>(bounds());
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll_ = add(std::move(scroll));
    // The content is one view width per image, so paging stops exactly on each image.
    scroll_->setContentSize(QSizeF(w * backgroundImages.size(), h));
    scroll_->setDelegate(this);
    for (int i = 0; i < backgroundImages.size(); ++i) {
        auto page = std::make_unique<kit::ui::ImageView>(QRectF(i * w, 0, w, h));
        page->setImage(kit::ui::Image::named(backgroundImages[i]));
        page->setUserInteractionEnabled(true);
        pages_.push_back(scroll_->add(std::move(page)));
    }
    // With no images there is no last page to hold the button, so startButton_ stays null.
    if (!pages_.empty()) {
        // With a view and screen height of 568 the button's top is at 508; with 480 for both, at
        // 430.
        const float y = static_cast<float>(screenHeight > 500 ? h - 60 : h - 50);
        auto button = std::make_unique<CustomButton>(QRectF((w - 120) / 2, y, 120, 35));
        button->layer().setShadowColor(Qt::black);
        button->layer().setShadowOpacity(0.5);
        button->layer().setShadowOffset(QSizeF(2, 2));
        button->setBackgroundColor(QColor(106, 157, 51));
        button->setAutoresizingMask(kit::ui::FlexibleLeftMargin | kit::ui::FlexibleRightMargin);
        button->setTitle(QStringLiteral("立即使用"));
        auto self = weakFactory_.getWeakPtr();
        // The subscription is kept in a member so that the handler lasts as long as the view.
        startTarget_ = button->addTarget(kit::ui::ControlEvent::TouchUpInside, [self](kit::ui::Control&) {
            if (auto* intro = self.get())
                intro->skip();
        });
        startButton_ = pages_.back()->add(std::move(button));
    }
    auto dots = std::make_unique<kit::ui::PageControl>(QRectF(0, h - 20, w, 10));
    dots->setNumberOfPages(pageCount());
    pageControl_ = add(std::move(dots));
}

QMXIntroPagesView::~QMXIntroPagesView() = default;

View* QMXIntroPagesView::page(int index) const
{
    return index >= 0 && index < pageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void QMXIntroPagesView::scrollViewDidScroll(kit::ui::ScrollView& sv)
{
    const double w = bounds().width();
    // The dot changes halfway between pages: at width 320, an offset of 150 still gives page 0 and
    // 170 gives page 1.
    if (w > 0)
        pageControl_->setCurrentPage(static_cast<int>(std::lround(sv.contentOffset().x() / w)));
}

void QMXIntroPagesView::skip()
{
    if (hiding_)
        return;
    // The callback may destroy this view, so a weak pointer is taken first and tested before any
    // member is touched again.
    auto self = weakFactory_.getWeakPtr();
    if (onFinish_) {
        // Runs a copy, so the callback can replace onFinish_, or destroy the view that holds it,
        // while it is still running.
        const auto finish = onFinish_;
        finish();
    }
    if (self)
        hideWithFadeOutDuration(0);
}

void QMXIntroPagesView::hideWithFadeOutDuration(double)
{
    // Also stops a second fade when the callback run by skip has already called this method.
    if (hiding_)
        return;
    hiding_ = true;
    QMXRippleFade::fadeOutAndRemove(*this);
}
