#pragma once

#include "kit/core/RunLoop.h"
#include "kit/ui/ScrollViewDelegate.h"
#include "kit/ui/View.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace kit::ui {
class ImageView;
class PageControl;
class ScrollView;
}

// The home screen's banner carousel: one advert picture a page, page dots
// and a 5 s timer that moves on one advert a tick. After a swipe the next
// tick stays on the advert the user left, the one after moves on. With no
// adverts it shows no pages and its timer does not run. The home screen
// places it under the bar, hands it each list and ticks it with its own
// timer, paused while the screen is covered.
class QMXAdCarouselView : public kit::ui::View, public kit::ui::ScrollViewDelegate {
public:
    static constexpr long kItemTag = 231;
    static constexpr double kInterval = 5;

    explicit QMXAdCarouselView(const QRectF& frame);
    ~QMXAdCarouselView() override;
    QString className() const override { return QStringLiteral("QMXAdCarouselView"); }

    // The "FILE_ADDR" texts of the banner adverts: rebuilds the pages and
    // the dots, keeps the timer to the new count.
    void setBanners(const QStringList& banners);
    const QStringList& banners() const { return banners_; }

    // The home screen keeps the timer itself (it pauses it while covered)
    // and ticks the carousel: it turns the carousel's own off.
    void setOwnsTimer(bool owns);
    // benginTimer: starts the timer unless it runs, the carousel does not own
    // it or there is nothing to show.
    void startTimer();
    void stopTimer();
    bool isTimerRunning() const { return timer_ && timer_->isValid(); }
    // antoRefreBanners: one tick.
    void antoRefreBanners();

    int numberOfItems() const { return static_cast<int>(banners_.size()); }
    int currentItemIndex() const;
    int scrollIndex() const { return scrollIndex_; }
    void scrollToItemAtIndex(int index, bool animated);
    kit::ui::ScrollView* scrollView() const { return scroll_; }
    kit::ui::PageControl* pageControl() const { return pageControl_; }
    kit::ui::ImageView* itemView(int index) const;
    // The picture's address and cache file name of an advert.
    static QString imageAddress(const QString& banner);
    static QString cacheName(const QString& banner);

    void scrollViewDidEndDragging(kit::ui::ScrollView& sv, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(kit::ui::ScrollView& sv) override;
    void layoutSubviews() override;

private:
    void initPageControl();

    QStringList banners_;
    std::vector<kit::ui::ImageView*> items_;
    kit::ui::ScrollView* scroll_ = nullptr;
    kit::ui::PageControl* pageControl_ = nullptr;
    std::unique_ptr<kit::core::Timer> timer_;
    int scrollIndex_ = 0;
    bool swiped_ = false;
    bool ownsTimer_ = true;
    kit::core::WeakPtrFactory<QMXAdCarouselView> weakFactory_{this};
};
