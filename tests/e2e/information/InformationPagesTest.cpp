// The more screen with its version check, the bank news lists and details,
// the tips and contact pages and the banner carousel, in a window against
// the local bank over TLS: every request crosses the loopback, every tap is
// a touch, every alert is the window's own.
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"

#include "QMXLibrary/Additions/UIScrollViewTZRPullToRefresh.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/View/QMXAdCarouselView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXContactViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXSafeTipsViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Contact/QMXWeiXinViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXBankInformationViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXInformationDetailViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/QMXQueryInformationViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QueryInformation/VYKQueryInfoListModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXMoreViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Setting/VYKCheckVersionModel.h"
#include "QMXMobileBank/Share/Model/QMXBannerAdsModel.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/RecordingUrlOpener.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"
#include "tools/testbank/server/InformationServices.h"

#include <gtest/gtest.h>


#include <functional>

using namespace kit::ui;
using qmxtest::LocalBank;
using testbank::InformationServices;
using testbank::Reply;
using testbank::Script;

namespace {

// The bank files requests under these keys: the first is used to script the reply of the version
// check, the second to look up the list requests that were received.
const std::string kVersion = "common/public.do?action=act043&appType=01";
const std::string kLists = "common/public.do?action=act045";

// Puts an empty base screen at the bottom of a navigation stack, on which each test pushes the
// page it examines. The helpers hand touches, alerts and waiting on to the shared client, while
// outgoing addresses end in a recording opener.
class InformationPagesTest : public ::testing::Test {
protected:
    qmxtest::E2eClient client;
    // Refers into `client` and must therefore stay declared after it, as members are initialised
    // in the order of declaration.
    Window& window = client.window();
    QMXNavigationController* nav = nullptr;
    kit::test::RecordingUrlOpener* opener = nullptr;

    InformationPagesTest()
    {
        client.showWaitViews();
        // The opener becomes the shared one before any screen exists, so no page can start a real
        // call or browser. Ownership passes to UrlOpener, and the plain pointer kept here is good
        // until the destructor replaces it.
        auto o = std::make_unique<kit::test::RecordingUrlOpener>(true);
        opener = o.get();
        kit::core::UrlOpener::setShared(std::move(o));
        nav = client.showStack(QMXViewController::create<QMXViewController>(), qmxtest::E2eClient::Display::Window);
    }
    // The shared models are reset and the shared opener is removed before the client closes its
    // window, so none of them carries over into the next test.
    ~InformationPagesTest() override
    {
        VYKCheckVersionModel::sharedModel().reset();
        QMXBannerAdsModel::sharedModel().reset();
        kit::core::UrlOpener::setShared(nullptr);
        client.close();
    }

    static testbank::TestBank& bank() { return LocalBank::shared(); }

    bool waitFor(const std::function<bool()>& pred, double seconds = 15) { return client.waitFor(pred, seconds); }
    // Gives the screen of type T once the stack shows it. The tests check the result against null
    // before they use it.
    template <class T>
    T* shown()
    {
        return client.shown<T>(*nav);
    }
    void tap(const View& v) { client.tap(v); }
    // Works on section 0 only. The layout pass comes first so that the row has a cell with a
    // current frame. The assertion leaves just this helper: a missing cell fails the test, but its
    // next line still runs.
    void tapRow(TableView& table, int row)
    {
        window.layoutIfNeededTree();
        TableViewCell* cell = table.cellForRow({0, row});
        ASSERT_NE(cell, nullptr) << row;
        tap(*cell);
    }
    AlertView* alert() { return client.alert(); }
    void answer(const QString& button) { client.answer(button); }
    // A missing root view counts as not ready rather than as clear, so the poll continues until
    // there is a root view that carries no wait view.
    bool noWaitView()
    {
        return waitFor([] { return WaittingView::rootView() && !WaittingView::rootView()->viewWithTag(WaittingView::kTag); });
    }
};

// Covers the check with no newer version and then each flag with the buttons it offers, looking at
// the alert, the stored flag and whether the download address was opened.
TEST_F(InformationPagesTest, TheVersionCheckOffersOrForcesAnUpdatePerFlag)
{
    nav->pushViewController(QMXViewController::create<QMXMoreViewController>(), true);
    QMXMoreViewController* more = shown<QMXMoreViewController>();
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(waitFor([&] { return more->tableViewOfMenu()->numberOfRows(0) == 3; }));
    // The rows can be there while a wait view still lies over the screen. It has to be gone before
    // the first tap.
    ASSERT_TRUE(noWaitView());
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-more-screen")));

    tapRow(*more->tableViewOfMenu(), 2);
    AlertView* upToDate = alert();
    ASSERT_NE(upToDate, nullptr);
    EXPECT_EQ(upToDate->request().message, QStringLiteral("当前版本已是最新版本"));
    answer(QStringLiteral("确定"));

    // Flag 2 is an offer, which may be declined without opening anything. Flag 3 leaves a single
    // button, and that one opens the download.
    const struct {
        const char* flag;
        const char* tap;
        bool opens;
    } cases[] = {{"2", "取消", false}, {"2", "确定", true}, {"3", "确定", true}};
    for (const auto& c : cases) {
        // The scripted reply has to be in place before the tap that sends the request. Without one
        // the bank answers as it did above, that the version is current.
        bank().script(kVersion, Script::replyWith(Reply::json(
                                    InformationServices::versionCheckReply("1", c.flag, "https://127.0.0.1/app/download"))));
        // Emptied for each case, or the address opened in the second case would be counted again
        // in the third.
        opener->opened.clear();
        tapRow(*more->tableViewOfMenu(), 2);
        AlertView* offer = alert();
        ASSERT_NE(offer, nullptr) << c.flag;
        EXPECT_EQ(offer->buttonTitles().size(), std::string(c.flag) == "2" ? 2 : 1);
        answer(QString::fromUtf8(c.tap));
        // The flag is stored whichever button is pressed: the declined offer leaves 2 behind just
        // as the accepted one does.
        EXPECT_EQ(kit::core::UserDefaults::standard().integer("VersionUpdateFlag"), std::stoi(c.flag));
        EXPECT_EQ(opener->opened.size(), c.opens ? 1 : 0) << c.flag << c.tap;
    }
}

// Walks one list through its first page, its second page, a refresh and a detail, then opens a
// list that has no entries.
TEST_F(InformationPagesTest, TheNewsListsPageWithPullAndLoadMoreAndOpenDetails)
{
    nav->pushViewController(QMXViewController::create<QMXBankInformationViewController>(), true);
    QMXBankInformationViewController* menu = shown<QMXBankInformationViewController>();
    ASSERT_NE(menu, nullptr);
    tapRow(*menu->tableView(), 0);
    QMXQueryInformationViewController* list = shown<QMXQueryInformationViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 10; }));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-bank-news-list")));
    list->loadMoreData();
    // The first page brings 10 rows and the second the last 2, so 12 shows that they were
    // appended. The request recorded last must have asked for page 2.
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 12; }));
    EXPECT_TRUE(list->requestOfLists()->hasNomore());
    EXPECT_EQ(bank().requestsFor(kLists).back().param("pageNum"), "2");
    list->refreshData();
    // A refresh has to replace the rows: 10 again, where appending would give 22. Waiting for the
    // request to end as well keeps the reply from arriving under the tap that follows.
    ASSERT_TRUE(waitFor([&] { return list->rowCount() == 10 && !list->requestOfLists()->requestOfInformation()->isLoading(); }));

    tapRow(*list->tableView(), 0);
    QMXInformationDetailViewController* detail = shown<QMXInformationDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->lbTitle()->text(), QStringLiteral("优惠快讯第1条"));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-bank-news-detail")));
    nav->popViewController(true);
    ASSERT_NE(shown<QMXQueryInformationViewController>(), nullptr);
    nav->popViewController(true);
    ASSERT_NE(shown<QMXBankInformationViewController>(), nullptr);

    // The financial products have no messages: the list says so and leaves.
    tapRow(*menu->tableView(), 2);
    ASSERT_NE(shown<QMXQueryInformationViewController>(), nullptr);
    AlertView* none = alert();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->request().message, QStringLiteral("无相关数据"));
    answer(QStringLiteral("确定"));
    // The test pops nothing here. After the alert is answered, the empty list has to take itself
    // off the stack.
    EXPECT_NE(shown<QMXBankInformationViewController>(), nullptr);
}

// Visits the pages one after another on the same stack, so the opener's record grows from the
// contact page to the next.
TEST_F(InformationPagesTest, TipsContactAndWeChatBehaveAsTheirPagesSay)
{
    nav->pushViewController(QMXViewController::create<QMXSafeTipsViewController>(), true);
    QMXSafeTipsViewController* tips = shown<QMXSafeTipsViewController>();
    ASSERT_NE(tips, nullptr);
    // The text view does not exist until the tips have arrived, so its presence is what the test
    // waits for.
    ASSERT_TRUE(waitFor([&] { return tips->textView() != nullptr; }));
    EXPECT_EQ(tips->textView()->text(), QString::fromUtf8(InformationServices::safetyTipsText()));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-safety-tips")));
    nav->popViewController(true);
    // The next push must not begin while the pop is still animating.
    ASSERT_TRUE(waitFor([&] { return !nav->isTransitioning(); }));

    nav->pushViewController(QMXViewController::create<QMXContactViewController>(), true);
    QMXContactViewController* contact = shown<QMXContactViewController>();
    ASSERT_NE(contact, nullptr);
    tapRow(*contact->tableView(), 0);
    answer(QStringLiteral("确定"));
    // The whole record is compared, so the call is the only address opened so far. The later check
    // reads just the last entry, because this one is still in the list.
    EXPECT_EQ(opener->opened, QStringList{"tel://" + QMXContactViewController::hotline()});
    tapRow(*contact->tableView(), 2);
    QMXWeiXinViewController* wechat = shown<QMXWeiXinViewController>();
    ASSERT_NE(wechat, nullptr);
    tap(*wechat->openButton());
    EXPECT_EQ(opener->opened.back(), QStringLiteral("weixin:"));
}

TEST_F(InformationPagesTest, BannersRotateWithDots)
{
    auto* root = window.rootViewController()->view();
    // The root view owns the carousel, and the pointer stays valid while that view lives.
    QMXAdCarouselView* carousel = root->add(std::make_unique<QMXAdCarouselView>(QRectF(0, 64, 320, 150)));
    // The listener is in place before the banners are requested, so the reply cannot arrive
    // unheard. It captures the bare pointer, so the carousel has to outlive any reply.
    QMXBannerAdsModel::sharedModel().setListener(
        [carousel](const QStringList& banners, const QVariantList&) { carousel->setBanners(banners); });
    QMXBannerAdsModel::sharedModel().initBannerAds();
    ASSERT_TRUE(waitFor([&] { return carousel->numberOfItems() == 3; }));
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    // Two ticks of the real timer: the carousel has moved on.
    ASSERT_TRUE(waitFor([&] { return carousel->pageControl()->currentPage() == 1 && carousel->currentItemIndex() == 1; },
                        15));
    EXPECT_TRUE(qmxtest::Screens::write(window, QStringLiteral("e2e-home-banners")));
}

}  // namespace
