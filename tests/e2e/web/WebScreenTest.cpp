// The web screen on real Chromium, offscreen, over the local bank's bridge
// page: the page's events read in both forms, callbacks arriving intact,
// the base commands, reading while covered, the load-failure alert and the
// serving rule.
#include "QMXLibrary/View/VYKDatePickerYMD.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuSheet.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseWebViewController.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BridgeTestPage.h"
#include "tools/testbank/server/TestBank.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using kit::ui::ScriptText;
using qmxtest::BridgePage;
using qmxtest::LocalBank;
using testbank::BridgeTestPage;

namespace {

const QString kPage = QString::fromLatin1(BridgeTestPage::pageService);
// The same page as kPage, but as the path under which the bank counts requests.
const std::string kPagePath = "/ent_bank/bridge/page.html";

// The bank screen's server addresses and two handlers that show what reached them.
class BridgeScreen : public QMXBaseWebViewController {
public:
    std::vector<QString> handled03;
    // While set, it replaces the address of each path the screen asks for. It is looked up at
    // every call, so a test can set or clear it between two loads.
    std::optional<QString> fixedAddress;
    QString getServerURL(const QString& path) override
    {
        return fixedAddress ? *fixedAddress : QMXShareUtil::getServerURL(path);
    }
    void initNavBar() override
    {
        QMXBaseWebViewController::initNavBar();
        setNavBarBg(kit::ui::Image::named(QStringLiteral("nav_bg.png")));
    }
    // Stores the argument without calling the base handler, so the list holds exactly the events
    // of code 03 that reached the screen, in order.
    void HandCode03(const QString& argument) override { handled03.push_back(argument); }
    // Answers with the three-value form.
    void HandCode20(const QString& argument) override
    {
        callPage(QStringLiteral("recordCallback"), {argument, QStringLiteral("two"), QStringLiteral("three")});
    }
    // Lets a test send values to the page without an event from the page first.
    void answer(const QStringList& values) { callPage(QStringLiteral("recordCallback"), values); }
};

class WebScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    WebScreenTest()
    {
        BridgeTestPage::install(LocalBank::shared());
        // A plain screen at the bottom of the stack, so that a web screen can be closed and one
        // screen remains.
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("首页"));
        nav_ = client_.showStack(std::move(root), qmxtest::E2eClient::Display::Host);
    }

    kit::test::RecordingAlertPresenter& shown() { return client_.alerts(); }
    static size_t pageGets() { return LocalBank::shared().getCount(kPagePath); }

    // Pushes a new screen and returns once its page can be used. The navigation controller owns
    // the screen, so the pointer holds just until the screen is popped.
    BridgeScreen* open()
    {
        auto screen = QMXViewController::create<BridgeScreen>();
        screen->setRequestURL(kPage);
        BridgeScreen* raw = screen.get();
        const size_t before = pageGets();
        nav_->pushViewController(std::move(screen), false);
        // A higher count means that the bank was asked, and pageReady that the page's script can
        // answer; the test needs both. EXPECT is used because a gtest ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(LocalBank::runUntil([&] { return pageGets() > before && pageReady(raw); }, 20)) << "no page";
        return raw;
    }
    // Evaluates directly in the page (the test's hand, not the bridge).
    QString eval(BridgeScreen* screen, const QString& script) { return BridgePage::eval(*screen->baseWebView(), script); }
    bool pageReady(BridgeScreen* screen) { return BridgePage::ready(*screen->baseWebView()); }
    // Puts an event into the page's queue, where the screen has to find it by its own reading.
    // With bare set, the page gives out the code alone and the argument needs a second read.
    void raise(BridgeScreen* screen, const QString& code, const QString& name, bool bare = false)
    {
        BridgePage::raise(*screen->baseWebView(), code, name, bare);
    }
    static std::vector<QJsonArray> callbackArgs() { return BridgePage::callbackArgs(); }
    static bool waitCallbacks(size_t n) { return BridgePage::waitCallbacks(n); }
    // Lets the page's own clock run a while: a positive event ms later.
    void pageWait(BridgeScreen* screen, int ms)
    {
        // The flag is cleared first, so that the true of an earlier wait cannot end this one.
        // Timing by the page's clock gives the screen a real chance to read before a test claims
        // that it did not.
        eval(screen, QStringLiteral("window.__waited = false; setTimeout(function(){ window.__waited = true; }, %1)").arg(ms));
        EXPECT_TRUE(LocalBank::runUntil([&] { return eval(screen, QStringLiteral("window.__waited")) == "true"; }, 15));
    }
    // The page counts the calls to its two read functions itself, so this shows how often it was
    // read, whoever did it. A call to webkitCallCounts does not add to them.
    QJsonObject counts(BridgeScreen* screen)
    {
        return QJsonDocument::fromJson(eval(screen, QStringLiteral("webkitCallCounts()")).toUtf8()).object();
    }

    qmxtest::E2eClient client_;
    QMXNavigationController* nav_ = nullptr;
};

TEST_F(WebScreenTest, EventsInBothFormsReachTheirHandlers)
{
    BridgeScreen* screen = open();
    raise(screen, QStringLiteral("03"), QStringLiteral("json form"));
    // The first event is handled before the second is raised, so the order in handled03 is
    // certain.
    ASSERT_TRUE(LocalBank::runUntil([&] { return !screen->handled03.empty(); }, 10));
    raise(screen, QStringLiteral("03"), QStringLiteral("bare form"), true);
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->handled03.size() >= 2; }, 10));
    EXPECT_EQ(screen->handled03[0], QStringLiteral("json form"));
    EXPECT_EQ(screen->handled03[1], QStringLiteral("bare form"));
    // Codes nobody handles pass, and the next event is still served.
    raise(screen, QStringLiteral("18"), QStringLiteral("ignored"));
    raise(screen, QStringLiteral("3"), QStringLiteral("ignored"));
    // The argument of code 01 is a script that the screen runs in the page. Its callback shows
    // that the two events before it were taken off the queue.
    raise(screen, QStringLiteral("01"), QStringLiteral("recordCallback('after')"));
    ASSERT_TRUE(waitCallbacks(1));
    EXPECT_EQ(callbackArgs()[0], QJsonArray{"after"});
    // Still two: "3" is not taken for "03", so codes are compared as text and not as numbers.
    EXPECT_EQ(screen->handled03.size(), 2u);
    const QJsonObject c = counts(screen);
    // Five events were raised and each needs a read of its code. More than five means that the
    // screen also read while nothing waited.
    EXPECT_GT(c.value("code").toInt(), 5);
    // Just the bare event needed the second read; the JSON form brings its argument along.
    EXPECT_EQ(c.value("event").toInt(), 1);
}

TEST_F(WebScreenTest, CallbackValuesArriveIntact)
{
    BridgeScreen* screen = open();
    const QStringList values{QStringLiteral("it's"), QStringLiteral("say \"hi\""), QStringLiteral("back\\slash"),
                             QStringLiteral("line\nfeed\rreturn"),
                             QStringLiteral("sep") + QChar(0x2028) + QStringLiteral("par") + QChar(0x2029),
                             QStringLiteral("');recordCallback('injected');//")};
    // Two ways to the same callback: here the screen calls the page directly, and the event with
    // code 20 goes from the page to the handler and back.
    screen->answer(values);
    raise(screen, QStringLiteral("20"), QStringLiteral("转账 ' \" \\"));
    ASSERT_TRUE(waitCallbacks(2));
    const auto args = callbackArgs();
    ASSERT_EQ(args.size(), 2u);
    QStringList got;
    for (const QJsonValue& v : args[0])
        got.append(v.toString());
    // The last value would show up as a second callback, or as a shorter list, if its quote ended
    // the string in the page.
    EXPECT_EQ(got, values);
    EXPECT_EQ(args[1], (QJsonArray{"转账 ' \" \\", "two", "three"}));
}

TEST_F(WebScreenTest, TheBaseCommandsAnswerThePage)
{
    BridgeScreen* screen = open();
    // 02: the bar from a value the page computes.
    eval(screen, QStringLiteral("window.bar = function(){ return JSON.stringify({title: '转账', "
                                "rightButton: {exist: 'true', name: '完成', func: \"recordCallback('right')\"}}); }"));
    // The argument is an expression, not the data itself: the screen has the page evaluate bar()
    // and reads the JSON it returns.
    raise(screen, QStringLiteral("02"), QStringLiteral("bar()"));
    // The button's script is stored when the page's answer arrives. Pressing before that would run
    // nothing.
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->navRightButtonFun() == "recordCallback('right')"; }, 10));
    screen->rightBarButtonPressed();
    ASSERT_TRUE(waitCallbacks(1));
    QImage shot;
    // Chromium paints on its own time, so the window is grabbed again until the pixel has the
    // page's background, red 232 and blue 255 within 7.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        shot = client_.host().grabWindow();
        const QColor c = shot.pixelColor(10, 300);
        return std::abs(c.red() - 0xE8) < 8 && std::abs(c.blue() - 0xFF) < 8;
    }, 20));
    EXPECT_TRUE(qmxtest::Screens::write(shot, "web-screen-bridge-page"));

    // 05: an alert whose OK runs a page script.
    eval(screen, QStringLiteral("window.alertRecord = function(){ return JSON.stringify({title: 'T', msg: 'M', "
                                "ok_func: \"recordCallback('ok')\"}); }"));
    raise(screen, QStringLiteral("05"), QStringLiteral("alertRecord()"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return shown().openCount() == 1; }, 10));
    // The first button is the OK button, whose script is ok_func.
    ASSERT_TRUE(shown().tap(0));
    ASSERT_TRUE(waitCallbacks(2));

    // 09: the picked day, quoted into every "@".
    eval(screen, QStringLiteral("window.picker = function(){ return JSON.stringify({text: '2026-12-26', "
                                "callback: 'recordCallback(@, @)'}); }"));
    raise(screen, QStringLiteral("09"), QStringLiteral("picker()"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->datePickerYMD() != nullptr; }, 10));
    // Submits the day the picker opened with, 2026-12-26. The callback has two "@", so the bank
    // gets that day twice.
    screen->datePickerYMD()->submitDate();
    ASSERT_TRUE(waitCallbacks(3));

    // 10: the menu entry's script.
    raise(screen, QStringLiteral("10"), QStringLiteral("[{\"name\":\"查询\",\"func\":\"recordCallback('menu')\"}]"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->activeMenuSheet() != nullptr; }, 10));
    screen->activeMenuSheet()->buttons()[0]->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(waitCallbacks(4));

    // Each step waited for its own callback before the next began, so the positions 0 to 3 follow
    // the order of the steps.
    const auto args = callbackArgs();
    EXPECT_EQ(args[0], QJsonArray{"right"});
    EXPECT_EQ(args[1], QJsonArray{"ok"});
    EXPECT_EQ(args[2], (QJsonArray{"2026-12-26", "2026-12-26"}));
    EXPECT_EQ(args[3], QJsonArray{"menu"});

    // 21: the screen closes and reading stops.
    raise(screen, QStringLiteral("21"), QString());
    // One screen left means that the web screen was popped, so the pointer to it must not be used
    // after this.
    ASSERT_TRUE(LocalBank::runUntil([&] { return nav_->viewControllers().size() == 1; }, 10));
}

TEST_F(WebScreenTest, ReadingStopsWhileCoveredAndResumesWithAReload)
{
    BridgeScreen* screen = open();
    nav_->pushViewController(QMXViewController::create<QMXBaseViewController>(), false);
    // Checked without turning the loop: reading has to stop as part of the push itself.
    ASSERT_FALSE(screen->isPolling());
    const QJsonObject atCover = counts(screen);
    // The covered page is still alive and queues the event; what has stopped is the screen asking
    // for it.
    raise(screen, QStringLiteral("01"), QStringLiteral("recordCallback('covered')"));
    pageWait(screen, 600);
    EXPECT_EQ(counts(screen).value("code"), atCover.value("code"));
    EXPECT_TRUE(BridgeTestPage::callbacks(LocalBank::shared()).empty());

    // Uncovered: the page loads again (its pending event gone with it) and is read again.
    const size_t gets = pageGets();
    nav_->popViewController(false);
    // Waits for the new page before raising the next event, because an event put into the old page
    // would vanish with it.
    ASSERT_TRUE(LocalBank::runUntil([&] { return pageGets() > gets && pageReady(screen); }, 20));
    raise(screen, QStringLiteral("01"), QStringLiteral("recordCallback('reloaded')"));
    ASSERT_TRUE(waitCallbacks(1));
    // The first callback is "reloaded", so the event raised while covered was not run later
    // either.
    EXPECT_EQ(callbackArgs()[0], QJsonArray{"reloaded"});
}

TEST_F(WebScreenTest, NeedReloadKeepsThePageAndItsPendingEvent)
{
    BridgeScreen* screen = open();
    nav_->pushViewController(QMXViewController::create<QMXBaseViewController>(), false);
    raise(screen, QStringLiteral("01"), QStringLiteral("recordCallback('kept')"));
    // Despite its name, true makes the return skip the reload, as the unchanged request count
    // below shows. It has to be set before the pop, since that is when it takes effect.
    screen->setNeedReload(true);
    const size_t gets = pageGets();
    nav_->popViewController(false);
    ASSERT_TRUE(waitCallbacks(1));
    EXPECT_EQ(callbackArgs()[0], QJsonArray{"kept"});
    EXPECT_EQ(pageGets(), gets);
    // The flag holds for one return and is then cleared, so the next uncovering reloads again
    // unless it is set anew.
    EXPECT_FALSE(screen->isNeedReload());
}

TEST_F(WebScreenTest, AFailedLoadGivesExactlyOneAlert)
{
    // Chromium tries a closed connection again: every try is closed.
    LocalBank::shared().script(BridgeTestPage::pageService, testbank::Script::close());
    // open() is no use here, since it waits for a page that gets ready.
    auto made = QMXViewController::create<BridgeScreen>();
    made->setRequestURL(kPage);
    BridgeScreen* screen = made.get();
    nav_->pushViewController(std::move(made), false);
    ASSERT_TRUE(LocalBank::runUntil([&] { return shown().shown().size() >= 1; }, 20));
    EXPECT_EQ(shown().shown()[0].alert.message, QStringLiteral("客户端页面加载失败\n请检查网络环境"));
    // The next load succeeds; still the one alert.
    LocalBank::shared().clearScripts();
    screen->loadRequest();
    ASSERT_TRUE(LocalBank::runUntil([&] { return pageReady(screen); }, 20));
    // Counted after a whole further load, which gives a second alert for the same failure time to
    // show up.
    EXPECT_EQ(shown().shown().size(), 1u);
}

TEST_F(WebScreenTest, APageMovingToAnotherOriginGivesOneAlertAndAMissingPageNone)
{
    // A page the bank does not have: its answer shows, nothing failed.
    auto made = QMXViewController::create<BridgeScreen>();
    // Set before the push, because the screen asks for its address when it is shown.
    made->fixedAddress = LocalBank::urlFor(QStringLiteral("bridge/missing.html"));
    BridgeScreen* screen = made.get();
    nav_->pushViewController(std::move(made), false);
    ASSERT_TRUE(LocalBank::runUntil([&] {
        // The text is the bank's own answer, so the page that came with status 404 is really
        // shown. isLoading keeps the test from judging a load that is still under way.
        return !screen->baseWebView()->isLoading() && eval(screen, QStringLiteral("document.body.textContent")) == "404 Not Found";
    }, 20));
    EXPECT_TRUE(shown().shown().empty());
    // The page moves itself to a host the bank's certificate does not name.
    auto& bank = LocalBank::shared();
    const QString elsewhere = QString::fromStdString(bank.baseUrl("localhost", bank.wrongNamePort()) + "/bridge/page.html");
    // The page starts this move itself, so the screen's own loadRequest is not involved. The
    // trailing 'moved' gives the script a plain value to answer with.
    eval(screen, QStringLiteral("location.href = %1; 'moved'").arg(ScriptText::quoted(elsewhere)));
    ASSERT_TRUE(LocalBank::runUntil([&] { return shown().shown().size() >= 1; }, 20));
    EXPECT_EQ(shown().shown()[0].alert.message, QStringLiteral("客户端页面加载失败\n请检查网络环境"));
    // The bank's page loads after it; still the one alert.
    screen->fixedAddress.reset();
    // With the fixed address cleared, the request goes through the usual server address again.
    // Both have to be set before loadRequest.
    screen->setRequestURL(kPage);
    screen->loadRequest();
    ASSERT_TRUE(LocalBank::runUntil([&] { return pageReady(screen); }, 20));
    EXPECT_EQ(shown().shown().size(), 1u);
}

TEST_F(WebScreenTest, APageOfAnotherOriginGetsNoAnswer)
{
    BridgeScreen* screen = open();
    const QUrl base(LocalBank::baseUrl());
    QUrl elsewhere = base;
    // Scheme, host and port stay the bank's and just the path changes, so the path alone must be
    // enough for the screen to refuse this page.
    elsewhere.setPath(QStringLiteral("/elsewhere/page.html"));
    screen->baseWebView()->loadHTMLString(QString::fromStdString(BridgeTestPage::html()), elsewhere);
    // The old page is ready too, so the address has to be checked as well. The new page has the
    // same script and could answer if it were asked.
    ASSERT_TRUE(LocalBank::runUntil([&] { return screen->baseWebView()->url() == elsewhere && pageReady(screen); }, 20));
    // Reads sent before the page changed may have reached it; none after.
    const QJsonObject atLoad = counts(screen);
    raise(screen, QStringLiteral("03"), QStringLiteral("not for you"));
    pageWait(screen, 600);
    EXPECT_EQ(counts(screen).value("code"), atLoad.value("code"));
    // The one event is still in the queue: nobody took it.
    EXPECT_EQ(eval(screen, QStringLiteral("String(webkitQueue.length)")), QStringLiteral("1"));
    EXPECT_TRUE(screen->handled03.empty());
    // Reading is held back for this page but not switched off, unlike on a covered screen.
    EXPECT_TRUE(screen->isPolling());
}

}  // namespace
