#pragma once

#include "QMXLibrary/View/TZRGridEditViewDelegate.h"
#include "QMXMobileBank/QMXMobileBank/View/BuyFinancialProductsDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXGridMenuViewController.h"
#include "kit/core/RunLoop.h"

#include <QColor>

#include <functional>
#include <memory>

class FishImageView;
class QMXActivityPopupView;
class QMXAdCarouselView;
class QMXScrollGridEditView;

namespace kit::ui {
class GradientLabel;
class Label;
}

// The "我的最爱" tab: the user's favourites in an editable grid, ending in a
// fixed "增加功能" cell. Deleting (default favourites cannot be deleted) and
// dragging store the favourites at once; the editor's "保存" rebuilds the grid.
class QMXFavoriteViewController : public QMXGridMenuViewController,
                                  public TZRGridEditViewDelegate,
                                  public BuyFinancialProductsDelegate {
public:
    static const QString kFavoriteMenusChangedNotification;
    static const QString kAddItemTitle;
    static const QString kAddItemID;
    // On screens below QMXBankViewController::kShortScreen the grid is this much shorter.
    static constexpr double kShorterBy = 108;
    static const QString kWeatherUpdataNotification;
    static constexpr double kWeatherStripHeight = 30;
    // The advert carousel's place: full width right under the bar.
    static constexpr double kAdCarouselHeight = 120;
    static constexpr double kAdvertInterval = 5;
    static constexpr double kShineInterval = 0.5;
    static const QString kShineText;
    static const QString kFinancialProductsPage;

    // Whether the fish swims and the label shines while the screen shows
    // (off until the app turns it on: their repeating timers would keep a
    // waiting test's run loop busy).
    static void setDecorationsShown(bool shown);
#ifdef NDEBUG
    static constexpr bool kDeveloperAids = false;
#else
    // Debug builds carry the server-choice button in the weather strip.
    static constexpr bool kDeveloperAids = true;
#endif
    static bool decorationsShown();
    // Whether the first activity advert of the run pops up over the screen
    // (off until the app turns it on: it covers the screen until tapped).
    static void setActivityPopupArmed(bool armed);
    static bool activityPopupArmed();

    QString className() const override { return QStringLiteral("QMXFavoriteViewController"); }

    void viewDidLoad() override;
    // The advert timer, when there is one, ticks at once and then every 5 s
    // while the screen shows; the fish and the label play while it shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    MenuList menus() const override;
    void initMenus() override;
    void registerNotifications();
    void favoriteMenusChanged();
    void layoutGirdView();
    void addMoreItemButtonPressed(QMXScrollGridItem& item);
    // Redraws the weather line from the weather model's last reply: city, then
    // "weather , temperature"; a reply that is not an object changes nothing.
    void initWeather();
    kit::ui::View* viewOfWeather() const { return viewOfWeather_.get(); }
    kit::ui::Label* lbCity() const;
    kit::ui::Label* lbWeatherInfo() const;

    // The fish shortcut in the weather strip; it swims while the screen shows.
    void initFish();
    FishImageView* fishimageView() const;
    // The fish's tap: the financial-product list page on this tab.
    void buy_Financial_products() override;

    // The gradient label: red to red through the rainbow, from the top left
    // to the bottom right; once shining, seven random colours every 0.5 s.
    void initShineLabel();
    void changecolor();
    static QColor randomColor();
    kit::ui::GradientLabel* labelShine() const;
    bool state() const { return state_; }

    // The advert carousel under the bar and its timer: benginTimer starts a
    // repeating 5 s timer unless one runs; each tick runs the advert action
    // (antoRefreBanners of the carousel unless replaced).
    QMXAdCarouselView* adCarouselView() const;
    void setAdvertAction(std::function<void()> action) { advertAction_ = std::move(action); }
    kit::core::Timer* benginTimer();
    kit::core::Timer* adCarouselViewTimer() const { return adCarouselViewTimer_.get(); }
    bool isAdvertTimerPaused() const { return advertPaused_; }
    unsigned scrollIndex() const { return scrollIndex_; }
    void setScrollIndex(unsigned index) { scrollIndex_ = index; }
    // On "BannerNotification": the weather, the adverts and, once a run,
    // the share texts.
    void initBannerAds();
    // The stored adverts without a request (at load).
    void loadADsCache();
    // Activitieshow: the pop-up of the first activity advert, once a run.
    void Activitieshow(const MenuList& activities);
    QMXActivityPopupView* activityPopup() const;

    // Developer aid: a "+" button in the weather strip opening the
    // server-choice screen on this tab (debug builds add it at load).
    void creatTestBtn();
    void settingButtonPressed();
    kit::ui::View* testButton() const { return testButton_.get(); }

    void gridViewDidRemoveItem(QMXScrollGridEditView& grid, QMXScrollGridItem& item) override;
    void gridViewDidInsertItem(QMXScrollGridEditView& grid, QMXScrollGridItem& moved, QMXScrollGridItem& to) override;

    QMXScrollGridEditView* editGridView() const;

protected:
    std::unique_ptr<QMXScrollGridView> makeGridView(const QRectF& frame) override;

private:
    void buildWeatherStrip();
    void buildAdvertSlot();
    void advertTick();
    void showBanners(const QStringList& banners);
    void startDecorations();
    void stopDecorations();

    unsigned scrollIndex_ = 0;
    std::unique_ptr<kit::core::Timer> adCarouselViewTimer_;
    bool advertPaused_ = false;
    std::function<void()> advertAction_;
    bool state_ = false;
    std::unique_ptr<kit::core::Timer> shineTimer_;
    kit::core::WeakPtr<kit::ui::View> adCarouselView_;
    kit::core::WeakPtr<kit::ui::View> labelShine_;
    kit::core::WeakPtr<kit::ui::View> fishimageView_;
    kit::core::WeakPtr<kit::ui::View> testButton_;
    kit::core::Subscription testButtonTap_;
    kit::core::WeakPtr<kit::ui::View> viewOfWeather_;
    kit::core::WeakPtr<kit::ui::View> lbCity_;
    kit::core::WeakPtr<kit::ui::View> lbWeatherInfo_;
    kit::core::Subscription weatherObservation_;
    kit::core::Subscription favoritesObservation_;
    kit::core::Subscription bannerObservation_;
    kit::core::Subscription activitiesObservation_;
    kit::core::WeakPtr<kit::ui::View> activityPopup_;
    kit::core::WeakPtrFactory<QMXFavoriteViewController> weakFactory_{this};
};
