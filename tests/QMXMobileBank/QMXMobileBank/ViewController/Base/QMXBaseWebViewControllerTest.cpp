// The web screen and its page bridge on the scripted page engine and the
// manual clock: life cycle, reading the page's event in both forms, the
// serving rule, the callback forms, load handling and the base commands.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/View/QMXBarButton.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/VYKDatePickerHM.h"
#include "QMXLibrary/View/VYKDatePickerYM.h"
#include "QMXLibrary/View/VYKDatePickerYMD.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuSheet.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseWebViewController.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/FakeWebEngine.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <utility>

using kit::test::FakeWebEngine;
using kit::ui::Window;

namespace {

// The fixture stores this under server.productionBase before any screen opens, and the load tests
// expect kBase plus a slash plus the request path. The origin rows below spell out the same
// scheme, host, port and path by hand, so a change here has to be repeated there.
const QString kBase = QStringLiteral("https://127.0.0.1:8443/ent_bank");
// Page::answer compares the whole text. If the screen sent this read in any other spelling, the
// page would record it as an ordinary script, answer it from its results table, and no event would
// be seen.
const QString kCode = QStringLiteral("getWebkitEventCode()");

// The bank screen's part that the base leaves out: server addresses.
class TestWebScreen : public QMXBaseWebViewController {
public:
    // Code and argument in the order the handlers ran. Only 03 and 20 are overridden to record, so
    // an empty list says nothing about the other codes.
    std::vector<std::pair<QString, QString>> handled;
    int logoutHooks = 0;
    // Supplying an address is what makes this screen load. A plain base screen with the same
    // request path loads nothing, as a life cycle test below shows.
    QString getServerURL(const QString& path) override { return QMXShareUtil::getServerURL(path); }
    void HandCode03(const QString& argument) override { handled.emplace_back(QStringLiteral("03"), argument); }
    void HandCode20(const QString& argument) override { handled.emplace_back(QStringLiteral("20"), argument); }
    void loginOutToLoginView() override { ++logoutHooks; }
};

// A bank page's side of the bridge: one pending event that stays until the
// test takes it, in the JSON or the bare form, and answers for other scripts.
struct Page {
    // Holds a bare code such as "03" or a whole JSON event, because the first read returns both
    // forms through the same script. "0" means nothing is pending.
    QString code = QStringLiteral("0");  // what getWebkitEventCode() answers
    // Used by the bare form only; a JSON event carries its argument inside the code answer.
    QString event;                       // what getWebkitEvent() answers
    // Acts on the first read's script only; the combined second read never clears anything.
    bool takeOnFirstRead = false;        // the page clears its event once read
    std::optional<QString> raisedBetweenReads;  // a JSON event raised after the first read
    // Counts the first read and the combined second read alike, so an idle or bare tick adds two
    // and a JSON tick adds one.
    int codeReads = 0;
    // Grows only when the combined read hands out an argument together with a real bare code.
    int eventReads = 0;
    // Answers by exact script text. A script with no entry gets an empty string, which the tests
    // use as an unreadable record.
    QHash<QString, QString> results;
    std::vector<QString> scripts;  // what the page ran apart from the reads

    // Packs code and argument into one text, for example {"code":"03","name":"x"}, with Qt
    // escaping any quotes in the argument. The event then stays pending on every read unless
    // takeOnFirstRead is set.
    void raiseJson(const QString& c, const QString& name)
    {
        code = QString::fromUtf8(QJsonDocument(QJsonObject{{"code", c}, {"name", name}}).toJson(QJsonDocument::Compact));
    }
    void raiseBare(const QString& c, const QString& name)
    {
        code = c;
        event = name;
    }
    // Plays the page's whole script interface. The two bridge reads are recognised by exact text
    // and only counted; everything else is recorded and answered from the results table. A test
    // can therefore look at the scripts list without filtering out the polling.
    QString answer(const QString& script)
    {
        if (script == kCode) {
            ++codeReads;
            // The copy is taken before the state changes below, so this read still reports the
            // event that was pending when it came.
            const QString c = code;
            if (takeOnFirstRead)
                code = QStringLiteral("0");
            // Runs after the clearing step so that the newly raised event replaces the "0" rather
            // than being wiped by it. The exchange empties the optional, so the event is raised
            // once and later reads see ordinary state.
            if (raisedBetweenReads)
                code = *std::exchange(raisedBetweenReads, std::nullopt);
            return c;
        }
        // The second read fetches code and argument in one evaluation, so the two belong to the
        // same event. The answer is a JSON array, which keeps line breaks and quotes in the
        // argument intact.
        if (script == QMXBaseWebViewController::kBareEventScript) {
            ++codeReads;
            // One element means there is no bare argument to take: the page is idle, or a JSON
            // event has appeared since the first read and is returned whole as that element. With
            // "20" and "x" pending the answer is instead ["20","x"].
            if (code.isEmpty() || code == QLatin1String("0") || code.startsWith('{'))
                return QString::fromUtf8(QJsonDocument(QJsonArray{code}).toJson(QJsonDocument::Compact));
            ++eventReads;
            return QString::fromUtf8(QJsonDocument(QJsonArray{code, event}).toJson(QJsonDocument::Compact));
        }
        scripts.push_back(script);
        return results.value(script);
    }
};

// A page that starts loading and never ends.
class HangingEngine final : public kit::ui::WebEngine {
public:
    // The client is not owned. It may be null, which the posted start report checks, but finish()
    // needs it to be set.
    void setClient(kit::ui::WebEngineClient* client) override { client_ = client; }
    void load(const QUrl& url) override
    {
        url_ = url;
        loading_ = true;
        // The start is reported from the run loop, after load() has returned. Checking loading_
        // again at that moment keeps a load that was stopped in between from being reported as
        // started.
        kit::core::RunLoop::main().post([this] {
            if (client_ && loading_)
                client_->engineDidStartLoad();
        });
    }
    void loadHtml(const QString&, const QUrl& baseUrl) override { load(baseUrl); }
    // Each script gets an empty answer on a later turn of the run loop, so a screen on this engine
    // never sees an event.
    void evaluateScript(const QString&, std::function<void(const QString&)> done) override
    {
        kit::core::RunLoop::main().post([done] { done(QString()); });
    }
    // Reports nothing to the client. Whatever the screen does after a stop therefore comes from
    // its own handling and not from an engine callback.
    void stopLoading() override
    {
        loading_ = false;
        ++stops;
    }
    void reload() override {}
    // Calls the client directly, so the effects of the end of the load can be checked on the next
    // line without advancing the clock.
    void finish()
    {
        loading_ = false;
        client_->engineDidFinishLoad();
    }
    bool canGoBack() const override { return false; }
    void goBack() override {}
    QUrl url() const override { return url_; }
    bool isLoading() const override { return loading_; }
    int stops = 0;

private:
    kit::ui::WebEngineClient* client_ = nullptr;
    QUrl url_;
    bool loading_ = false;
};

// Sets up a 320 by 568 window whose navigation stack starts with a plain root screen. Every web
// view made afterwards gets its engine from the fixture's factory, either a scripted engine
// answering from the shared page or one that hangs. Tests push a screen with open(), change the
// page's state, advance the clock so ticks and answers run, and then look at the screen, the page
// or the recorded alerts.
class QMXBaseWebViewControllerTest : public UiTest {
protected:
    kit::test::SettingsScope settings;
    // Members are destroyed in reverse order, so the window goes before the settings scope
    // declared above it.
    Window window{QRectF(0, 0, 320, 568)};
    // Owned by the window as its root controller, so it must not be used after the destructor has
    // cleared the root.
    QMXNavigationController* nav = nullptr;
    // Optional so that recording can begin late, once the window is visible, rather than when the
    // members are built.
    std::optional<kit::test::RecordingAlertScope> alerts;
    // Points at the scripted engine made last and stays null until a screen has asked for one. The
    // web view owns the engine, so the pointer is good only as long as that view lives.
    FakeWebEngine* engine = nullptr;
    HangingEngine* hanging = nullptr;
    // Read when the factory is called, so a test has to set it before open(); setting it later
    // leaves the engine already made in place.
    bool hang = false;
    // Shared by all scripted engines of a test, so counts and scripts carry over from one screen
    // to the next.
    Page page;

    QMXBaseWebViewControllerTest()
    {
        kit::host::QtTextMetrics::install();
        kit::core::Settings::shared().set(QStringLiteral("server.productionBase"), kBase);
        // The factory captures this fixture and must not outlive it, which is why the destructor
        // takes it down again.
        kit::ui::WebView::setEngineFactory([this]() -> std::unique_ptr<kit::ui::WebEngine> {
            if (hang) {
                auto made = std::make_unique<HangingEngine>();
                hanging = made.get();
                return made;
            }
            auto made = std::make_unique<FakeWebEngine>();
            made->setScriptAnswerer([this](const QString& script) { return page.answer(script); });
            engine = made.get();
            return made;
        });
        auto root = QMXViewController::create<QMXBaseViewController>();
        root->setTitle(QStringLiteral("首页"));
        auto stack = std::make_unique<QMXNavigationController>(std::move(root));
        nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        // shown() dereferences this optional, so it has to be filled before any test body runs.
        alerts.emplace();
        advance(1);
    }
    ~QMXBaseWebViewControllerTest() override
    {
        // The screens go first, while the page and factory they rely on still exist. Only then is
        // the factory removed, so no later web view can call into a destroyed fixture.
        window.setRootViewController(nullptr);
        kit::ui::WebView::setEngineFactory(nullptr);
    }

    kit::test::RecordingAlertPresenter& shown() { return alerts->alerts(); }

    // Pushes a screen and returns once it has appeared and, on the scripted engine, loaded. The
    // navigation stack owns it, so the returned pointer is valid only until the screen is popped.
    TestWebScreen* open(const QString& path = QStringLiteral("page/a.html"), bool needReload = false)
    {
        auto screen = QMXViewController::create<TestWebScreen>();
        // Path and reload flag are set before the push because appearing is what reads them.
        screen->setRequestURL(path);
        screen->setNeedReload(needReload);
        TestWebScreen* raw = screen.get();
        nav->pushViewController(std::move(screen), true);
        // Covers the push animation and the load, but also about ten polling ticks. Tests that
        // count reads therefore reset their counters or take a starting count after open().
        advance(1);
        window.layoutIfNeededTree();
        return raw;
    }
    // Scripts the page was given apart from the bridge's reads.
    const std::vector<QString>& pageScripts() const { return page.scripts; }
    // Searches everything the page has run since the test began, by exact text. It shows that a
    // script ran at some time, not that it ran in the last step.
    bool evaluated(const QString& script) const
    {
        return std::find(page.scripts.begin(), page.scripts.end(), script) != page.scripts.end();
    }
    // Raises a JSON-form event, lets one tick take it, and clears it.
    void raise(const QString& code, const QString& name)
    {
        page.raiseJson(code, name);
        // Without this the event would stay pending and each further tick would run its handler
        // again, opening a second alert for example. The flag remains set after the call.
        page.takeOnFirstRead = true;
        // The first step reaches the next tick and the second lets the answers to scripts sent by
        // the handler come back.
        advance(0.1);
        advance(0.05);
    }
    int waitViews() const
    {
        // Wait views hang on a shared root view and not on the screen's own view, so they are
        // counted there by tag. That is also how one left behind by a covered screen would show
        // up.
        kit::ui::View* root = WaittingView::rootView();
        int n = 0;
        for (kit::ui::View* v : root->subviews())
            n += v->tag() == WaittingView::kTag ? 1 : 0;
        return n;
    }
};

// --- registration and reading -----------------------------------------------

TEST_F(QMXBaseWebViewControllerTest, SetupRegistersTheCodesOneToThirtyFourInOrder)
{
    // The screen is never pushed, which shows that the table is filled at creation and does not
    // depend on appearing.
    auto screen = QMXViewController::create<QMXBaseWebViewController>();
    const auto& table = screen->arrayHandCodes();
    ASSERT_EQ(table.size(), 34u);
    // Codes are two digits with a leading zero: index 0 gives "01", index 9 gives "10" and index
    // 33 gives "34".
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].code(), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    // "18" and the bank's codes have no handler on a plain screen.
    EXPECT_FALSE(table[17].action());
    // Indexes 21 to 33 are the codes "22" to "34". They are registered, so their places in the
    // table exist, but they have no action until a derived screen supplies one.
    for (std::size_t i = 21; i < 34; ++i)
        EXPECT_FALSE(table[i].action()) << i + 1;
    // Index 20 is code "21", the close command, which the base handles itself.
    EXPECT_TRUE(table[20].action());
}

struct EventRow {
    const char* name;
    // The raw answer to the first read, so a row can be malformed in ways raiseJson could not
    // produce.
    QString codeAnswer;  // getWebkitEventCode()'s text
    bool handled;
};
// GoogleTest finds this by its name and uses it when it prints a parameter; without it the row
// would appear as raw bytes.
void PrintTo(const EventRow& r, std::ostream* os) { *os << r.name; }

class EventFormTest : public QMXBaseWebViewControllerTest, public ::testing::WithParamInterface<EventRow> {};

TEST_P(EventFormTest, OnlyATextCodeOfARegisteredHandlerRunsIt)
{
    TestWebScreen* screen = open();
    page.code = GetParam().codeAnswer;
    // Set for every row, so a JSON row has a bare argument lying ready too and a bare row has
    // something to fetch.
    page.event = QStringLiteral("bare argument");
    advance(0.1);
    advance(0.05);
    if (GetParam().handled) {
        // Stops the test here on failure, since front() on an empty vector is undefined. The event
        // stays pending, so only the first entry is checked and not the count.
        ASSERT_FALSE(screen->handled.empty());
        EXPECT_EQ(screen->handled.front().first, QStringLiteral("03"));
    } else {
        EXPECT_TRUE(screen->handled.empty());
    }
}

// Codes match as whole text. The JSON number 3 and the bare "3" both fail although "03" is
// registered, and "35" lies past the end of the table. "18" and "22" are registered but have no
// action, so finding a code is not enough to run something.
INSTANTIATE_TEST_SUITE_P(
    Rows, EventFormTest,
    ::testing::Values(EventRow{"json_code", R"j({"code":"03","name":"x"})j", true},
                      EventRow{"json_number", R"j({"code":3,"name":"x"})j", false},
                      EventRow{"json_empty", R"j({"code":"","name":"x"})j", false},
                      EventRow{"json_zero", R"j({"code":"0","name":"x"})j", false},
                      EventRow{"json_no_code", R"j({"name":"x"})j", false},
                      EventRow{"bare_code", "03", true}, EventRow{"bare_zero", "0", false},
                      EventRow{"bare_empty", "", false}, EventRow{"one_digit", "3", false},
                      EventRow{"unknown", "35", false}, EventRow{"unhandled_18", "18", false},
                      EventRow{"bank_only", "22", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QMXBaseWebViewControllerTest, AJsonEventRunsItsHandlerEveryTickWhileItStaysPending)
{
    TestWebScreen* screen = open();
    // Taken after open(), whose own ticks have already added idle reads.
    const std::size_t before = engine->evaluatedScripts().size();
    page.raiseJson(QStringLiteral("03"), QStringLiteral("it's \"x\""));
    advance(0.5);
    // Half a second holds about five ticks; four are enough, which leaves room for where the first
    // one falls.
    ASSERT_GE(screen->handled.size(), 4u);
    EXPECT_EQ(screen->handled.front().second, QStringLiteral("it's \"x\""));
    // One read a tick for the JSON form.
    EXPECT_EQ(engine->evaluatedScripts().size() - before, screen->handled.size() + 0u);
}

TEST_F(QMXBaseWebViewControllerTest, TheBareFormReadsTheCodeTwiceAndTheArgumentOnce)
{
    TestWebScreen* screen = open();
    // Clears what the idle ticks during open() counted, so the numbers below belong to this event
    // alone.
    page.codeReads = page.eventReads = 0;
    page.raiseBare(QStringLiteral("20"), QStringLiteral("a\nb"));
    advance(0.1);
    advance(0.05);
    ASSERT_EQ(screen->handled.size(), 1u);
    EXPECT_EQ(screen->handled[0], std::make_pair(QStringLiteral("20"), QStringLiteral("a\nb")));
    // The first read sees "20" and the combined read sees it again along with the argument, which
    // makes two code reads and one argument read. The line break in the argument survives because
    // that second answer is JSON.
    EXPECT_EQ(page.codeReads, 2);
    EXPECT_EQ(page.eventReads, 1);
}

TEST_F(QMXBaseWebViewControllerTest, AJsonEventRaisedBetweenTheTwoReadsIsReadAsJson)
{
    TestWebScreen* screen = open();
    // The first read answers "0", and only then does this event appear. The combined read finds it
    // and returns it as a single element, which the screen has to recognise as an event of the
    // other form.
    page.raisedBetweenReads = R"j({"code":"03","name":"late"})j";
    page.takeOnFirstRead = true;
    page.eventReads = 0;
    // The window is meant to hold one tick. Another tick would read the still pending JSON event
    // directly and run the handler a second time.
    advance(0.1);
    advance(0.05);
    ASSERT_EQ(screen->handled.size(), 1u);
    EXPECT_EQ(screen->handled[0].second, QStringLiteral("late"));
    EXPECT_EQ(page.eventReads, 0);
}

TEST_F(QMXBaseWebViewControllerTest, ABareEventClearedOnTheFirstReadRunsNothing)
{
    TestWebScreen* screen = open();
    page.raiseBare(QStringLiteral("03"), QStringLiteral("x"));
    // The first read returns "03" and clears it, so the combined read finds "0" and the handler
    // never runs. A page using the bare form must keep its event until the second read.
    page.takeOnFirstRead = true;
    advance(0.1);
    advance(0.05);
    EXPECT_TRUE(screen->handled.empty());
    EXPECT_EQ(page.eventReads, 0);
}

TEST_F(QMXBaseWebViewControllerTest, AnIdleBarePageCostsTwoReadsATick)
{
    open();
    const std::size_t before = engine->evaluatedScripts().size();
    advance(1.0);
    const std::size_t reads = engine->evaluatedScripts().size() - before;
    // About ten ticks in a second at two reads each give 20; the bounds allow one tick more or
    // less.
    EXPECT_GE(reads, 18u);
    EXPECT_LE(reads, 22u);
    EXPECT_EQ(page.eventReads, 0);
}

TEST_F(QMXBaseWebViewControllerTest, ATickIsSkippedWhileThePreviousOneRuns)
{
    TestWebScreen* screen = open();
    // With the timer stopped, the only ticks are the ones made by the doRequest() calls below.
    screen->stopTimer();
    const std::size_t before = engine->evaluatedScripts().size();
    screen->doRequest();
    screen->doRequest();
    // The second call finds the first still waiting for its answer and sends nothing, so slow
    // pages cannot pile up overlapping reads.
    EXPECT_EQ(engine->evaluatedScripts().size() - before, 1u);
    // Lets the first tick finish. The page is idle, so it sends its second read here, bringing the
    // total to two.
    advance(0.05);
    screen->doRequest();
    // The finished tick has released the guard, so this call sends a new first read at once: two
    // from the first tick plus one.
    EXPECT_EQ(engine->evaluatedScripts().size() - before, 3u);
}

TEST_F(QMXBaseWebViewControllerTest, TheSingleReadsGiveZeroForNoCodeAndTheArgumentAsItIs)
{
    TestWebScreen* screen = open();
    screen->stopTimer();
    std::vector<QString> codes;
    QString name = QStringLiteral("unset");
    // A null code stands for a page that answers nothing, which getEventCode reports as "0", the
    // same as an idle page.
    page.code = QString();
    screen->getEventCode([&](const QString& c) { codes.push_back(c); });
    advance(0.05);
    page.code = QStringLiteral("05");
    // Page has no special case for this script on its own, so its answer has to come from the
    // results table.
    page.results.insert(QStringLiteral("getWebkitEvent()"), QStringLiteral("arg"));
    screen->getEventCode([&](const QString& c) { codes.push_back(c); });
    screen->getEventName([&](const QString& n) { name = n; });
    advance(0.05);
    EXPECT_EQ(codes, (std::vector<QString>{QStringLiteral("0"), QStringLiteral("05")}));
    EXPECT_EQ(name, QStringLiteral("arg"));
}

TEST_F(QMXBaseWebViewControllerTest, TheEarliestRegistrationOfACodeWins)
{
    TestWebScreen* screen = open();
    int later = 0;
    // Setup has already registered "03", and the lookup takes the first match. A later
    // registration of the same code stays in the table without effect, so a derived screen changes
    // a command by overriding its handler.
    screen->registerWithCode(QStringLiteral("03"), [&](QMXBaseWebViewController&, const QString&) { ++later; });
    raise(QStringLiteral("03"), QStringLiteral("x"));
    EXPECT_EQ(screen->handled.size(), 1u);
    EXPECT_EQ(later, 0);
}

// --- life cycle --------------------------------------------------------------

TEST_F(QMXBaseWebViewControllerTest, AppearingLoadsThePageAndReadsWhileVisible)
{
    TestWebScreen* screen = open(QStringLiteral("page/tolv/welcome.html"));
    ASSERT_EQ(engine->loadedRequests().size(), 1u);
    // The request path is joined to the server base with a single slash.
    EXPECT_EQ(engine->loadedRequests()[0], QUrl(kBase + "/page/tolv/welcome.html"));
    EXPECT_TRUE(screen->isPolling());
    // The load has ended inside open(), so the shared activity flag must be down again.
    EXPECT_FALSE(QMXHTTPRequest::networkActivity());
}

TEST_F(QMXBaseWebViewControllerTest, CoveredTheScreenStopsReadingAndReloadsWhenUncovered)
{
    TestWebScreen* screen = open();
    auto cover = QMXViewController::create<QMXBaseViewController>();
    nav->pushViewController(std::move(cover), true);
    advance(1);
    EXPECT_FALSE(screen->isPolling());
    const int reads = page.codeReads;
    // Long enough for about twenty ticks, so a timer left running would clearly raise the count.
    advance(2);
    EXPECT_EQ(page.codeReads, reads);

    nav->popViewController(true);
    advance(1);
    EXPECT_TRUE(screen->isPolling());
    EXPECT_GT(page.codeReads, reads);
    // Coming back loads the page again by default. The same engine gets both requests, so the web
    // view is kept and not rebuilt.
    EXPECT_EQ(engine->loadedRequests().size(), 2u);
}

TEST_F(QMXBaseWebViewControllerTest, ATickBegunBeforeTheScreenIsCoveredReadsNoMore)
{
    TestWebScreen* screen = open();
    page.codeReads = page.eventReads = 0;
    page.raiseBare(QStringLiteral("20"), QStringLiteral("x"));
    // The first read is out when the cover comes.
    screen->doRequest();
    nav->pushViewController(QMXViewController::create<QMXBaseViewController>(), false);
    ASSERT_FALSE(screen->isPolling());
    advance(1);
    // The first answer does arrive during the second above, but the screen has stopped polling by
    // then. It must neither send the combined read nor run a handler.
    EXPECT_EQ(page.codeReads, 1);
    EXPECT_EQ(page.eventReads, 0);
    EXPECT_TRUE(screen->handled.empty());
}

TEST_F(QMXBaseWebViewControllerTest, NeedReloadKeepsThePageOnceWhenUncovered)
{
    TestWebScreen* screen = open();
    nav->pushViewController(QMXViewController::create<QMXBaseViewController>(), true);
    advance(1);
    // In spite of its name, true makes the next appearance skip the load. The appearance then
    // resets the flag, so the page is kept once and the following uncovering would load again.
    screen->setNeedReload(true);
    nav->popViewController(true);
    advance(1);
    EXPECT_EQ(engine->loadedRequests().size(), 1u);
    EXPECT_FALSE(screen->isNeedReload());
    EXPECT_TRUE(screen->isPolling());
}

TEST_F(QMXBaseWebViewControllerTest, NeedReloadBeforeTheFirstAppearanceLoadsNothing)
{
    TestWebScreen* screen = open(QStringLiteral("page/a.html"), true);
    // The flag is honoured even when nothing has been loaded yet, so the screen stays empty until
    // something else loads it.
    EXPECT_TRUE(engine->loadedRequests().empty());
    EXPECT_FALSE(screen->isNeedReload());
}

TEST_F(QMXBaseWebViewControllerTest, APlainBaseScreenLoadsNothing)
{
    auto screen = QMXViewController::create<QMXBaseWebViewController>();
    screen->setRequestURL(QStringLiteral("page/a.html"));
    nav->pushViewController(std::move(screen), true);
    advance(1);
    // The request path alone is not enough, since the base screen has no server address to put
    // before it.
    EXPECT_TRUE(engine->loadedRequests().empty());
}

// --- the serving rule ----------------------------------------------------------

struct OriginRow {
    const char* name;
    const char* url;
    bool served;
};
void PrintTo(const OriginRow& r, std::ostream* os) { *os << r.name; }

class OriginTest : public QMXBaseWebViewControllerTest, public ::testing::WithParamInterface<OriginRow> {};

TEST_P(OriginTest, OnlyPagesOnTheServerBaseOrAnAllowedHostAreServed)
{
    // Hosts listed here are served in addition to the server base that the fixture configured.
    kit::core::Settings::shared().set(QStringLiteral("web.bridgeHosts"), QStringList{QStringLiteral("pages.bank.test")});
    EXPECT_EQ(QMXBaseWebViewController::servesPage(QUrl(QString::fromUtf8(GetParam().url))), GetParam().served);
}

// The base path must match whole segments, so /ent_bankx fails although it begins with the same
// text. Dot segments are resolved before comparing: /ent_bank/../other becomes /other and fails.
// Scheme and port must agree with the base. A listed host may use any path, but only over https.
INSTANTIATE_TEST_SUITE_P(
    Rows, OriginTest,
    ::testing::Values(OriginRow{"page_below_base", "https://127.0.0.1:8443/ent_bank/page/a.html", true},
                      OriginRow{"base_itself", "https://127.0.0.1:8443/ent_bank", true},
                      OriginRow{"query_and_fragment", "https://127.0.0.1:8443/ent_bank/x?y=1#z", true},
                      OriginRow{"path_prefix_only", "https://127.0.0.1:8443/ent_bankx/a.html", false},
                      OriginRow{"other_path", "https://127.0.0.1:8443/other/a.html", false},
                      OriginRow{"dot_segments", "https://127.0.0.1:8443/ent_bank/../other/a.html", false},
                      OriginRow{"other_scheme", "http://127.0.0.1:8443/ent_bank/a.html", false},
                      OriginRow{"other_port", "https://127.0.0.1:9443/ent_bank/a.html", false},
                      OriginRow{"other_host", "https://evil.test/ent_bank/a.html", false},
                      OriginRow{"allowed_host", "https://pages.bank.test/any/a.html", true},
                      OriginRow{"allowed_host_plain_http", "http://pages.bank.test/a.html", false},
                      OriginRow{"blank", "about:blank", false}, OriginRow{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QMXBaseWebViewControllerTest, AnExplicitDefaultPortIsThePortOfABaseWithout)
{
    kit::core::Settings::shared().set(QStringLiteral("server.productionBase"), QStringLiteral("https://bank.test/ent_bank"));
    // 443 is the default port of https, so naming it changes nothing. The next check relies on
    // host names being compared without regard to case, and the last shows that a port other than
    // the default still counts as another origin.
    EXPECT_TRUE(QMXBaseWebViewController::servesPage(QUrl(QStringLiteral("https://bank.test:443/ent_bank/a.html"))));
    EXPECT_TRUE(QMXBaseWebViewController::servesPage(QUrl(QStringLiteral("https://BANK.test/ent_bank/a.html"))));
    EXPECT_FALSE(QMXBaseWebViewController::servesPage(QUrl(QStringLiteral("https://bank.test:8443/ent_bank/a.html"))));
}

TEST_F(QMXBaseWebViewControllerTest, APageOfAnotherOriginIsNeitherReadNorAnswered)
{
    TestWebScreen* screen = open();
    // Loaded through the web view itself, as when a page navigates away, so the screen's own
    // address building plays no part.
    screen->baseWebView()->loadRequest(QUrl(QStringLiteral("https://evil.test/ent_bank/page.html")));
    // Lets the new page finish loading before the count is taken, so reads still under way for the
    // old page do not disturb it.
    advance(0.5);
    const std::size_t before = engine->evaluatedScripts().size();
    page.raiseJson(QStringLiteral("03"), QStringLiteral("x"));
    advance(1);
    EXPECT_EQ(engine->evaluatedScripts().size(), before);
    EXPECT_TRUE(screen->handled.empty());
    bool answered = false;
    screen->evalJs(QStringLiteral("1"), [&](const std::optional<QString>& r) { answered = !r.has_value(); });
    // No clock step comes before this check: evalJs refuses at once, calling back with no value
    // inside the call. Callers must be ready for that callback before evalJs returns.
    EXPECT_TRUE(answered);
}

// --- the callback forms --------------------------------------------------------

struct FormRow {
    const char* name;
    QString built;
    QString expected;
};
void PrintTo(const FormRow& r, std::ostream* os) { *os << r.name; }

// Needs no window or settings, because the form builders are static and depend on their arguments
// alone.
class CallbackFormTest : public ::testing::TestWithParam<FormRow> {};

TEST_P(CallbackFormTest, EachFormIsBuiltCharacterForCharacterWithEscapedValues)
{
    EXPECT_EQ(GetParam().built, GetParam().expected);
}

using W = QMXBaseWebViewController;
// The built texts are computed while the rows are generated, before any test body runs. Values go
// into single quoted literals, so it's becomes it\'s, and a text that tries to close the literal
// stays inside it. U+2028 and U+2029 are escaped because older JavaScript treats them as line ends
// within a string. JSON is passed unquoted, and every @ in a date callback is replaced by the
// quoted date.
INSTANTIATE_TEST_SUITE_P(
    Rows, CallbackFormTest,
    ::testing::Values(
        FormRow{"one", W::callbackCall("f", {"a"}), "f('a')"},
        FormRow{"two", W::callbackCall("f", {"a", "b"}), "f('a','b')"},
        FormRow{"three", W::callbackCall("f", {"id", "name", "139"}), "f('id','name','139')"},
        FormRow{"number", W::callbackCall("f", {"a", "b", QString::number(6)}), "f('a','b','6')"},
        FormRow{"length", W::callbackCall("f", {"a", "b", QString::number(12L)}), "f('a','b','12')"},
        FormRow{"json", W::callbackJsonCall("f", R"j({"a":"it's"})j"), R"j(f({"a":"it's"}))j"},
        FormRow{"statement", W::callbackStatement("f", "a", "b"), "f('a','b');"},
        FormRow{"quotes", W::callbackCall("f", {R"(it's "q")"}), R"(f('it\'s \"q\"'))"},
        FormRow{"backslash", W::callbackCall("f", {R"(a\b)"}), R"(f('a\\b'))"},
        FormRow{"line_breaks", W::callbackCall("f", {QString("a\nb\rc") + QChar(0x2028) + "d" + QChar(0x2029)}),
                R"(f('a\nb\rc\u2028d\u2029'))"},
        FormRow{"injection", W::callbackCall("f", {"');alert(1);//"}), R"(f('\');alert(1);//'))"},
        FormRow{"date_twice", W::dateCallback("set(@,@)", "2026-12-26"), "set('2026-12-26','2026-12-26')"},
        FormRow{"date_quote", W::dateCallback("set(@)", "it's"), R"(set('it\'s'))"},
        FormRow{"cut_day", W::dateFormateHandle("2026-12-26"), "2026-12"},
        FormRow{"cut_short", W::dateFormateHandle("2026-12"), "2026-12"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- loading -----------------------------------------------------------------

TEST_F(QMXBaseWebViewControllerTest, ALoadShowsTheWaitViewUntilItEnds)
{
    // Must come before open(), which is when the factory chooses the engine.
    hang = true;
    open();
    EXPECT_EQ(waitViews(), 1);
    EXPECT_TRUE(QMXHTTPRequest::networkActivity());
    hanging->finish();
    EXPECT_EQ(waitViews(), 0);
    EXPECT_FALSE(QMXHTTPRequest::networkActivity());
    // Runs far past the sixty second limit, to show that the end of the load also cancelled the
    // timeout.
    advance(120);
    EXPECT_TRUE(shown().shown().empty());
}

TEST_F(QMXBaseWebViewControllerTest, AFailedLoadGivesExactlyOneAlert)
{
    FakeWebEngine* failing = nullptr;
    // Replaces the fixture's factory, so the engine member stays null in this test and the page's
    // answers are not connected. The destructor removes this factory as well.
    kit::ui::WebView::setEngineFactory([&]() -> std::unique_ptr<kit::ui::WebEngine> {
        auto made = std::make_unique<FakeWebEngine>();
        // The failure is arranged before the engine is handed over, because the load begins as
        // soon as the screen appears.
        made->failLoad(QUrl(kBase + "/page/gone.html"), QStringLiteral("404"));
        failing = made.get();
        return made;
    });
    open(QStringLiteral("page/gone.html"));
    advance(5);
    // The extra seconds above give a repeated report time to show up.
    ASSERT_EQ(shown().shown().size(), 1u);
    EXPECT_EQ(shown().shown()[0].alert.title, QStringLiteral("温馨提示"));
    EXPECT_EQ(shown().shown()[0].alert.message, QStringLiteral("客户端页面加载失败\n请检查网络环境"));
    EXPECT_EQ(shown().shown()[0].alert.buttonTitles(), QStringList{QStringLiteral("确定")});
    EXPECT_EQ(waitViews(), 0);
    ASSERT_NE(failing, nullptr);
}

TEST_F(QMXBaseWebViewControllerTest, ALoadStoppedByCoveringIsNoFailureAndLeavesNoWaitView)
{
    hang = true;
    open();
    EXPECT_EQ(waitViews(), 1);
    nav->pushViewController(QMXViewController::create<QMXBaseViewController>(), true);
    // Goes past the load limit as well: covering has to take down the wait view and also the
    // timeout, or an alert would appear over the covering screen.
    advance(120);
    EXPECT_EQ(waitViews(), 0);
    EXPECT_TRUE(shown().shown().empty());
}

TEST_F(QMXBaseWebViewControllerTest, ALoadStillRunningAfterSixtySecondsIsStoppedAndFailsOnce)
{
    hang = true;
    open();
    // open() has already used one second, so the load is now 59 seconds old and still within its
    // limit. The next two seconds carry it to 61.
    advance(58);
    EXPECT_TRUE(shown().shown().empty());
    advance(2);
    ASSERT_EQ(shown().shown().size(), 1u);
    EXPECT_EQ(shown().shown()[0].alert.message, QStringLiteral("客户端页面加载失败\n请检查网络环境"));
    // The hanging engine reports nothing when stopped, so the alert above was raised by the screen
    // itself.
    EXPECT_EQ(hanging->stops, 1);
    EXPECT_EQ(waitViews(), 0);
    advance(120);
    // A further two minutes bring no second alert, so the timeout does not repeat.
    EXPECT_EQ(shown().shown().size(), 1u);
}

TEST_F(QMXBaseWebViewControllerTest, AnswersArrivingAfterTheScreenIsGoneDoNothing)
{
    TestWebScreen* screen = open();
    bool called = false;
    screen->evalJs(QStringLiteral("slow()"), [&](const std::optional<QString>&) { called = true; });
    // Popped without animation while the answer is still on its way. The screen pointer is not
    // used after this line.
    nav->popViewController(false);
    advance(1);
    EXPECT_FALSE(called);
}

// --- base commands -------------------------------------------------------------

TEST_F(QMXBaseWebViewControllerTest, Code01And14EvaluateTheirArgument)
{
    open();
    raise(QStringLiteral("01"), QStringLiteral("a()"));
    raise(QStringLiteral("14"), QStringLiteral("b()"));
    EXPECT_TRUE(evaluated(QStringLiteral("a()")));
    EXPECT_TRUE(evaluated(QStringLiteral("b()")));
}

TEST_F(QMXBaseWebViewControllerTest, Code13EvaluatesThenCallsTheHook)
{
    TestWebScreen* screen = open();
    raise(QStringLiteral("13"), QStringLiteral("out()"));
    // The handler does both things: it evaluates the argument and calls the hook that a derived
    // screen overrides.
    EXPECT_TRUE(evaluated(QStringLiteral("out()")));
    EXPECT_EQ(screen->logoutHooks, 1);
}

TEST_F(QMXBaseWebViewControllerTest, Code02BuildsTheBarAndItsButtonsRunThePageScripts)
{
    TestWebScreen* screen = open();
    // The event's argument is a script, and the record describing the bar is that script's answer.
    // Code 05 and the pickers get their records in the same way.
    page.results.insert(QStringLiteral("bar()"),
                        R"j({"title":"转账","leftButton":{"exist":"true","name":"x","func":"goBack()"},)j"
                        R"j("rightButton":{"exist":"true","name":"完成","func":"done()"}})j");
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    // The bar's buttons are used below, so the new items are laid out first.
    window.layoutIfNeededTree();
    QMXNavBar* bar = screen->navBar();
    ASSERT_TRUE(bar->topItem());
    EXPECT_EQ(bar->topItem()->title(), QStringLiteral("转账"));
    ASSERT_TRUE(bar->leftBarButtonItem());
    // The left item takes the back style even though the record gives it a name.
    EXPECT_EQ(bar->leftBarButtonItem()->style(), QMXBarButtonItem::Back);
    ASSERT_TRUE(bar->rightBarButtonItem());
    EXPECT_EQ(bar->rightBarButtonItem()->title(), QStringLiteral("完成"));

    int hidden = 0;
    auto sub = kit::core::NotificationCenter::defaultCenter().observe(QStringLiteral("hiddenKeyBoard"), nullptr,
                                                                         [&](const auto&) { ++hidden; });
    ASSERT_TRUE(bar->leftBarButtonItem()->performAction(*bar->leftButton()));
    ASSERT_TRUE(bar->rightBarButtonItem()->performAction(*bar->rightButton()));
    advance(0.05);
    EXPECT_TRUE(evaluated(QStringLiteral("goBack()")));
    EXPECT_TRUE(evaluated(QStringLiteral("done()")));
    // The two taps together post the notification once.
    EXPECT_EQ(hidden, 1);

    // An unreadable bar changes nothing.
    raise(QStringLiteral("02"), QStringLiteral("nothing()"));
    // The page has no answer for that script, so the record arrives empty and the bar keeps its
    // title and buttons.
    EXPECT_EQ(bar->topItem()->title(), QStringLiteral("转账"));
    EXPECT_TRUE(bar->rightBarButtonItem());
}

TEST_F(QMXBaseWebViewControllerTest, ABackHomeLeftButtonPopsWithoutEvaluating)
{
    TestWebScreen* screen = open();
    // The text backHome() is a command to the screen here: the left button pops the screen instead
    // of sending the script to the page. The record has no right button, so no right item may
    // appear.
    page.results.insert(QStringLiteral("bar()"), R"j({"title":"t","leftButton":{"exist":"true","func":"backHome()"}})j");
    raise(QStringLiteral("02"), QStringLiteral("bar()"));
    window.layoutIfNeededTree();
    QMXNavBar* bar = screen->navBar();
    ASSERT_TRUE(bar->leftBarButtonItem());
    EXPECT_FALSE(bar->rightBarButtonItem());
    bar->leftBarButtonItem()->performAction(*bar->leftButton());
    EXPECT_FALSE(evaluated(QStringLiteral("backHome()")));
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(QMXBaseWebViewControllerTest, Code04ShowsOneWaitViewAndClosesIt)
{
    open();
    raise(QStringLiteral("04"), QStringLiteral("showWaitPanel()"));
    raise(QStringLiteral("04"), QStringLiteral("showWaitPanel()"));
    EXPECT_EQ(waitViews(), 1);
    raise(QStringLiteral("04"), QStringLiteral("other()"));
    // An argument that is neither of the two known texts leaves the wait view as it was.
    EXPECT_EQ(waitViews(), 1);
    raise(QStringLiteral("04"), QStringLiteral("closeWaitPanel()"));
    EXPECT_EQ(waitViews(), 0);
    // The argument is compared as text and never sent to the page, unlike that of code 01.
    EXPECT_FALSE(evaluated(QStringLiteral("showWaitPanel()")));
}

struct AlertRow {
    const char* name;
    const char* record;
    // Button index from zero. With two buttons, 0 is cancel and 1 is OK; a single button is OK at
    // 0.
    int tap;
    const char* evaluatedScript;  // nullptr: nothing evaluated
    // Whether the tap pops the screen, leaving only the root on the stack.
    bool closes;
};
void PrintTo(const AlertRow& r, std::ostream* os) { *os << r.name; }

class AlertButtonTest : public QMXBaseWebViewControllerTest, public ::testing::WithParamInterface<AlertRow> {};

TEST_P(AlertButtonTest, ButtonsRunTheScriptsTheAlertWasShownWith)
{
    open();
    page.results.insert(QStringLiteral("alert()"), QString::fromUtf8(GetParam().record));
    raise(QStringLiteral("05"), QStringLiteral("alert()"));
    ASSERT_EQ(shown().openCount(), 1u);
    // Counted after the alert is up, because fetching its record was itself a page script.
    const std::size_t before = pageScripts().size();
    ASSERT_TRUE(shown().tap(GetParam().tap));
    // Long enough for a pop animation to finish before the stack is counted.
    advance(1);
    const auto after = pageScripts();
    if (GetParam().evaluatedScript) {
        ASSERT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back(), QString::fromUtf8(GetParam().evaluatedScript));
    } else {
        EXPECT_EQ(after.size(), before);
    }
    EXPECT_EQ(nav->viewControllers().size(), GetParam().closes ? 1u : 2u);
}

// backHome() closes the screen from a single OK button or from cancel, but as the OK script of a
// two button alert it is sent to the page and the screen stays. An alert without a script just
// goes away.
INSTANTIATE_TEST_SUITE_P(
    Rows, AlertButtonTest,
    ::testing::Values(AlertRow{"one_ok", R"j({"title":"A","ok_func":"ok()"})j", 0, "ok()", false},
                      AlertRow{"one_back_home", R"j({"title":"A","ok_func":"backHome()"})j", 0, nullptr, true},
                      AlertRow{"one_empty", R"j({"title":"A"})j", 0, nullptr, false},
                      AlertRow{"two_ok_back_home", R"j({"two_btn":"true","ok_func":"backHome()","cancel_func":"c()"})j",
                               1, "backHome()", false},
                      AlertRow{"two_cancel", R"j({"two_btn":"true","ok_func":"o()","cancel_func":"c()"})j", 0, "c()",
                               false},
                      AlertRow{"two_cancel_back_home",
                               R"j({"two_btn":"true","ok_func":"o()","cancel_func":"backHome()"})j", 0, nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QMXBaseWebViewControllerTest, Code05ShowsTheRecordsTitlesAndButtons)
{
    open();
    page.results.insert(QStringLiteral("alert()"),
                        R"j({"title":"T","msg":"M","two_btn":"true","ok_text":"好","cancel_text":"不"})j");
    raise(QStringLiteral("05"), QStringLiteral("alert()"));
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.title, QStringLiteral("T"));
    EXPECT_EQ(shown().top()->alert.message, QStringLiteral("M"));
    // Cancel comes first, which is the order the tap indexes in the rows above depend on.
    EXPECT_EQ(shown().top()->alert.buttonTitles(), (QStringList{QStringLiteral("不"), QStringLiteral("好")}));
    raise(QStringLiteral("05"), QStringLiteral("unreadable()"));
    // An empty record opens no alert, so only the first one is still open.
    EXPECT_EQ(shown().openCount(), 1u);
}

TEST_F(QMXBaseWebViewControllerTest, AnEarlierAlertKeepsItsOwnScripts)
{
    TestWebScreen* screen = open();
    page.results.insert(QStringLiteral("first()"), R"j({"title":"1","ok_func":"one()"})j");
    page.results.insert(QStringLiteral("second()"), R"j({"title":"2","ok_func":"two()"})j");
    raise(QStringLiteral("05"), QStringLiteral("first()"));
    raise(QStringLiteral("05"), QStringLiteral("second()"));
    // The screen's field holds only the latest record's script. The first alert must therefore
    // carry its own copy, or its button would run two().
    EXPECT_EQ(screen->alertOKFun(), QStringLiteral("two()"));
    ASSERT_EQ(shown().shown().size(), 2u);
    // Copied out of the recorder, then tapped through its stored callback, because the second
    // alert lies on top and would receive an ordinary tap.
    const auto first = shown().shown()[0];
    first.onTap(0);
    advance(0.05);
    EXPECT_TRUE(evaluated(QStringLiteral("one()")));
    EXPECT_FALSE(evaluated(QStringLiteral("two()")));
}

struct MessageRow {
    const char* name;
    // Chooses the form of the alert as well as being its event argument; no record is fetched from
    // the page.
    const char* argument;
    const char* title;
    QStringList buttons;
};
void PrintTo(const MessageRow& r, std::ostream* os) { *os << r.name; }

class MessageAlertTest : public QMXBaseWebViewControllerTest, public ::testing::WithParamInterface<MessageRow> {};

TEST_P(MessageAlertTest, Code11ChoosesTheAlertByItsArgument)
{
    open();
    raise(QStringLiteral("11"), QString::fromUtf8(GetParam().argument));
    ASSERT_NE(shown().top(), nullptr);
    EXPECT_EQ(shown().top()->alert.title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(shown().top()->alert.buttonTitles(), GetParam().buttons);
    const std::size_t before = pageScripts().size();
    shown().tap(0);
    advance(0.5);
    // The first button sends nothing to the page, whichever form was chosen.
    EXPECT_EQ(pageScripts().size(), before);
}

// An empty argument gives the session alert, one particular text gives two buttons, and anything
// else gives a plain notice with a single button.
INSTANTIATE_TEST_SUITE_P(
    Rows, MessageAlertTest,
    ::testing::Values(MessageRow{"empty", "", "会话过期!", {"确定"}},
                      MessageRow{"opened", "您已开通手机银行服务!", "提示", {"取消", "登录手机银行"}},
                      MessageRow{"other", "请稍后", "提示", {"确定"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QMXBaseWebViewControllerTest, Code21ClosesTheScreenAndStopsReading)
{
    TestWebScreen* screen = open();
    // Left pending on purpose: if polling went on after the close command, the next tick would run
    // it again.
    page.raiseJson(QStringLiteral("21"), QString());
    advance(0.1);
    // Checked before the pop animation ends, while the screen still exists. Reading must stop with
    // the command itself and not only once the screen has gone.
    EXPECT_FALSE(screen->isPolling());
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(QMXBaseWebViewControllerTest, ATimePickerAnswersTheQuotedTime)
{
    TestWebScreen* screen = open();
    page.results.insert(QStringLiteral("picker()"), R"j({"formate":"HH:mm","text":"09:30","callback":"setTime(@)"})j");
    raise(QStringLiteral("09"), QStringLiteral("picker()"));
    // The HH:mm format selects the time picker, which is held in the same field as the day picker.
    // The cast is what tells the two apart.
    ASSERT_NE(dynamic_cast<VYKDatePickerHM*>(screen->datePickerYMD()), nullptr);
    screen->datePickerYMD()->submitDate();
    advance(0.05);
    EXPECT_TRUE(evaluated(QStringLiteral("setTime('09:30')")));
}

TEST_F(QMXBaseWebViewControllerTest, ADayPickerWithoutAStartDateStartsAtTheEarliestDay)
{
    TestWebScreen* screen = open();
    page.results.insert(QStringLiteral("picker()"),
                        R"j({"text":"","minDay":"2026-03-04","maxDay":"2026-12-31","callback":"set(@,@)"})j");
    raise(QStringLiteral("09"), QStringLiteral("picker()"));
    VYKDatePickerYMD* picker = screen->datePickerYMD();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(dynamic_cast<VYKDatePickerHM*>(picker), nullptr);
    picker->submitDate();
    advance(0.05);
    // With an empty text the picker opens on minDay, so submitting unchanged gives 2026-03-04, put
    // in for both @ marks.
    EXPECT_TRUE(evaluated(QStringLiteral("set('2026-03-04','2026-03-04')")));
}

TEST_F(QMXBaseWebViewControllerTest, AYearPickerAnswersInYearMonthForm)
{
    TestWebScreen* screen = open();
    page.results.insert(QStringLiteral("picker()"),
                        R"j({"formate":"yyyy","text":"2020","minDay":"2010","maxDay":"2030","callback":"y(@)"})j");
    raise(QStringLiteral("09"), QStringLiteral("picker()"));
    ASSERT_NE(screen->datePickerYM(), nullptr);
    screen->datePickerYM()->submitDate();
    advance(0.05);
    // A bare year still answers as year and month: 2020 becomes 2020-01, so the page has to expect
    // that form.
    EXPECT_TRUE(evaluated(QStringLiteral("y('2020-01')")));
}

TEST_F(QMXBaseWebViewControllerTest, ACancelledPickerAnswersNothing)
{
    TestWebScreen* screen = open();
    page.results.insert(QStringLiteral("picker()"), R"j({"text":"2026-01-02","callback":"set(@)"})j");
    raise(QStringLiteral("09"), QStringLiteral("picker()"));
    // Taken after the record was fetched, so any further script could only come from the
    // dismissal.
    const std::size_t before = pageScripts().size();
    screen->datePickerYMD()->dismissPicker();
    advance(1);
    EXPECT_EQ(pageScripts().size(), before);
}

TEST_F(QMXBaseWebViewControllerTest, Code10ShowsTheMenuAndRunsTheChosenEntry)
{
    TestWebScreen* screen = open();
    // Here the argument is the menu itself as a JSON list, not a script that returns one.
    raise(QStringLiteral("10"), R"j([{"name":"转账","func":"a()"},{"name":"查询","func":"b()"}])j");
    QMXActiveMenuSheet* sheet = screen->activeMenuSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->superview(), WaittingView::rootView());
    // The page takes no touches while the sheet is up. Choosing an entry must turn them on again,
    // which is checked after the tap.
    EXPECT_FALSE(screen->baseWebView()->isUserInteractionEnabled());
    // Two entries and the cancel button that the sheet adds at the end.
    ASSERT_EQ(sheet->buttons().size(), 3u);
    EXPECT_EQ(sheet->buttons()[1]->currentTitle(), QStringLiteral("查询"));
    advance(1);
    qmxtest::Screens::write(*window.rootViewController()->view(), "web-action-menu");
    sheet->buttons()[1]->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    advance(0.05);
    EXPECT_TRUE(evaluated(QStringLiteral("b()")));
    EXPECT_TRUE(screen->baseWebView()->isUserInteractionEnabled());
    // The sheet is reused and laid out again.
    raise(QStringLiteral("10"), QStringLiteral("not a list"));
    // The same object is filled again rather than replaced. An argument that is not a list gives
    // no entries, which leaves only the cancel button.
    EXPECT_EQ(screen->activeMenuSheet(), sheet);
    EXPECT_EQ(sheet->buttons().size(), 1u);
}

TEST_F(QMXBaseWebViewControllerTest, TheSheetOutlivesItsScreenWithoutReachingIt)
{
    TestWebScreen* screen = open();
    raise(QStringLiteral("10"), R"j([{"name":"a","func":"a()"}])j");
    QMXActiveMenuSheet* sheet = screen->activeMenuSheet();
    ASSERT_NE(sheet, nullptr);
    nav->popViewController(false);
    advance(1);
    // The sheet hangs on the shared root view and so survives the pop. Its delegate must be
    // cleared when the screen goes, or the taps below would call into a destroyed screen.
    EXPECT_EQ(sheet->delegate(), nullptr);
    sheet->buttons()[0]->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    sheet->buttons()[1]->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // The cancel tap that came second does not overwrite the entry chosen first.
    EXPECT_EQ(sheet->selectedFuncName(), QStringLiteral("a()"));
}

TEST_F(QMXBaseWebViewControllerTest, TheSheetOfThreeEntriesOnTheShortScreen)
{
    kit::core::DeviceProfile shortPhone;
    shortPhone.screenHeight = 480;
    // The shorter profile is put in force before the sheet is built and filled, since the frames
    // checked below are worked out from the screen height.
    kit::test::DeviceProfileScope scope(shortPhone);
    QMXActiveMenuSheet sheet;
    sheet.setActiveMenu(R"j([{"name":"1","func":"a()"},{"name":"2"},{"name":"3"}])j");
    // The sheet sits at the bottom edge: 220 plus 260 is the screen height of 480.
    EXPECT_TRUE(Near(sheet.frame(), QRectF(0, 220, 320, 260)));
    ASSERT_EQ(sheet.buttons().size(), 4u);
    // Tags follow the order in the list, with cancel last.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet.buttons()[static_cast<std::size_t>(i)]->tag(), i);
    // Buttons are 45 high and placed every 55: the second at 80, the fourth at 190. The last one
    // ends at 235, leaving 25 below it in a sheet 260 high, and 21 is left on both sides.
    EXPECT_TRUE(Near(sheet.buttons()[3]->frame(), QRectF(21, 190, 278, 45)));
    EXPECT_TRUE(Near(sheet.buttons()[1]->frame(), QRectF(21, 80, 278, 45)));
    EXPECT_EQ(sheet.buttons()[3]->currentTitle(), QStringLiteral("取消"));
    // Its pictures: the top edge, the body and the buttons' backgrounds.
    for (kit::ui::View* v : sheet.subviews()) {
        if (auto* image = dynamic_cast<kit::ui::ImageView*>(v)) {
            EXPECT_FALSE(image->image().isNull());
        }
    }
    EXPECT_FALSE(sheet.buttons()[0]->currentBackgroundImage().isNull());
    EXPECT_FALSE(sheet.buttons()[3]->currentBackgroundImage().isNull());
    ASSERT_NE(sheet.shieldView(), nullptr);
    // The frame is in the sheet's own coordinates, so it begins 50 above the sheet's top edge.
    EXPECT_TRUE(Near(sheet.shieldView()->frame(), QRectF(0, -50, 320, 460)));
    sheet.setShowPosition();
    // 130 is half the sheet's height, so the shown sheet has its bottom edge at 424, and the
    // hidden one checked next has its top edge at 468.
    EXPECT_TRUE(Near(sheet.center(), QPointF(160, 424 - 130)));
    sheet.setHiddenPosition();
    EXPECT_TRUE(Near(sheet.center(), QPointF(160, 468 + 130)));
}

}  // namespace
