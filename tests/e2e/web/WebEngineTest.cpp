/*
 * Drives a WebView on real Chromium in a host window and checks it against pages served by the
 * local test bank. The fixture installs the bridge page at the bank, puts the view into a window
 * and records the load events it reports. Loads, script answers and page callbacks arrive through
 * the event loop, so the tests start something, turn the loop with runUntil until a count or an
 * answer changes, and then compare. What a page did is read back by a script or from the callbacks
 * the bank received. Chromium has to be installed before the fixture builds its view, which the
 * suite set-up sees to.
 */
#include "kit/host/ChromiumEngine.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/Button.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/e2e/web/BridgePage.h"
#include "tests/support/E2eClient.h"
#include "tests/support/Screens.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BridgeTestPage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

using kit::ui::WebView;
using kit::ui::WebViewNavigationType;
using qmxtest::LocalBank;
using testbank::BridgeTestPage;

namespace {

const QColor kPageColor(0xE8, 0xF0, 0xFF);  // the bridge page's background
// Far from the page's background, so near() cannot take one for the other: green is 48 here and
// 240 there.
const QColor kBanner(0xD9, 0x30, 0x25);

// Everything the web view told its delegate, in order.
class RecordingDelegate : public kit::ui::WebViewDelegate {
public:
    // Entries are "should <path>", "start", "finish" and "fail <error>". The path leaves out host
    // and query, so two addresses that differ just in their query log the same text.
    std::vector<std::string> events;
    std::vector<WebViewNavigationType> navigations;
    // Both counters just go up. A test waits for a value above the one it saw before, or for an
    // exact total when it knows how many loads it began.
    int finished = 0;
    int failed = 0;
    bool webViewShouldStartLoad(WebView&, const QUrl& url, WebViewNavigationType type) override
    {
        events.push_back("should " + url.path().toStdString());
        navigations.push_back(type);
        // The delegate lets each load go ahead, so a load refused in these tests was refused below
        // it, by the engine.
        return true;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override
    {
        events.push_back("finish");
        ++finished;
    }
    void webViewDidFailLoad(WebView&, const QString& error) override
    {
        events.push_back("fail " + error.toStdString());
        ++failed;
    }
};

bool near(const QColor& a, const QColor& b)
{
    // Each channel may differ by up to 7. For the page's red of 232 that accepts 225 to 239, which
    // leaves room for small rendering differences.
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

class WebEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qmxtest::E2eClient::installChromium(); }
    static void TearDownTestSuite() { qmxtest::E2eClient::removeChromium(); }

    WebEngineTest()
    {
        // The bank is shared by the whole program, while the tests compare its request counts with
        // fixed numbers such as 1, so each test has to begin with those counts at zero.
        BridgeTestPage::install(LocalBank::shared());
        auto root = std::make_unique<kit::ui::ViewController>();
        auto web = std::make_unique<WebView>(QRectF(0, 64, 320, 504));
        web->setDelegate(&delegate_);
        // The root view owns the web view and web_ just borrows it. The root is handed to the
        // client in the next step, so the pointer has to be taken here.
        web_ = root->view()->add(std::move(web));
        client_.show(std::move(root), qmxtest::E2eClient::Display::Host);
    }

    static QUrl pageUrl() { return QUrl(LocalBank::urlFor(BridgeTestPage::pageService)); }

    void loadPage(const QUrl& url = pageUrl())
    {
        // Taken before the request, so that the finish of an earlier load does not count for this
        // one. If the wait times out, the ASSERT leaves this helper alone and the calling test
        // runs on with the failure recorded.
        const int before = delegate_.finished;
        web_->loadRequest(url);
        ASSERT_TRUE(LocalBank::runUntil([&] { return delegate_.finished > before; }, 20)) << "page did not load";
    }

    // Evaluates and turns the loop until the answer comes.
    QString eval(const QString& script) { return qmxtest::BridgePage::eval(*web_, script); }

    static std::vector<QJsonArray> callbackArgs() { return qmxtest::BridgePage::callbackArgs(); }

    // Declared before client_, so it is destroyed after it: the web view holds this object's
    // address, and the client must be gone first.
    RecordingDelegate delegate_;
    qmxtest::E2eClient client_;
    WebView* web_ = nullptr;
};

TEST_F(WebEngineTest, LoadsTheBankPageOverTlsAndReportsTheLoad)
{
    loadPage();
    EXPECT_EQ(delegate_.failed, 0);
    // At least three, not exactly: the test fixes the first two events and the last one and leaves
    // room for others between them.
    ASSERT_GE(delegate_.events.size(), 3u);
    EXPECT_EQ(delegate_.events[0], "should /ent_bank/bridge/page.html");
    EXPECT_EQ(delegate_.events[1], "start");
    EXPECT_EQ(delegate_.events.back(), "finish");
    EXPECT_EQ(delegate_.navigations[0], WebViewNavigationType::Other);
    EXPECT_EQ(LocalBank::shared().getCount("/ent_bank/bridge/page.html"), 1u);
    EXPECT_EQ(web_->url(), pageUrl());

    web_->reload();
    // The first load made the count 1, so 2 means that the reload has finished.
    ASSERT_TRUE(LocalBank::runUntil([&] { return delegate_.finished == 2; }, 20));
    EXPECT_EQ(delegate_.navigations.back(), WebViewNavigationType::Reload);
    EXPECT_EQ(LocalBank::shared().getCount("/ent_bank/bridge/page.html"), 2u);
    EXPECT_EQ(delegate_.failed, 0);
}

TEST_F(WebEngineTest, HtmlTextLoadsUnderItsBaseAddress)
{
    // The text comes with the call, yet the delegate is still asked, and the path it is asked
    // about is that of the base address.
    const QUrl base(LocalBank::urlFor("bridge/"));
    web_->loadHTMLString("<p>x</p>", base);
    ASSERT_TRUE(LocalBank::runUntil([&] { return delegate_.finished == 1; }, 20));
    EXPECT_EQ(delegate_.events.front(), "should /ent_bank/bridge/");
    EXPECT_EQ(eval("document.body.textContent"), "x");
    EXPECT_EQ(delegate_.failed, 0);
}

TEST_F(WebEngineTest, ScriptResultsAreThePagesTextsInTheOrderAsked)
{
    loadPage();
    struct Case {
        QString script;
        QString result;
    };
    // A result is the value turned into text, so null gives "null" and an array joins with commas.
    // Undefined, a thrown error and a syntax error all give the empty text, and a caller cannot
    // tell them apart. The doubled backslash hands the escape to JavaScript, which turns it into
    // the real separator character.
    const Case cases[] = {
        {"1 + 1", "2"},
        {"undefined", ""},
        {"throw new Error('x')", ""},
        {"null", "null"},
        {"({a: 1})", "[object Object]"},
        {"[1, 'b']", "1,b"},
        {"'中文 \\u2028'", QString::fromUtf16(u"中文 \u2028")},
        {"var kept = 7", ""},
        {"kept * 2", "14"},                           // the script ran at global scope
        {"({toString() { throw 1; }})", ""},         // the text itself throws
        {"syntax error here(", ""},
    };
    std::vector<QString> results;
    // All scripts are sent before the loop turns again, so this also checks that the answers come
    // back in the order of the questions. The kept * 2 case needs that order: it reads the 7 set
    // by the script before it.
    for (const Case& c : cases)
        web_->evaluateScript(c.script, [&](const QString& r) { results.push_back(r); });
    ASSERT_TRUE(LocalBank::runUntil([&] { return results.size() == std::size(cases); }, 10));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(results[i], cases[i].result) << cases[i].script.toStdString();
}

TEST_F(WebEngineTest, ThePageHandsOutItsEventsInBothForms)
{
    loadPage();
    // "0" is what the page answers when no event waits.
    EXPECT_EQ(eval("getWebkitEventCode()"), "0");
    eval("raiseWebkitEvent('03', '{\"a\":1}', false)");
    const QJsonObject json = QJsonDocument::fromJson(eval("getWebkitEventCode()").toUtf8()).object();
    EXPECT_EQ(json.value("code").toString(), "03");
    EXPECT_EQ(json.value("name").toString(), "{\"a\":1}");
    // In the JSON form one read returns code and argument together and takes the event off the
    // queue, so the next read finds nothing.
    EXPECT_EQ(eval("getWebkitEventCode()"), "0");

    eval("raiseWebkitEvent('05', 'arg', true)");
    // The bare code stays until its argument is read.
    EXPECT_EQ(eval("getWebkitEventCode()"), "05");
    EXPECT_EQ(eval("getWebkitEventCode()"), "05");
    EXPECT_EQ(eval("getWebkitEvent()"), "arg");
    EXPECT_EQ(eval("getWebkitEventCode()"), "0");
    const QJsonObject counts = QJsonDocument::fromJson(eval("webkitCallCounts()").toUtf8()).object();
    // Six reads of the code were made above: "0", the JSON event, "0", then "05" twice and "0"
    // again. The argument was read once, for the bare event.
    EXPECT_EQ(counts.value("code").toInt(), 6);
    EXPECT_EQ(counts.value("event").toInt(), 1);
}

TEST_F(WebEngineTest, CallbackTextsReachTheBankIntact)
{
    loadPage();
    // Each text would break a script that merely put it between quotes: quotes and line ends, the
    // two Unicode separators, a text that closes the call and starts another, a lone backslash
    // that would swallow the closing quote, and the empty text.
    const QString texts[] = {
        QString::fromUtf16(u"it's \"quoted\" \\ back\nline\rreturn\u2028ls\u2029ps 中文"),
        "');recordCallback('injected",
        "\\",
        "",
    };
    // The answer "posted" comes from the page and does not show that the bank has the callback
    // yet, hence the separate wait below.
    for (const QString& t : texts)
        EXPECT_EQ(eval("recordCallback(" + kit::ui::ScriptText::quoted(t) + ", '2')"), "posted");
    ASSERT_TRUE(LocalBank::runUntil([&] { return BridgeTestPage::callbacks(LocalBank::shared()).size() == std::size(texts); }, 10));
    // Each callback is posted on a request of its own, so they may reach the
    // bank in any order: compare them as sets.
    const auto args = callbackArgs();
    QStringList got, sent;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // ASSERT rather than EXPECT, because the next lines index both values.
        ASSERT_EQ(args[i].size(), 2) << i;
        got << args[i][0].toString();
        sent << texts[i];
        EXPECT_EQ(args[i][1].toString(), "2");
    }
    got.sort();
    sent.sort();
    EXPECT_EQ(got, sent);
}

TEST_F(WebEngineTest, ScriptsSentBeforeThePageClosesStillRunInIt)
{
    loadPage();
    // The view is destroyed before the loop turns, so no answer may be delivered. The callback at
    // the bank is the one sign that the script ran.
    web_->evaluateScript("recordCallback('last words')", [](const QString&) { ADD_FAILURE() << "the page is gone"; });
    std::unique_ptr<kit::ui::View> closed = web_->removeFromSuperview();
    // removeFromSuperview hands the ownership over; letting go of it here destroys the view and
    // its page. web_ would dangle from then on, so it is cleared.
    closed.reset();
    web_ = nullptr;
    ASSERT_TRUE(LocalBank::runUntil([] { return !BridgeTestPage::callbacks(LocalBank::shared()).empty(); }, 10));
    EXPECT_EQ(callbackArgs().front()[0].toString(), "last words");
}

TEST_F(WebEngineTest, PagesOfOtherHostsOrUntrustedCertificatesAreRefused)
{
    auto& bank = LocalBank::shared();
    const std::string path = "/ent_bank/bridge/page.html";
    const QUrl refused[] = {
        QUrl(QString::fromStdString(bank.baseUrl("127.0.0.1", bank.untrustedPort()) + "/bridge/page.html")),
        QUrl(QString::fromStdString(bank.baseUrl("127.0.0.1", bank.wrongNamePort()) + "/bridge/page.html")),
        QUrl(QString::fromStdString(bank.baseUrl("127.0.0.1", bank.expiredPort()) + "/bridge/page.html")),
        QUrl(QString::fromStdString(bank.baseUrl("localhost", bank.port()) + "/bridge/page.html")),
    };
    int failures = 0;
    for (const QUrl& url : refused) {
        web_->loadRequest(url);
        // Waits for more failures than were seen before this address, so an earlier refusal cannot
        // pass for this one.
        ASSERT_TRUE(LocalBank::runUntil([&] { return delegate_.failed > failures; }, 20)) << url.toString().toStdString();
        failures = delegate_.failed;
        EXPECT_EQ(delegate_.finished, 0) << url.toString().toStdString();
    }
    // Zero means that the requests were stopped before the page was asked for, not just that their
    // answers were thrown away.
    EXPECT_EQ(bank.getCount(path), 0u);
    // The bank's own host and certificate still load.
    loadPage();
    EXPECT_EQ(bank.getCount(path), 1u);
}

TEST_F(WebEngineTest, StoppedAndSupersededLoadsAreNoFailures)
{
    auto& bank = LocalBank::shared();
    const std::string path = "/ent_bank/bridge/page.html";
    bank.script(BridgeTestPage::pageService, testbank::Script::delay(3, 1));
    web_->loadRequest(pageUrl());
    // The load is stopped once the bank has the request but holds back the answer. Stopping
    // earlier could end a load that had not asked for anything.
    ASSERT_TRUE(LocalBank::runUntil([&] { return bank.getCount(path) == 1; }, 10));
    web_->stopLoading();
    loadPage();
    EXPECT_EQ(delegate_.failed, 0);
    // The stopped load counts neither as failed nor as finished; the one finish belongs to the
    // load after it.
    EXPECT_EQ(delegate_.finished, 1);

    bank.script(BridgeTestPage::pageService, testbank::Script::delay(3, 1));
    // The query gives the slow load an address of its own, so the last check can tell which of the
    // two loads the view ended up with. The bank counts by path, so this is request 3 after the
    // stopped one and the plain one.
    web_->loadRequest(QUrl(pageUrl().toString() + "?slow=1"));
    ASSERT_TRUE(LocalBank::runUntil([&] { return bank.getCount(path) == 3; }, 10));
    // The newer load takes over from the slow one.
    loadPage();
    EXPECT_EQ(delegate_.failed, 0);
    EXPECT_EQ(delegate_.finished, 2);
    EXPECT_EQ(web_->url(), pageUrl());
}

// A server's error status is a page the server answered, not a failed load:
// the page shows what the server sent (or the engine's own text for none).
TEST_F(WebEngineTest, APageAnsweredWithAnErrorStatusLoadsAndIsNoFailure)
{
    struct Row {
        int status;
        std::string body;
    };
    const Row rows[] = {{404, "<p>gone</p>"}, {404, ""}, {500, "<p>broken</p>"}, {503, ""}};
    for (const Row& row : rows) {
        LocalBank::shared().script(BridgeTestPage::pageService,
                                   testbank::Script::replyWith(testbank::Reply::text(row.body, row.status), 1));
        loadPage();
        EXPECT_EQ(delegate_.failed, 0) << row.status;
        // With an empty body the engine shows a text of its own, which the test does not pin down.
        // For those rows it checks just that the load finished without a failure.
        if (!row.body.empty()) {
            EXPECT_EQ(eval("document.body.innerHTML").toStdString(), row.body) << row.status;
        }
    }
    // The same view loads the bank's page after them.
    loadPage();
    // A function of the bridge page shows that the real page is there; an error page would finish
    // loading too.
    EXPECT_EQ(eval("typeof raiseWebkitEvent"), "function");
    EXPECT_EQ(delegate_.failed, 0);
}

TEST_F(WebEngineTest, AnAnswerLaterThanTheTimeOutIsEmptyAndTheLateOneIsDropped)
{
    // Replaces the engine of this one view before it loads anything, so the page runs under the
    // shorter time-out. The options are a function that gives the bank's host and the time-out,
    // 0.5.
    web_->setEngine(std::make_unique<kit::host::ChromiumEngine>(
        kit::host::ChromiumEngine::Options{[] { return QUrl(LocalBank::baseUrl()).host(); }, 0.5}));
    loadPage();
    std::vector<QString> slow;
    // Busy for well over the time-out.
    web_->evaluateScript("var t0 = Date.now(); while (Date.now() - t0 < 2000) {} recordCallback('done'); 'late'",
                         [&](const QString& r) { slow.push_back(r); });
    ASSERT_TRUE(LocalBank::runUntil([&] { return !slow.empty(); }, 10));
    EXPECT_EQ(slow, std::vector<QString>{""});
    // Once the page is free again the next script gets its own answer (it
    // runs after the late one), and the late answer goes nowhere.
    ASSERT_TRUE(LocalBank::runUntil([] { return !BridgeTestPage::callbacks(LocalBank::shared()).empty(); }, 10));
    EXPECT_EQ(eval("'fresh'"), "fresh");
    // Still one: the script that ran too long was answered once, with the empty text, and its real
    // result did not call the function again.
    EXPECT_EQ(slow.size(), 1u);
}

TEST_F(WebEngineTest, ThePageFollowsItsViewAndLiesUnderTheViewsAboveIt)
{
    loadPage();
    auto banner = std::make_unique<kit::ui::View>(QRectF(20, 300, 280, 60));
    banner->setBackgroundColor(kBanner);
    kit::ui::View* root = web_->superview();
    root->addSubview(std::move(banner));
    // The host places the page's widget when it ticks, so each change to the views below needs a
    // tick before the geometry is read.
    client_.host().tick();
    ASSERT_EQ(client_.host().webIslands().size(), 1u);
    QWidget* page = client_.host().webIslands().front();
    EXPECT_EQ(page->geometry(), QRect(0, 64, 320, 504));

    // Rendering is Chromium's own: wait until the page shows.
    QImage shot;
    // The point (10, 250) is left of the banner, which starts at x 20, and above its top at 300,
    // so it shows bare page. The banner's centre is (160, 330): 20 + 280 / 2 and 300 + 60 / 2.
    ASSERT_TRUE(LocalBank::runUntil([&] {
        shot = client_.host().grabWindow();
        return near(shot.pixelColor(10, 250), kPageColor);
    }, 20));
    EXPECT_TRUE(near(shot.pixelColor(160, 330), kBanner)) << "the painted view lies above the page";
    EXPECT_TRUE(qmxtest::Screens::write(shot, "web-page-under-banner"));

    // Moves and clipping follow the view; hiding takes the page away.
    web_->setFrame(QRectF(0, 100, 320, 504));
    root->setClipsToBounds(true);
    client_.host().tick();
    EXPECT_EQ(page->geometry(), QRect(0, 100, 320, 504));
    // The page now reaches from 100 to 604, but the root ends at 568, so 568 - 100 = 468 rows stay
    // visible. The mask is in the widget's own coordinates and therefore starts at 0.
    EXPECT_EQ(page->mask().boundingRect(), QRect(0, 0, 320, 468));
    web_->setHidden(true);
    client_.host().tick();
    EXPECT_TRUE(client_.host().webIslands().empty());
    EXPECT_FALSE(page->isVisible());
    web_->setHidden(false);
    client_.host().tick();
    EXPECT_EQ(client_.host().webIslands().size(), 1u);
}

// What a person's click does: Qt gives it to the widget under the pointer.
void click(QWidget& host, const QPoint& at)
{
    const QPoint global = host.mapToGlobal(at);
    // childAt gives null where no child widget lies, and the host itself then gets the event. The
    // position has to be converted to the widget that receives it.
    QWidget* under = host.childAt(at);
    QWidget* target = under ? under : &host;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // The release carries no held button, because Qt reports the buttons as they are after the
    // event.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
}

TEST_F(WebEngineTest, AClickOnAViewAboveThePageReachesTheViewAndOneBesideItThePage)
{
    loadPage();
    auto button = std::make_unique<kit::ui::Button>(QRectF(20, 300, 280, 60));
    button->setBackgroundColor(kBanner);
    auto* placed = static_cast<kit::ui::Button*>(web_->superview()->addSubview(std::move(button)));
    int taps = 0;
    auto tapped = placed->addTarget(kit::ui::ControlEvent::TouchUpInside, [&](kit::ui::Control&) { ++taps; });
    client_.host().tick();
    ASSERT_EQ(client_.host().webIslands().size(), 1u);
    QWidget* page = client_.host().webIslands().front();
    // childAt may return the page's widget or one nested inside it; both mean that the page lies
    // at this point as far as Qt is concerned. The tap below must still reach the painted button.
    ASSERT_TRUE(page->isAncestorOf(client_.host().childAt(QPoint(160, 330))) || client_.host().childAt(QPoint(160, 330)) == page)
        << "the page's widget lies under the painted button";

    click(client_.host(), QPoint(160, 330));
    EXPECT_EQ(taps, 1);
    // The release ended the touch; one left open would show here.
    EXPECT_EQ(client_.host().window().activeTouchCount(), 0u);

    // Beside the button the page keeps its clicks.
    ASSERT_EQ(eval("document.onmousedown = function() { window.pressed = (window.pressed || 0) + 1; }; 'set'"), "set");
    // y 200 is inside the page, which starts at 64, and above the button at 300.
    click(client_.host(), QPoint(160, 200));
    EXPECT_EQ(taps, 1);
    // The page handles the click on its own time, so the count is asked for again until it is 1.
    EXPECT_TRUE(LocalBank::runUntil([&] { return eval("String(window.pressed || 0)") == "1"; }, 10));
}

}  // namespace
