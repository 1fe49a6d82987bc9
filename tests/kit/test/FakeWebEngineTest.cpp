/*
 * Pins down how a fake browser engine behaves, so that tests built on it can rely on its order of
 * events. Loads and scripts are queued when asked for and run when the manual clock turns; a
 * recording client notes what the engine reports. The tests then compare the event list, the
 * current URL and the logs of requests, and check that stopping, replacing or destroying the
 * engine drops the right pending work.
 */
#include "kit/test/FakeWebEngine.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/WebEngineClient.h"
#include "kit/ui/WebView.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

using kit::test::FakeWebEngine;
using kit::test::ManualClockScope;
using kit::ui::WebView;

namespace {

// Writes down what the page reports, as "ask <host> <type>", "start",
// "finish", "fail <error>".
class RecordingClient final : public kit::ui::WebEngineClient {
public:
    // The question is noted before it is answered, so a refused load leaves an "ask" with no
    // "start" after it.
    bool engineShouldStartLoad(const QUrl& url, int type) override
    {
        events << QStringLiteral("ask %1 %2").arg(url.host()).arg(type);
        return url.host() != refusedHost;
    }
    void engineDidStartLoad() override { events << QStringLiteral("start"); }
    void engineDidFinishLoad() override { events << QStringLiteral("finish"); }
    void engineDidFailLoad(const QString& error) override { events << QStringLiteral("fail ") + error; }

    QStringList events;
    QString refusedHost;
};

class FakeWebEngineTest : public ::testing::Test {
protected:
    FakeWebEngineTest() { engine_->setClient(&client_); }
    // Runs the work that is due now without moving the time.
    void turn() { time_.advance(0); }

    // The order of these members matters. They are destroyed from last to first, so the engine
    // goes while its client and the clock still exist.
    ManualClockScope time_;
    RecordingClient client_;
    std::unique_ptr<FakeWebEngine> engine_ = std::make_unique<FakeWebEngine>();
};

QUrl url(const char* host) { return QUrl(QStringLiteral("https://%1/").arg(QLatin1String(host))); }

TEST_F(FakeWebEngineTest, ALoadIsCheckedStartedAndFinishedOnLaterTurns)
{
    engine_->load(url("a.test"));
    EXPECT_TRUE(client_.events.isEmpty());
    EXPECT_TRUE(engine_->url().isEmpty());
    // The request is logged at once, while the URL and the events wait for the turn.
    EXPECT_EQ(engine_->loadedRequests(), std::vector<QUrl>{url("a.test")});
    turn();
    EXPECT_EQ(client_.events, (QStringList{"ask a.test 5", "start", "finish"}));
    EXPECT_EQ(engine_->url(), url("a.test"));
    EXPECT_FALSE(engine_->isLoading());
    EXPECT_EQ(engine_->pendingCount(), 0u);
}

TEST_F(FakeWebEngineTest, ARefusedOrFailingLoadSaysSo)
{
    client_.refusedHost = QStringLiteral("no.test");
    // Only registers the error for this URL; the failure shows when it is loaded below.
    engine_->failLoad(url("down.test"), QStringLiteral("offline"));
    engine_->load(url("no.test"));
    engine_->load(url("down.test"));
    turn();
    EXPECT_EQ(client_.events, (QStringList{"ask no.test 5", "ask down.test 5", "start", "fail offline"}));
    // The URL changes when a load starts, not when it succeeds, so a failed page is still the
    // current one.
    EXPECT_EQ(engine_->url(), url("down.test"));
    EXPECT_EQ(engine_->loadedRequests(), (std::vector<QUrl>{url("no.test"), url("down.test")}));
}

TEST_F(FakeWebEngineTest, ScriptsAreAnsweredOnALaterTurnInTheOrderAsked)
{
    // An exact answer goes before the general answerer: "known" gives "exact" and not "known!",
    // while the other two scripts fall through to the function.
    engine_->answer(QStringLiteral("known"), QStringLiteral("exact"));
    engine_->setScriptAnswerer([](const QString& s) { return s + QStringLiteral("!"); });
    QStringList answers;
    for (const char* script : {"known", "other", "last"})
        engine_->evaluateScript(QString::fromLatin1(script), [&](const QString& r) { answers << r; });
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(engine_->pendingCount(), 3u);
    turn();
    EXPECT_EQ(answers, (QStringList{"exact", "other!", "last!"}));
    EXPECT_EQ(engine_->evaluatedScripts(), (std::vector<QString>{"known", "other", "last"}));
}

TEST_F(FakeWebEngineTest, AScriptWithoutAnAnswerGivesEmptyText)
{
    // Starts as non-empty text, so an empty answer can be told from a callback that did not run.
    QString answer = QStringLiteral("unset");
    engine_->evaluateScript(QStringLiteral("undefined"), [&](const QString& r) { answer = r; });
    turn();
    EXPECT_EQ(answer, QString());
}

TEST_F(FakeWebEngineTest, AClosedPageDropsWhatItStillOwes)
{
    bool answered = false;
    engine_->load(url("a.test"));
    engine_->evaluateScript(QStringLiteral("x"), [&](const QString&) { answered = true; });
    // Both the load and the script are still queued here. Neither may touch the destroyed engine
    // or call back on the turn below.
    engine_.reset();
    turn();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(client_.events.isEmpty());
}

TEST_F(FakeWebEngineTest, AClientMayCloseThePageFromItsStartReport)
{
    struct Closer final : kit::ui::WebEngineClient {
        // Points to the fixture's own unique_ptr, so the client can destroy the engine from inside
        // one of its reports.
        std::unique_ptr<FakeWebEngine>* engine = nullptr;
        bool engineShouldStartLoad(const QUrl&, int) override { return true; }
        // The engine is destroyed while its own code is still on the call stack, so after this
        // report it may not touch its members or go on to report a finish.
        void engineDidStartLoad() override { engine->reset(); }
        void engineDidFinishLoad() override { ADD_FAILURE() << "finish reported by a closed page"; }
        void engineDidFailLoad(const QString&) override { ADD_FAILURE() << "failure reported by a closed page"; }
    } closer;
    closer.engine = &engine_;
    engine_->setClient(&closer);
    engine_->load(url("a.test"));
    turn();
    EXPECT_EQ(engine_, nullptr);
}

TEST_F(FakeWebEngineTest, StoppingDropsTheLoadButNotTheScripts)
{
    QString answer;
    engine_->load(url("a.test"));
    // The dot marks that the callback ran, since the answer itself is empty.
    engine_->evaluateScript(QStringLiteral("x"), [&](const QString& r) { answer = r + QStringLiteral("."); });
    engine_->stopLoading();
    turn();
    EXPECT_TRUE(client_.events.isEmpty());
    EXPECT_EQ(answer, QStringLiteral("."));
    EXPECT_FALSE(engine_->isLoading());
    EXPECT_TRUE(engine_->url().isEmpty());
}

TEST_F(FakeWebEngineTest, ANewerNavigationSupersedesTheOlderOnesFinish)
{
    engine_->load(url("a.test"));
    engine_->load(url("b.test"));
    turn();
    // Both loads start within the same turn, but the second begins before the first has finished,
    // so only b.test reports a finish.
    EXPECT_EQ(client_.events, (QStringList{"ask a.test 5", "start", "ask b.test 5", "start", "finish"}));
    EXPECT_EQ(engine_->url(), url("b.test"));
}

TEST_F(FakeWebEngineTest, BackAndReloadNavigateWithTheirTypes)
{
    EXPECT_FALSE(engine_->canGoBack());
    engine_->load(url("a.test"));
    engine_->load(url("b.test"));
    turn();
    // a.test never finished, yet it can be gone back to: a page enters the history when it starts.
    EXPECT_TRUE(engine_->canGoBack());
    // Drops the events of the two loads, so the final comparison holds just the back step and the
    // reload.
    client_.events.clear();
    engine_->goBack();
    turn();
    EXPECT_EQ(engine_->url(), url("a.test"));
    EXPECT_FALSE(engine_->canGoBack());
    engine_->reload();
    turn();
    EXPECT_EQ(client_.events, (QStringList{QStringLiteral("ask a.test %1").arg(static_cast<int>(kit::ui::WebViewNavigationType::BackForward)), "start", "finish",
                                           QStringLiteral("ask a.test %1").arg(static_cast<int>(kit::ui::WebViewNavigationType::Reload)), "start", "finish"}));
    // Reloading adds no history entry, so the first page still has nothing behind it.
    EXPECT_FALSE(engine_->canGoBack());
}

}  // namespace
