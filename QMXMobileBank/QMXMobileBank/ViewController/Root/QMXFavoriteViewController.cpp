/*
 * Runs the favourites tab: a menu grid between an advert carousel on top and a weather strip at
 * the bottom. viewDidLoad() lets the base class make the grid, then the carousel and the strip cut
 * its frame to make room, after which notifications are registered and stored banners shown.
 * Changed favourites, weather and banners arrive as notifications or through the banner listener
 * and refresh their own part. Edits in the grid go the other way, into the shared menu model and
 * then its cache. The advert and decoration timers follow the appearing and disappearing of the
 * screen.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/View/QMXScrollGridEditView.h"
#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "QMXMobileBank/QMXMobileBank/View/FishImageView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXActivityPopupView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXBankViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKSettingViewController.h"
#include "QMXMobileBank/Share/Model/QMXBannerAdsModel.h"
#include "QMXMobileBank/Share/Model/QMXShareTextModel.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "QMXMobileBank/Share/Model/VYKWeatherModel.h"
#include "kit/core/Device.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/GradientLabel.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Types.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <QRandomGenerator>

#include <cstdint>

#include <algorithm>

using namespace kit::ui;

const QString QMXFavoriteViewController::kFavoriteMenusChangedNotification = QStringLiteral("FavoriteMenusChangedNotification");
const QString QMXFavoriteViewController::kAddItemTitle = QStringLiteral("增加功能");
const QString QMXFavoriteViewController::kAddItemID = QStringLiteral("100");
const QString QMXFavoriteViewController::kWeatherUpdataNotification =
    QString::fromLatin1(VYKWeatherModel::kWeatherUpdataNotification);

const QString QMXFavoriteViewController::kShineText = QStringLiteral("我的最爱");
const QString QMXFavoriteViewController::kFinancialProductsPage =
    QStringLiteral("page/tolv/financialService/sureFinProduct/sureFinProduct_list.html");

namespace {

// One switch for the whole program, off until setDecorationsShown(true); startDecorations() reads
// it when the screen appears.
bool& decorationsSwitch()
{
    static bool shown = false;
    return shown;
}

// Read once in registerNotifications(), so it has to be armed before the view loads.
bool& activityPopupSwitch()
{
    static bool armed = false;
    return armed;
}

std::vector<QColor> rainbow()
{
    // Seven colours with red at both ends; changecolor() also sets seven.
    return {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(128, 0, 128), Qt::red};
}

std::shared_ptr<MenuDO> menuOf(const QMXScrollGridItem& item)
{
    // Null when the item carries no MenuDO; the edit callbacks then do nothing.
    return item.userInfo().canConvert<std::shared_ptr<MenuDO>>() ? item.userInfo().value<std::shared_ptr<MenuDO>>()
                                                                  : nullptr;
}

qsizetype indexOf(const MenuList& list, const MenuDO& menu)
{
    for (qsizetype i = 0; i < static_cast<qsizetype>(list.size()); ++i) {
        // Compared by isEqual() and not by pointer, as the same menu may exist as separate objects
        // in two lists.
        if (list[static_cast<std::size_t>(i)]->isEqual(menu))
            return i;
    }
    return -1;
}

}  // namespace

std::unique_ptr<QMXScrollGridView> QMXFavoriteViewController::makeGridView(const QRectF& frame)
{
    // The editable kind of grid, which is what lets editGridView() cast the inherited pointer and
    // the remove and insert callbacks reach this class.
    auto grid = std::make_unique<QMXScrollGridEditView>(frame);
    grid->setClipsToBounds(true);
    grid->setDelegate(this);
    return grid;
}

QMXScrollGridEditView* QMXFavoriteViewController::editGridView() const
{
    return dynamic_cast<QMXScrollGridEditView*>(gridView());
}

void QMXFavoriteViewController::setDecorationsShown(bool shown)
{
    decorationsSwitch() = shown;
}

bool QMXFavoriteViewController::decorationsShown()
{
    return decorationsSwitch();
}

void QMXFavoriteViewController::setActivityPopupArmed(bool armed)
{
    activityPopupSwitch() = armed;
}

bool QMXFavoriteViewController::activityPopupArmed()
{
    return activityPopupSwitch();
}

void QMXFavoriteViewController::viewDidLoad()
{
    scrollIndex_ = 0;
    // The order matters: the base class makes the grid that the slot and the strip cut into, the
    // shine label and the fish need the strip, and the test button takes its place from the shine
    // label.
    QMXGridMenuViewController::viewDidLoad();
    buildAdvertSlot();
    buildWeatherStrip();
    initShineLabel();
    initFish();
    if (kDeveloperAids)
        creatTestBtn();
    registerNotifications();
    layoutGirdView();
    loadADsCache();
}

void QMXFavoriteViewController::viewWillAppear(bool animated)
{
    QMXGridMenuViewController::viewWillAppear(animated);
    if (adCarouselViewTimer_ || advertPaused_) {
        // As a fire date in the past: a tick now, the next 5 s on.
        advertPaused_ = false;
        // Both marks are cleared first, because benginTimer() makes no timer while one exists or
        // the pause is set.
        adCarouselViewTimer_.reset();
        benginTimer();
        advertTick();
    }
    startDecorations();
}

void QMXFavoriteViewController::viewWillDisappear(bool animated)
{
    QMXGridMenuViewController::viewWillDisappear(animated);
    // The pause is noted just when a timer was running, so a screen without banners does not start
    // ticking on its return.
    if (adCarouselViewTimer_) {
        adCarouselViewTimer_.reset();
        advertPaused_ = true;
    }
    stopDecorations();
}

void QMXFavoriteViewController::buildAdvertSlot()
{
    View* root = view();
    auto carousel = std::make_unique<QMXAdCarouselView>(QRectF(0, navHeight(), root->bounds().width(), kAdCarouselHeight));
    carousel->setAutoresizingMask(FlexibleWidth);
    carousel->setBackgroundColor(QColor(230, 236, 242));
    // This screen's timer ticks it: paused while the screen is covered.
    carousel->setOwnsTimer(false);
    QMXAdCarouselView* shown = root->add(std::move(carousel));
    // The view tree owns the carousel; this and the other view members are weak and turn null with
    // their view.
    adCarouselView_ = shown->weak();
    // Holds the carousel weakly and not this screen, so a tick after the carousel has gone does
    // nothing.
    advertAction_ = [weak = shown->weak()] {
        if (auto* c = static_cast<QMXAdCarouselView*>(weak.get()))
            c->antoRefreBanners();
    };
    if (QMXScrollGridView* grid = gridView()) {
        QRectF f = grid->frame();
        // setTop() moves the upper edge alone, so the grid also loses kAdCarouselHeight in height
        // and its bottom stays.
        f.setTop(f.top() + kAdCarouselHeight);
        grid->setFrame(f);
    }
}

QMXAdCarouselView* QMXFavoriteViewController::adCarouselView() const
{
    return static_cast<QMXAdCarouselView*>(adCarouselView_.get());
}

void QMXFavoriteViewController::initBannerAds()
{
    // Started by the banner notification of the menu model; weather and banners come back through
    // the observer and the listener set in registerNotifications().
    VYKWeatherModel::initWeather();
    QMXBannerAdsModel::sharedModel().initBannerAds();
    QMXShareTextModel::sharedModel().getShareTextOnce();
}

void QMXFavoriteViewController::loadADsCache()
{
    const QStringList stored = QMXBannerAdsModel::banners();
    if (!stored.isEmpty())
        showBanners(stored);
}

void QMXFavoriteViewController::showBanners(const QStringList& banners)
{
    QMXAdCarouselView* carousel = adCarouselView();
    if (!carousel)
        return;
    carousel->setBanners(banners);
    if (!banners.isEmpty()) {
        // With the pause set no timer starts here; viewWillAppear() does that later.
        benginTimer();
        return;
    }
    // Nothing to move through: no tick, also none when the screen shows again.
    adCarouselViewTimer_.reset();
    advertPaused_ = false;
}

// Dropping the observation comes first, so a call that shows nothing, for lack of an activity, a
// file address or a window, also uses up the one chance.
void QMXFavoriteViewController::Activitieshow(const MenuList& activities)
{
    // At most once a run.
    activitiesObservation_ = {};
    Window* window = Application::shared().keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (activities.empty() || !activities.front()->file_Addr() || !root || activityPopup_)
        return;
    View* over = root->view();
    const auto& profile = kit::core::Device::profile();
    auto popup = QMXActivityPopupView::make({QVariantMap{{QStringLiteral("FILE_ADDR"), *activities.front()->file_Addr()}}},
                                            QSizeF(profile.screenWidth, profile.screenHeight), over->bounds().center());
    if (QMXActivityPopupView* shown = QMXActivityPopupView::show(std::move(popup), *over))
        activityPopup_ = shown->weak();
}

QMXActivityPopupView* QMXFavoriteViewController::activityPopup() const
{
    return static_cast<QMXActivityPopupView*>(activityPopup_.get());
}

kit::core::Timer* QMXFavoriteViewController::benginTimer()
{
    // A paused timer is still the running one.
    if (!adCarouselViewTimer_ && !advertPaused_) {
        auto weak = weakFactory_.getWeakPtr();
        // It beats for as long as the screen shows: nothing waits for it to end.
        adCarouselViewTimer_ = std::make_unique<kit::core::Timer>(kAdvertInterval, true, [weak] {
            if (QMXFavoriteViewController* self = weak.get())
                self->advertTick();
        }, kit::core::RunLoop::TaskKind::Beat);
    }
    // Null when the pause is set, so a caller has to test the result.
    return adCarouselViewTimer_.get();
}

void QMXFavoriteViewController::advertTick()
{
    if (advertAction_) {
        auto action = advertAction_;  // the action may replace itself
        action();
    }
}

void QMXFavoriteViewController::initShineLabel()
{
    if (labelShine_ || !viewOfWeather_)
        return;
    View* strip = viewOfWeather_.get();
    const double width = 90;
    // In a strip 375 wide the label runs from 275 to 365, and the weather text is cut back to end
    // at 270.
    auto label = std::make_unique<GradientLabel>(
        QRectF(strip->bounds().width() - width - 10, 0, width, kWeatherStripHeight));
    label->setAutoresizingMask(FlexibleLeftMargin);
    label->setFont(systemFont(16, true));
    label->setTextAlignment(TextAlignment::Right);
    label->setBackgroundColor(Qt::transparent);
    label->setText(kShineText);
    label->setStartPoint(QPointF(0, 0));
    label->setEndPoint(QPointF(1, 1));
    label->setColors(rainbow());
    labelShine_ = strip->add(std::move(label))->weak();
    if (Label* info = lbWeatherInfo()) {
        QRectF f = info->frame();
        f.setRight(strip->bounds().width() - width - 15);
        info->setFrame(f);
    }
}

GradientLabel* QMXFavoriteViewController::labelShine() const
{
    return static_cast<GradientLabel*>(labelShine_.get());
}

void QMXFavoriteViewController::changecolor()
{
    // Flips at each beat; the colours below do not depend on it.
    state_ = !state_;
    std::vector<QColor> colors;
    for (int i = 0; i < 7; ++i)
        colors.push_back(randomColor());
    if (GradientLabel* label = labelShine())
        label->setColors(std::move(colors));
}

QColor QMXFavoriteViewController::randomColor()
{
    QRandomGenerator* random = QRandomGenerator::global();
    const std::uint32_t r1 = random->generate();
    const std::uint32_t r2 = random->generate();
    const std::uint32_t r3 = random->generate();
    // The masks keep the hue from 0 to just under 1 and saturation and value from 0.5 to just
    // under 1, so no colour is pale or dark: a masked 64 gives 64 / 256 + 0.5 = 0.75.
    return QColor::fromHsvF(float((r1 & 255) / 256.0), float((r2 & 127) / 256.0 + 0.5),
                            float((r3 & 127) / 256.0 + 0.5), 1.0f);
}

void QMXFavoriteViewController::initFish()
{
    if (fishimageView_ || !viewOfWeather_)
        return;
    // Starts mostly left of the strip: from x -80 with a width of 100, the last 20 lie inside.
    auto fish = std::make_unique<FishImageView>(QRectF(-80, -35, 100, 100));
    fish->setDelegate(this);
    // Still until the screen shows.
    fish->stopAnimating();
    fishimageView_ = viewOfWeather_.get()->add(std::move(fish))->weak();
}

FishImageView* QMXFavoriteViewController::fishimageView() const
{
    return static_cast<FishImageView*>(fishimageView_.get());
}

void QMXFavoriteViewController::creatTestBtn()
{
    if (testButton_ || !viewOfWeather_)
        return;
    View* strip = viewOfWeather_.get();
    const double side = 22;
    // Left of the shine label when there is one, else at the right end: in a strip 375 wide, 275 -
    // 22 - 5 = 248 or 375 - 22 - 10 = 343.
    const double x = labelShine() ? labelShine()->frame().left() - side - 5 : strip->bounds().width() - side - 10;
    auto button = std::make_unique<Button>(QRectF(x, (kWeatherStripHeight - side) / 2, side, side));
    button->setAutoresizingMask(FlexibleLeftMargin);
    button->setTitle(QStringLiteral("+"));
    button->setTitleColor(QColor(0, 122, 255));
    button->layer().setBorderColor(QColor(0, 122, 255));
    button->layer().setBorderWidth(1.5);
    button->layer().setCornerRadius(side / 2);
    auto weak = weakFactory_.getWeakPtr();
    testButtonTap_ = button->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (QMXFavoriteViewController* self = weak.get())
            self->settingButtonPressed();
    });
    testButton_ = strip->add(std::move(button))->weak();
    if (Label* info = lbWeatherInfo()) {
        QRectF f = info->frame();
        // Cuts the weather text once more, to 243 in the first case, so this runs after
        // initShineLabel().
        f.setRight(x - 5);
        info->setFrame(f);
    }
}

void QMXFavoriteViewController::settingButtonPressed()
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(QMXViewController::create<VYKSettingViewController>(), true);
}

void QMXFavoriteViewController::buy_Financial_products()
{
    openBankPage(kFinancialProductsPage, false);
}

void QMXFavoriteViewController::startDecorations()
{
    // Just the start asks the switch; stopDecorations() stops everything, also when the switch was
    // turned off meanwhile.
    if (!decorationsShown())
        return;
    if (FishImageView* fish = fishimageView()) {
        fish->startAnimating();
        if (!fish->SwimTimer())
            fish->swimming();
    }
    if (!shineTimer_ && labelShine()) {
        auto weak = weakFactory_.getWeakPtr();
        shineTimer_ = std::make_unique<kit::core::Timer>(kShineInterval, true, [weak] {
            if (QMXFavoriteViewController* self = weak.get())
                self->changecolor();
        });
    }
}

void QMXFavoriteViewController::stopDecorations()
{
    if (FishImageView* fish = fishimageView()) {
        fish->stopAnimating();
        fish->stopSwimming();
    }
    shineTimer_.reset();
}

void QMXFavoriteViewController::buildWeatherStrip()
{
    // Along the bottom of the tab, the grid above it.
    View* root = view();
    const QRectF b = root->bounds();
    auto strip = std::make_unique<View>(QRectF(0, b.height() - kWeatherStripHeight, b.width(), kWeatherStripHeight));
    // The flexible top margin keeps the strip at the bottom when the tab's height changes.
    strip->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    strip->setBackgroundColor(QColor(245, 245, 245));
    auto city = std::make_unique<Label>(QRectF(10, 0, 70, kWeatherStripHeight));
    city->setFont(systemFont(14));
    city->setBackgroundColor(Qt::transparent);
    lbCity_ = strip->add(std::move(city))->weak();
    // Ends 10 before the right edge: 80 + (375 - 90) = 365; initShineLabel() and creatTestBtn()
    // shorten it later.
    auto info = std::make_unique<Label>(QRectF(80, 0, b.width() - 90, kWeatherStripHeight));
    info->setFont(systemFont(14));
    info->setAdjustsFontSizeToFitWidth(true);
    info->setBackgroundColor(Qt::transparent);
    lbWeatherInfo_ = strip->add(std::move(info))->weak();
    viewOfWeather_ = root->add(std::move(strip))->weak();
    if (QMXScrollGridView* grid = gridView()) {
        QRectF f = grid->frame();
        // setHeight() keeps the top that buildAdvertSlot() has set and takes the room from the
        // bottom.
        f.setHeight(f.height() - kWeatherStripHeight);
        grid->setFrame(f);
    }
}

Label* QMXFavoriteViewController::lbCity() const
{
    return static_cast<Label*>(lbCity_.get());
}

Label* QMXFavoriteViewController::lbWeatherInfo() const
{
    return static_cast<Label*>(lbWeatherInfo_.get());
}

void QMXFavoriteViewController::initWeather()
{
    const std::optional<QString> text = VYKWeatherModel::weather();
    if (!text)
        return;
    const QVariant json = QMXJSON::JSONValue(*text);
    // Both labels are made together in one strip, so the test of the first stands for the second.
    if (json.typeId() != QMetaType::QVariantMap || !lbCity())
        return;
    // A missing or wrong "weatherinfo" becomes an empty map, which shows as an empty city and " ,
    // ".
    const QVariantMap info = json.toMap().value(QStringLiteral("weatherinfo")).toMap();
    // A value the reply lacks shows as nothing.
    lbCity()->setText(QMXObject::getValue(info.value(QStringLiteral("city"))));
    lbCity()->setTextColor(Qt::blue);
    lbCity()->setAlpha(0.6);
    lbWeatherInfo()->setText(QStringLiteral("%1 , %2").arg(QMXObject::getValue(info.value(QStringLiteral("weather1"))),
                                                         QMXObject::getValue(info.value(QStringLiteral("temp1")))));
}

MenuList QMXFavoriteViewController::menus() const
{
    return VYKLoadMenuModel::sharedModel().favoriteMenus();
}

void QMXFavoriteViewController::registerNotifications()
{
    auto& center = kit::core::NotificationCenter::defaultCenter();
    // These observers capture this directly and their tokens are members, so they are dropped
    // together with the screen.
    favoritesObservation_ = center.observe(kFavoriteMenusChangedNotification, nullptr,
                                           [this](const kit::core::Notification&) { favoriteMenusChanged(); });
    weatherObservation_ =
        center.observe(kWeatherUpdataNotification, nullptr, [this](const kit::core::Notification&) { initWeather(); });
    bannerObservation_ = center.observe(VYKLoadMenuModel::kBannerNotification, nullptr,
                                        [this](const kit::core::Notification&) { initBannerAds(); });
    auto weak = weakFactory_.getWeakPtr();
    // The shared model outlives the screen, so its listener gets a weak pointer.
    QMXBannerAdsModel::sharedModel().setListener([weak](const QStringList& banners, const QVariantList&) {
        if (QMXFavoriteViewController* self = weak.get())
            self->showBanners(banners);
    });
    if (activityPopupArmed()) {
        // The object is the advert record list of MenuDO::arrayADsWithDicts.
        activitiesObservation_ = center.observe(MenuDO::kActivitiesNotification, nullptr,
                                                [this](const kit::core::Notification& n) {
                                                    // The object is cast without a check of its type, so
                                                    // a sender has to post a MenuList or null.
                                                    if (n.object)
                                                        Activitieshow(*static_cast<const MenuList*>(n.object));
                                                });
    }
}

void QMXFavoriteViewController::favoriteMenusChanged()
{
    // The list is reloaded first, because initMenus() builds its tiles from arrayOfGroupMenus().
    loadData();
    initMenus();
}

void QMXFavoriteViewController::layoutGirdView()
{
    QMXScrollGridView* grid = gridView();
    if (!grid || kit::core::Device::profile().screenHeight >= QMXBankViewController::kShortScreen)
        return;
    QRectF f = grid->frame();
    // Comes on top of the cuts for adverts and weather, and each call takes off kShorterBy again,
    // so it belongs in viewDidLoad() alone. The threshold is the bank tab's, the amount is named
    // by this class.
    f.setHeight(f.height() - kShorterBy);
    grid->setFrame(f);
}

void QMXFavoriteViewController::initMenus()
{
    if (!gridView())
        return;
    const MenuList& defaults = VYKLoadMenuModel::sharedModel().defaultFavoriteMenus();
    std::vector<std::shared_ptr<QMXScrollGridItem>> items;
    for (const auto& menu : arrayOfGroupMenus()) {
        auto item = itemForMenu(menu);
        item->setEditable(true);
        // A menu among the default favourites cannot be removed; one outside them can.
        item->setRemoveable(indexOf(defaults, *menu) < 0);
        items.push_back(std::move(item));
    }
    // Added after the menus, so it is the last tile, and the one tile when there are no
    // favourites.
    auto add = QMXScrollGridItem::itemWithTitle(kAddItemTitle, kAddItemID,
                                                Image::named(QStringLiteral("增加功能_icon.png")), QSizeF(55, 55), 100,
                                                false, false, QString(), false);
    add->setTarget(weakFactory_.getWeakPtr(), &QMXFavoriteViewController::addMoreItemButtonPressed);
    items.push_back(std::move(add));
    showItems(std::move(items));
}

void QMXFavoriteViewController::addMoreItemButtonPressed(QMXScrollGridItem& /*item*/)
{
    // The editor in a stack of its own, over the whole window.
    Window* window = Application::shared().keyWindow();
    ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    auto stack = std::make_unique<NavigationController>(QMXViewController::create<QMXMenuSettingViewController>());
    stack->setNavigationBarHidden(true, false);
    root->presentViewController(std::move(stack), true);
}

void QMXFavoriteViewController::gridViewDidRemoveItem(QMXScrollGridEditView& /*grid*/, QMXScrollGridItem& item)
{
    const std::shared_ptr<MenuDO> menu = menuOf(item);
    if (!menu)
        return;
    VYKLoadMenuModel& model = VYKLoadMenuModel::sharedModel();
    // A copy is edited and handed back whole. saveFavoriteMenusCache() takes no list, so it comes
    // after setFavoriteMenus().
    MenuList favorites = model.favoriteMenus();
    // Takes out every entry equal to the removed one, duplicates included.
    std::erase_if(favorites, [&](const std::shared_ptr<MenuDO>& m) { return m->isEqual(*menu); });
    model.setFavoriteMenus(std::move(favorites));
    QMXMenuSettingViewController::saveFavoriteMenusCache();
}

void QMXFavoriteViewController::gridViewDidInsertItem(QMXScrollGridEditView& /*grid*/, QMXScrollGridItem& moved,
                                                      QMXScrollGridItem& to)
{
    const std::shared_ptr<MenuDO> dragged = menuOf(moved);
    const std::shared_ptr<MenuDO> target = menuOf(to);
    if (!dragged || !target)
        return;
    VYKLoadMenuModel& model = VYKLoadMenuModel::sharedModel();
    MenuList favorites = model.favoriteMenus();
    const qsizetype f = indexOf(favorites, *dragged);
    const qsizetype t = indexOf(favorites, *target);
    // Either menu may be missing from the favourites by now; a position of -1 must not reach the
    // vector.
    if (f < 0 || t < 0)
        return;
    const std::shared_ptr<MenuDO> entry = favorites[static_cast<std::size_t>(f)];
    // Moving forward puts the entry before the target, and the insert shifts the old place by one.
    // In A B C D, D (3) dropped on B (1) gives A D B C D, and erasing at 4 leaves A D B C.
    if (f > t) {
        favorites.insert(favorites.begin() + t, entry);
        favorites.erase(favorites.begin() + f + 1);
    } else {
        // Moving back puts the entry behind the target, and the old place has not shifted. A (0)
        // dropped on C (2) gives A B C A D, and erasing at 0 leaves B C A D. With f equal to t the
        // order stays as it was.
        favorites.insert(favorites.begin() + t + 1, entry);
        favorites.erase(favorites.begin() + f);
    }
    model.setFavoriteMenus(std::move(favorites));
    QMXMenuSettingViewController::saveFavoriteMenusCache();
}
