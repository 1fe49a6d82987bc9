// The home screen's adverts inside the client against the scripted bank on
// the manual clock: what each menu reply fetches, the carousel rotating
// while the screen shows, the stored list at load, and the activity pop-up.
#include "tests/kit/ui/UiFixture.h"
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/Root/MenuTabsProbe.h"
#include "tests/tools/testbank/ScriptedBank.h"

#include "QMXMobileBank/QMXMobileBank/View/QMXActivityPopupView.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXFavoriteViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/QMXBannerAdsModel.h"
#include "QMXMobileBank/Share/Model/QMXShareTextModel.h"
#include "QMXMobileBank/Share/Model/VYKLoadMenuModel.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Window.h"

#include <QTemporaryDir>

#include <optional>

using namespace kit::ui;
using qmxtest::ScriptedBank;
using testbank::Reply;
using testbank::Script;

namespace {

// Follows the home screen's adverts from a menu reply through the banner request to the carousel,
// its dots and its timer, and the activity pop-up from the reply to the tap that removes it. A
// test first stores defaults or scripts replies, then calls start(), which builds the root in a
// window; settle() brings the replies in and advance() moves the manual clock. The models are
// shared by the whole process, so the fixture resets them before and after each test.
const char* const kBanners = "common/bankBanner.do";
const char* const kShareTexts = "common/shareInfo.do";
// In the order of the bank's usual reply; the comparison is of whole lists, so the order counts.
const QStringList kStored{"banner_spring.jpg", "banner_card.jpg", "banner_mobile.jpg"};

// Window and alerts are optional because start() makes them, after the test has put its stored
// values and scripts in place. It also lets a test drop the window and start again.
class HomeBannersTest : public UiTest, protected qmxtest::MenuTabsProbe {
protected:
    kit::test::SettingsScope settings;
    ScriptedBank scripted;
    QTemporaryDir home;
    // Initialised before the constructor's body moves the home path, so this is the path to give
    // back.
    QString previousHome = kit::core::Paths::home();
    std::optional<kit::test::RecordingAlertScope> alerts;
    std::optional<Window> window;

    HomeBannersTest()
    {
        kit::core::Paths::setHome(home.path());
        kit::core::UserDefaults::resetStandard();
        scripted.configureClient();
        scripted.reset();
        QMXMBankGlobal::sharedData().reset();
        VYKLoadMenuModel::sharedModel().reset();
        QMXBannerAdsModel::sharedModel().reset();
        QMXShareTextModel::sharedModel().reset();
    }
    ~HomeBannersTest() override
    {
        // The screens go first, while the models they work with still have their contents.
        window.reset();
        // The flag is static and would otherwise arm the home screen of the next test.
        QMXFavoriteViewController::setActivityPopupArmed(false);
        QMXBannerAdsModel::sharedModel().reset();
        QMXShareTextModel::sharedModel().reset();
        VYKLoadMenuModel::sharedModel().reset();
        QMXMBankGlobal::sharedData().reset();
        kit::core::UserDefaults::resetStandard();
        kit::core::Paths::setHome(previousHome);
    }

    // The client's start: the root with its tabs in a window, home showing.
    void start()
    {
        const auto& p = kit::core::Device::profile();
        window.emplace(QRectF(0, 0, p.screenWidth, p.screenHeight));
        auto made = std::make_unique<QMXRootViewController>();
        // The window takes ownership below; this plain pointer serves the probe's helpers as long
        // as the window lives.
        root = made.get();
        window->setRootViewController(std::move(made));
        window->makeKeyAndVisible();
        // Recording begins once the window is up, so it takes the place of the window's own alert
        // presenter.
        alerts.emplace();
        window->layoutIfNeededTree();
    }
    // Home is the first tab; the cast relies on that.
    QMXFavoriteViewController* homeScreen() const { return static_cast<QMXFavoriteViewController*>(grid(0)); }
    QMXAdCarouselView* carousel() const { return homeScreen()->adCarouselView(); }
    std::size_t asked(const char* service) { return scripted.bank().requestsFor(service).size(); }
    // The advert shown and its dot after the next tick.
    std::pair<int, int> tick()
    {
        advance(QMXFavoriteViewController::kAdvertInterval);
        return {carousel()->currentItemIndex(), carousel()->pageControl()->currentPage()};
    }
    // Compares the whole query as sent, so the name must be one that needs no escaping.
    bool pictureAsked(const char* name)
    {
        for (const auto& r : scripted.bank().requestsFor("common/Image.do")) {
            if (r.query == std::string("imgName=") + name)
                return true;
        }
        return false;
    }
    // Returns nothing because ASSERT_TRUE needs a void function; on failure it leaves this helper,
    // and the test goes on.
    void menuReplyAgain()
    {
        VYKLoadMenuModel::sharedModel().loadMenu();
        ASSERT_TRUE(scripted.settle());
    }
};

TEST_F(HomeBannersTest, EachMenuReplyFetchesTheAdvertsAndTheyRotateWithTheirDots)
{
    start();
    // The carousel's timer beats for ever; the client still settles.
    ASSERT_TRUE(scripted.settle());
    // One menu reply came in, and it set off one request for the adverts and one for the share
    // texts.
    EXPECT_EQ(asked(kBanners), 1u);
    EXPECT_EQ(asked(kShareTexts), 1u);
    EXPECT_EQ(QMXBannerAdsModel::banners(), kStored);
    EXPECT_EQ(QMXShareTextModel::shareText("T001").isEmpty(), false);
    ASSERT_NE(carousel(), nullptr);
    EXPECT_EQ(carousel()->numberOfItems(), 3);
    ASSERT_NE(carousel()->pageControl(), nullptr);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 3);
    // The carousel keeps no timer of its own: the screen's ticks it.
    EXPECT_FALSE(carousel()->isTimerRunning());
    ASSERT_NE(homeScreen()->adCarouselViewTimer(), nullptr);
    EXPECT_TRUE(pictureAsked("banner_card.jpg"));

    // Each sample a second after a tick, its scroll done.
    advance(1);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(tick());
    // Three adverts give 0, 1, 2 and then 0 again, with the dot on the same number at each sample.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {0, 0}}));
    EXPECT_TRUE(alerts->alerts().shown().empty());

    // The next menu reply asks for the adverts again, the share texts not.
    menuReplyAgain();
    EXPECT_EQ(asked(kBanners), 2u);
    EXPECT_EQ(asked(kShareTexts), 1u);
}

TEST_F(HomeBannersTest, ShorterListsAreFollowedAndAnEmptyOneStopsTheTicks)
{
    start();
    ASSERT_TRUE(scripted.settle());
    // The script answers one request, so the usual banner reply is back for later ones.
    scripted.bank().script(kBanners, Script::replyWith(Reply::json(
        R"({"status":"1","result":{"dataList":[{"FILE_ADDR":"a.jpg","ADVERT_TYPE":"01"},)"
        R"({"FILE_ADDR":"b.jpg","ADVERT_TYPE":"01"}]}})"), 1));
    menuReplyAgain();
    EXPECT_EQ(carousel()->numberOfItems(), 2);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 2);
    // With two adverts the index must stay at 0 or 1; one still counting to three would reach 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(tick().first, 2);

    scripted.bank().script(kBanners, Script::replyWith(Reply::json(R"({"status":"1","result":{"dataList":[]}})"), 1));
    menuReplyAgain();
    EXPECT_EQ(carousel()->numberOfItems(), 0);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 0);
    // The timer is gone and not just paused, so there is nothing to resume when the screen comes
    // back.
    EXPECT_EQ(homeScreen()->adCarouselViewTimer(), nullptr);
    // Not even when the screen shows again.
    showTab(*window, 1);
    showTab(*window, 0);
    EXPECT_EQ(homeScreen()->adCarouselViewTimer(), nullptr);
}

TEST_F(HomeBannersTest, TheStoredAdvertsShowAtLoadBeforeAnyReply)
{
    QVariantList stored;
    for (const QString& s : {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")})
        stored << s;
    // Stored before start(), because the home screen reads the list as it loads.
    kit::core::UserDefaults::standard().set(QMXBannerAdsModel::kDefaultsKey, stored);
    // The banner request gets no answer, so the two adverts can have come from nowhere but the
    // stored list.
    scripted.bank().script(kBanners, Script::hang());
    start();
    EXPECT_EQ(carousel()->numberOfItems(), 2);
    EXPECT_EQ(carousel()->pageControl()->numberOfPages(), 2);
    EXPECT_NE(homeScreen()->adCarouselViewTimer(), nullptr);
}

TEST_F(HomeBannersTest, AnArmedHomeShowsTheRunsFirstActivityOnceAndATapRipplesItOut)
{
    struct Case {
        bool armed;
        bool shown;
    };
    // Just the window is rebuilt between the rounds, and the models keep their contents. So the
    // second round also shows that an unarmed home does not use up the pop-up.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.armed);
        QMXFavoriteViewController::setActivityPopupArmed(c.armed);
        start();
        ASSERT_TRUE(scripted.settle());
        QMXActivityPopupView* popup = homeScreen()->activityPopup();
        EXPECT_EQ(popup != nullptr, c.shown);
        if (!popup) {
            window.reset();
            continue;
        }
        View* over = window->rootViewController()->view();
        // It lies on the root's view as the last child, so it covers the tabs and is the first to
        // get a touch.
        EXPECT_EQ(popup->superview(), over);
        EXPECT_EQ(over->subviews().back(), popup);
        EXPECT_TRUE(pictureAsked("activity_gift.jpg"));
        // A later reply with the activity again shows nothing more.
        menuReplyAgain();
        EXPECT_EQ(homeScreen()->activityPopup(), popup);
        kit::test::TouchDriver(*window).tap(QPointF(160, 540));
        // A little more than the fade, so that its end has run. The screen has let the pop-up go
        // by then, and the pointer must not be used again.
        advance(QMXActivityPopupView::kFadeSeconds + 0.1);
        EXPECT_EQ(homeScreen()->activityPopup(), nullptr);
        menuReplyAgain();
        EXPECT_EQ(homeScreen()->activityPopup(), nullptr);
        window.reset();
    }
}

}  // namespace
