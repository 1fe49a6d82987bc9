// The home screen's adverts: the carousel's 5 s timer and dots on the manual
// clock, the advert list from the test bank and what a bad reply leaves, and
// the share texts in their own part of the user defaults.
#include "tests/QMXMobileBank/QMXMobileBank/ViewController/FinanceUtil/FinanceScreenTest.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/Share/Model/QMXBannerAdsModel.h"
#include "QMXMobileBank/Share/Model/QMXShareTextModel.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "tools/testbank/server/InformationServices.h"

using namespace kit::ui;
using testbank::InformationServices;
using testbank::Reply;
using testbank::Script;

namespace {

// Runs the banner carousel by itself and the two models that fetch adverts and share texts from a
// scripted bank. A model call sends the request, settle() lets the reply come in, and the result
// is then read back from the user defaults; the banner model also tells its listener, which
// appends to heard. The carousel gets its list straight from setBanners() and is moved by the
// clock. Both models are shared objects that outlive a test, so the constructor starts with fresh
// defaults and the destructor resets the models.
class HomeAdvertsTest : public FinanceScreenTest {
protected:
    // Borrowed: the root view owns the carousel once add() has taken it.
    QMXAdCarouselView* carousel = nullptr;
    // One entry per listener call, so its size tells how often the model reported banners.
    std::vector<QStringList> heard;

    HomeAdvertsTest()
    {
        kit::core::UserDefaults::resetStandard();
        auto view = std::make_unique<QMXAdCarouselView>(QRectF(0, 64, 320, 150));
        carousel = window.rootViewController()->view()->add(std::move(view));
        // The listener captures this fixture while the model is shared, so it must not be called
        // after the fixture is gone.
        QMXBannerAdsModel::sharedModel().setListener(
            [this](const QStringList& banners, const QVariantList&) { heard.push_back(banners); });
    }
    ~HomeAdvertsTest() override
    {
        QMXBannerAdsModel::sharedModel().reset();
        QMXShareTextModel::sharedModel().reset();
    }
    // Shows the list and lets a second pass, so that each tick() below
    // samples one second after a tick, its scroll done.
    void show(const QStringList& banners)
    {
        carousel->setBanners(banners);
        advance(1);
    }
    // The item and the dot after the next tick and its scroll.
    std::pair<int, int> tick()
    {
        advance(QMXAdCarouselView::kInterval);
        return {carousel->currentItemIndex(), carousel->pageControl()->currentPage()};
    }
    static QStringList stored() { return QMXBannerAdsModel::banners(); }
};

TEST_F(HomeAdvertsTest, TheTimerShowsEachAdvertInTurnEveryFiveSeconds)
{
    show({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_TRUE(carousel->isTimerRunning());
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    // Ten points above the carousel's bottom when its top is at 64.
    EXPECT_EQ(carousel->pageControl()->frame(), QRectF(0, 140, 320, 10));
    EXPECT_EQ(carousel->itemView(1)->tag(), QMXAdCarouselView::kItemTag);
    // Nothing moves before the first five seconds are up.
    advance(3.9);
    // show() has used one second, so this is 4.9 s after the list was set. The tick() calls that
    // follow sample at 9.9 s, 14.9 s and so on, when one more tick has passed each time.
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    // scrollIndex() is the item the next tick will show, not the one on screen. It starts at 0,
    // which is why the first tick seems to do nothing.
    EXPECT_EQ(carousel->scrollIndex(), 0);
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back(tick());
    // The first tick shows item 0 (already there), then 1, 2, and round again.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {0, 0}, {1, 1}}));
    qmxtest::Screens::write(*window.rootViewController()->view(), "home-banner-carousel");
}

TEST_F(HomeAdvertsTest, AfterASwipeTheNextTickStaysOnTheAdvertLeft)
{
    show({"a.jpg", "b.jpg", "c.jpg"});
    tick();
    // The user swipes to the third advert.
    carousel->scrollToItemAtIndex(2, false);
    // The scroll above moves the items without a touch, so the end of the drag is reported by
    // hand. That report is what brings scrollIndex() and the dot to the advert the user left.
    carousel->scrollViewDidEndDragging(*carousel->scrollView(), false);
    EXPECT_EQ(carousel->scrollIndex(), 2);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 2);
    EXPECT_EQ(tick(), std::make_pair(2, 2));
    EXPECT_EQ(tick(), std::make_pair(0, 0));
}

TEST_F(HomeAdvertsTest, AnEmptyListNeverTicksAndAShorterListIsFollowed)
{
    carousel->setBanners({});
    EXPECT_FALSE(carousel->isTimerRunning());
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 0);
    // Starting by hand must be refused as well while there is nothing to show.
    carousel->startTimer();
    EXPECT_FALSE(carousel->isTimerRunning());
    // Called directly, without the timer, it must still cope with a list of no items and leave the
    // index at 0.
    carousel->antoRefreBanners();
    EXPECT_EQ(carousel->scrollIndex(), 0);

    show({"a.jpg", "b.jpg", "c.jpg"});
    tick();
    tick();
    tick();
    // Three ticks have shown items 0, 1 and 2, so the carousel rests on the third advert when the
    // list shrinks to two. An index kept from the old list would point past the end.
    carousel->setBanners({"a.jpg", "b.jpg"});
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 2);
    EXPECT_EQ(carousel->itemView(2), nullptr);
    std::vector<int> items;
    // Three ticks are enough to go past the end of a two-item list once. The check is on the
    // range, not on which item comes first.
    for (int i = 0; i < 3; ++i)
        items.push_back(tick().first);
    for (int item : items)
        EXPECT_LT(item, 2);
    // Paused while covered, resumed after.
    carousel->stopTimer();
    const int before = carousel->currentItemIndex();
    // Twenty seconds would be four ticks if the timer were still running.
    advance(20);
    EXPECT_EQ(carousel->currentItemIndex(), before);
    carousel->startTimer();
    EXPECT_TRUE(carousel->isTimerRunning());
}

TEST_F(HomeAdvertsTest, PicturesAreAskedForByNameWithAnEscapedQueryAndCachedUnderTheirDigest)
{
    // The space becomes %20 and the ampersand %26. Left as it is, the ampersand would end imgName
    // and start another parameter.
    EXPECT_EQ(QMXAdCarouselView::imageAddress("a b&c.jpg"),
              qmxtest::ScriptedBank::urlFor("common/Image.do?imgName=a%20b%26c.jpg"));
    EXPECT_EQ(QMXAdCarouselView::cacheName("a.jpg").size(), 32);
    // Comparing the name with its own upper-case form checks the letter case without writing the
    // digest down here.
    EXPECT_EQ(QMXAdCarouselView::cacheName("a.jpg"), QMXAdCarouselView::cacheName("a.jpg").toUpper());
}

TEST_F(HomeAdvertsTest, TheBannerReplyStoresTheBannersAndKeepsTheActivityAdvert)
{
    QMXBannerAdsModel& model = QMXBannerAdsModel::sharedModel();
    model.initBannerAds();
    settle();
    const auto seen = bank().requestsFor(QMXBannerAdsModel::kService);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[0].header("Content-Type").rfind("application/json", 0), 0u);
    const QStringList banners{"banner_spring.jpg", "banner_card.jpg", "banner_mobile.jpg"};
    EXPECT_EQ(stored(), banners);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], banners);
    // Banners and activities come from the same reply, and the activity is kept in the model,
    // apart from the stored banner names.
    ASSERT_EQ(model.activities().size(), 1);
    EXPECT_EQ(model.activities()[0].toMap().value("FILE_ADDR").toString(), QStringLiteral("activity_gift.jpg"));

    // A list without banners stores an empty one.
    bank().script(QMXBannerAdsModel::kService,
                  Script::replyWith(Reply::json(R"({"status":"1","result":{"dataList":[{"FILE_ADDR":"x","ADVERT_TYPE":"02"},)"
                                                R"({"FILE_ADDR":7,"ADVERT_TYPE":"01"}]}})")));
    model.initBannerAds();
    settle();
    // The 02 entry is not a banner, and the 01 entry has a number where the file name should be a
    // string, so no name is left. The reply itself is good, so it replaces the three banners
    // stored before.
    EXPECT_EQ(stored(), QStringList());
    // Tells an empty list that was written from a key that was never set.
    EXPECT_TRUE(kit::core::UserDefaults::standard().contains("bannerAds"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(HomeAdvertsTest, ABadBannerReplyKeepsTheLastGoodBanners)
{
    QMXBannerAdsModel& model = QMXBannerAdsModel::sharedModel();
    model.initBannerAds();
    settle();
    const QStringList good = stored();
    ASSERT_EQ(good.size(), 3);
    // Forgets the report of the good reply, so that the last check covers the bad ones alone.
    heard.clear();
    // The status has to be the string "1": the number 1 is turned down just like "0". A reply that
    // arrives but can't be used is dropped without a word, while a broken connection raises one
    // alert.
    const struct {
        const char* name;
        Script script;
        bool alert;
    } cases[] = {
        {"plain text", Script::replyWith(Reply::text("系统繁忙")), false},
        {"JSON array", Script::replyWith(Reply::json("[1,2]")), false},
        {"status 0", Script::replyWith(Reply::json(R"({"status":"0","result":{"dataList":[]}})")), false},
        {"status as number", Script::replyWith(Reply::json(R"({"status":1,"result":{"dataList":[]}})")), false},
        {"connection closed", Script::close(), true},
    };
    for (const auto& c : cases) {
        recording->alerts().clear();
        bank().script(QMXBannerAdsModel::kService, c.script);
        model.initBannerAds();
        settle();
        EXPECT_EQ(stored(), good) << c.name;
        EXPECT_EQ(messages().size(), c.alert ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(heard.empty());
}

TEST_F(HomeAdvertsTest, ShareTextsKeepThreeTemplatesInTheirOwnKeys)
{
    auto& defaults = kit::core::UserDefaults::standard();
    // A marker under the banner model's own key, to show later that no share text can overwrite
    // it.
    defaults.set("bannerAds", QVariantList{"keep.jpg"});
    QMXShareTextModel& model = QMXShareTextModel::sharedModel();
    model.getShareText();
    settle();
    EXPECT_EQ(QMXShareTextModel::shareText("T001"), QStringLiteral("推荐您使用手机银行（模板1）"));
    EXPECT_EQ(QMXShareTextModel::shareText("T003"), QStringLiteral("推荐您使用手机银行（模板3）"));
    // The template's id is not used as a defaults key as it stands.
    EXPECT_FALSE(defaults.contains("T001"));

    QString five = R"({"result":{"dataList":[)";
    // Builds the list entry by entry, with a comma before all but the first. For i = 2 it adds
    // ,{"TMPL_ID":"F2","TMPL_CONTENT":"第2个"}, the number filling both %2 places.
    for (int i = 1; i <= 5; ++i)
        five += QString(R"(%1{"TMPL_ID":"F%2","TMPL_CONTENT":"第%2个"})").arg(i > 1 ? "," : "").arg(i);
    five += "]}}";
    bank().script(QMXShareTextModel::kService, Script::replyWith(Reply::json(five.toStdString()), 1));
    model.getShareText();
    settle();
    EXPECT_EQ(QMXShareTextModel::shareText("F3"), QStringLiteral("第3个"));
    // Five templates came in and the fourth is not stored: the model stops after three.
    EXPECT_EQ(QMXShareTextModel::shareText("F4"), QString());

    // A template named like another default lands in its own key.
    bank().script(QMXShareTextModel::kService,
                  Script::replyWith(Reply::json(R"({"result":{"dataList":[{"TMPL_ID":"bannerAds","TMPL_CONTENT":"x"},)"
                                                R"({"TMPL_ID":5,"TMPL_CONTENT":"y"},{"TMPL_ID":"T001","TMPL_CONTENT":[]}]}})"),
                                    1));
    model.getShareText();
    settle();
    EXPECT_EQ(QMXBannerAdsModel::banners(), QStringList{"keep.jpg"});
    EXPECT_EQ(QMXShareTextModel::shareText("bannerAds"), QStringLiteral("x"));
    // An entry whose content is not a string is skipped, so T001 still has the text from the first
    // reply.
    EXPECT_EQ(QMXShareTextModel::shareText("T001"), QStringLiteral("推荐您使用手机银行（模板1）"));

    // An object without the list, a bare array and text that is not JSON each leave the earlier
    // templates alone and raise no alert.
    for (const char* reply : {R"({"result":{}})", "[]", "纯文本"}) {
        bank().script(QMXShareTextModel::kService, Script::replyWith(Reply::json(reply), 1));
        model.getShareText();
        settle();
        EXPECT_EQ(QMXShareTextModel::shareText("T002"), QStringLiteral("推荐您使用手机银行（模板2）")) << reply;
    }
    EXPECT_TRUE(messages().isEmpty());
    bank().script(QMXShareTextModel::kService, Script::close(1));
    model.getShareText();
    settle();
    EXPECT_EQ(messages().size(), 1);
}

}  // namespace
