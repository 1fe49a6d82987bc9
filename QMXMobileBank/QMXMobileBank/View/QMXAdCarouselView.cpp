/*
 * Shows banner pictures side by side in a paging scroll view and moves through them by ticks.
 * setBanners rebuilds the pages, then the dots, then settles the timer. Ticks come from the
 * carousel's own timer or from an owner calling antoRefreBanners. scrollIndex_ is the page the
 * next tick will show, not the visible one, which is worked out from the scroll offset. A finished
 * swipe writes the visible page back into scrollIndex_.
 */
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"

#include "QMXLibrary/Additions/NSStringQMXLibrary.h"
#include "QMXLibrary/Additions/NetImageLoader.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace kit::ui;

QMXAdCarouselView::QMXAdCarouselView(const QRectF& frame) : View(frame)
{
    setClipsToBounds(true);
    auto scroll = std::make_unique<ScrollView>(bounds());
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setAlwaysBounceHorizontal(true);
    scroll_ = add(std::move(scroll));
    scroll_->setDelegate(this);
}

QMXAdCarouselView::~QMXAdCarouselView() = default;

QString QMXAdCarouselView::imageAddress(const QString& banner)
{
    // The name goes into a query value, so characters such as & or spaces must be percent-encoded
    // or they would break the address.
    return QMXShareUtil::getServerURL(QStringLiteral("common/Image.do?imgName=%1")
                                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(banner))));
}

QString QMXAdCarouselView::cacheName(const QString& banner)
{
    return NSStringQMXLibrary::md5(banner);
}

void QMXAdCarouselView::setBanners(const QStringList& banners)
{
    banners_ = banners;
    // The scroll view owns the pages and items_ only borrows them, so the list is cleared straight
    // after the removal, before a stale pointer can be used.
    for (ImageView* old : items_)
        auto gone = old->removeFromSuperview();
    items_.clear();
    const QSizeF size = bounds().size();
    const QString folder = QMXFile::fileCacheDir(QStringLiteral("imageCacheAds")).value_or(QString());
    for (int i = 0; i < numberOfItems(); ++i) {
        auto item = std::make_unique<ImageView>(QRectF(QPointF(i * size.width(), 0), size));
        item->setTag(kItemTag);
        // Seen while the picture loads, also when no default image is bundled.
        item->setBackgroundColor(QColor(230, 230, 230));
        ImageView* shown = scroll_->add(std::move(item));
        items_.push_back(shown);
        NetImageLoader& loader = NetImageLoader::of(*shown);
        loader.setDefaultImage(Image::named(QStringLiteral("default_icon.png")));
        loader.asynchronousLoadImage(imageAddress(banners_[i]), cacheName(banners_[i]), folder);
    }
    scroll_->setContentSize(QSizeF(size.width() * numberOfItems(), size.height()));
    // A shorter list can leave the next index past the end; ticking then restarts at the first
    // advert.
    if (scrollIndex_ >= numberOfItems())
        scrollIndex_ = 0;
    // Keeps the visible page where the new list still has it. On page 4 with a new list of 3, it
    // moves to page 2; an empty list gives 0.
    scrollToItemAtIndex(std::min(currentItemIndex(), std::max(0, numberOfItems() - 1)), false);
    // Must come before the timer starts: a tick uses pageControl_ without a null check.
    initPageControl();
    if (numberOfItems() == 0)
        stopTimer();
    else
        startTimer();
}

void QMXAdCarouselView::initPageControl()
{
    if (!pageControl_) {
        const QRectF f = frame();
        auto dots = std::make_unique<PageControl>(QRectF(0, f.y() + f.height() - 74, f.width(), 10));
        dots->setBackgroundColor(Qt::transparent);
        dots->setCurrentPage(0);
        dots->setPageIndicatorTintColor(QColor(114, 104, 92));
        dots->setCurrentPageIndicatorTintColor(QColor(109, 206, 250));
        pageControl_ = add(std::move(dots));
    }
    // The dots are created once and reused, so later lists only change their number.
    pageControl_->setNumberOfPages(numberOfItems());
}

void QMXAdCarouselView::setOwnsTimer(bool owns)
{
    // Turning ownership on does not start the timer; that waits for startTimer or the next
    // setBanners.
    ownsTimer_ = owns;
    if (!owns)
        stopTimer();
}

void QMXAdCarouselView::startTimer()
{
    // Nothing to move through: no tick.
    if (!ownsTimer_ || isTimerRunning() || numberOfItems() == 0)
        return;
    auto self = weakFactory_.getWeakPtr();
    // It beats as long as the carousel shows: nothing waits for it to end.
    timer_ = std::make_unique<kit::core::Timer>(kInterval, true, [self] {
        if (auto* carousel = self.get())
            carousel->antoRefreBanners();
    }, kit::core::RunLoop::TaskKind::Beat);
}

void QMXAdCarouselView::stopTimer()
{
    timer_.reset();
}

// With 3 adverts and scrollIndex_ at 0, the ticks show 0, 1, 2; the index is then 3, so the next
// tick wraps to 0.
void QMXAdCarouselView::antoRefreBanners()
{
    if (numberOfItems() == 0)
        return;
    if (scrollIndex_ >= numberOfItems())
        scrollIndex_ = 0;
    pageControl_->setCurrentPage(scrollIndex_);
    scrollToItemAtIndex(scrollIndex_, true);
    ++scrollIndex_;
}

int QMXAdCarouselView::currentItemIndex() const
{
    const double w = bounds().width();
    if (w <= 0 || numberOfItems() == 0)
        return 0;
    // Rounds to the nearest page: at width 320 an offset of 500 is 1.56 pages, so page 2. The
    // clamp below covers offsets beyond either end while the view bounces.
    const int index = static_cast<int>(std::lround(scroll_->contentOffset().x() / w));
    return std::clamp(index, 0, numberOfItems() - 1);
}

void QMXAdCarouselView::scrollToItemAtIndex(int index, bool animated)
{
    scroll_->setContentOffset(QPointF(index * bounds().width(), 0), animated);
}

ImageView* QMXAdCarouselView::itemView(int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)] : nullptr;
}

void QMXAdCarouselView::scrollViewDidEndDragging(ScrollView&, bool willDecelerate)
{
    swiped_ = true;
    // A drag released without momentum or a running scroll has already settled, so the
    // end-of-scroll work is done here by hand.
    if (!willDecelerate && !scroll_->isScrollAnimating())
        scrollViewDidEndScrollingAnimation(*scroll_);
}

void QMXAdCarouselView::scrollViewDidEndScrollingAnimation(ScrollView&)
{
    const int current = currentItemIndex();
    // Without a swipe, scrollIndex_ must stay ahead of the visible page. If a tick showed page 1
    // and moved the index to 2, resetting it here would make the next tick show page 1 again.
    if (swiped_) {
        // The next tick stays on the advert the user left.
        scrollIndex_ = current;
        swiped_ = false;
    }
    if (pageControl_)
        pageControl_->setCurrentPage(current);
}

void QMXAdCarouselView::layoutSubviews()
{
    View::layoutSubviews();
    scroll_->setFrame(bounds());
}
