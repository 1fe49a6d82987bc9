/*
 * Plays a page engine whose work is split into steps on a queue, one run loop task per step. A
 * navigation first asks the client and starts, then queues a second step that finishes or fails;
 * scripts take one step each. The engine alone owns the queue for longer than a moment, so an
 * expired weak pointer to it means the engine is gone. A navigation counter tells a finish step
 * whether it is still current.
 */
#include "kit/test/FakeWebEngine.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/WebView.h"

#include <deque>
#include <utility>

namespace kit::test {

// One page's steps in order. Each posted loop task delivers the oldest step,
// so steps keep their order whatever else the loop runs in between.
struct FakeWebEngine::Queue {
    struct Step {
        std::function<void()> run;  // empty once dropped
        bool load = false;
    };
    std::deque<Step> steps;
};

FakeWebEngine::FakeWebEngine() : queue_(std::make_shared<Queue>()) {}

FakeWebEngine::~FakeWebEngine() = default;

void FakeWebEngine::answer(const QString& script, const QString& result) { answers_.insert(script, result); }

void FakeWebEngine::setScriptAnswerer(ScriptAnswerer answerer) { answerer_ = std::move(answerer); }

void FakeWebEngine::failLoad(const QUrl& url, const QString& error) { failures_.insert(url, error); }

std::size_t FakeWebEngine::pendingCount() const
{
    std::size_t n = 0;
    // Steps emptied by stopLoading() still sit in the queue but are not counted.
    for (const auto& step : queue_->steps)
        n += step.run ? 1 : 0;
    return n;
}

void FakeWebEngine::deliver(std::function<void()> step, bool load)
{
    queue_->steps.push_back({std::move(step), load});
    std::weak_ptr<Queue> weak = queue_;
    kit::core::RunLoop::main().post([weak] {
        std::function<void()> run;
        {
            // Not held while the step runs: its callback may destroy the engine.
            auto queue = weak.lock();
            // A failed lock means the engine was destroyed, so steps may capture a bare `this`:
            // they are not run after that.
            if (!queue || queue->steps.empty())
                return;
            // Moved to a local so the closure survives even if running it destroys the queue.
            run = std::move(queue->steps.front().run);
            queue->steps.pop_front();
        }
        if (run)
            run();
    });
}

void FakeWebEngine::load(const QUrl& url)
{
    navigate(url, static_cast<int>(kit::ui::WebViewNavigationType::Other), History::Push);
}

void FakeWebEngine::loadHtml(const QString& html, const QUrl& baseUrl)
{
    html_ = html;
    navigate(baseUrl, static_cast<int>(kit::ui::WebViewNavigationType::Other), History::Push);
}

void FakeWebEngine::navigate(const QUrl& url, int navigationType, History history)
{
    // Logged at the call, before the client is asked, so a refused navigation appears too.
    requests_.push_back(url);
    std::weak_ptr<Queue> alive = queue_;
    deliver(
        [this, alive, url, navigationType, history] {
            if (client_ && !client_->engineShouldStartLoad(url, navigationType))
                return;
            // The client's answer may have destroyed the engine, so this test must come before any
            // member is touched.
            if (alive.expired())
                return;
            // History changes only once the client agrees. Going back from [A, B] navigates to A
            // and pops B, leaving [A]. The size is tested again because it may have changed since
            // goBack().
            if (history == History::Back && history_.size() > 1)
                history_.pop_back();
            else if (history == History::Push || history_.empty())
                history_.push_back(url);
            current_ = url;
            loading_ = true;
            // Taken before the client hears of the start, so a stopLoading() made in that callback
            // already makes this number stale.
            const int navigation = ++navigation_;
            if (client_)
                client_->engineDidStartLoad();
            if (alive.expired())
                return;  // the client closed the page
            deliver(
                [this, url, navigation] {
                    if (navigation != navigation_)
                        return;  // superseded by a newer navigation
                    loading_ = false;
                    if (!client_)
                        return;
                    // Looked up at the finish, so failLoad() still counts if called after load()
                    // but before this step.
                    auto failure = failures_.constFind(url);
                    if (failure != failures_.constEnd())
                        client_->engineDidFailLoad(failure.value());
                    else
                        client_->engineDidFinishLoad();
                },
                true);
        },
        true);
}

void FakeWebEngine::evaluateScript(const QString& script, std::function<void(const QString&)> done)
{
    scripts_.push_back(script);
    deliver(
        [this, script, done = std::move(done)] {
            // Answered when the page runs it, as a page would.
            QString result;
            // Looked up on delivery, so answers registered after the call but before this turn are
            // used.
            auto known = answers_.constFind(script);
            if (known != answers_.constEnd())
                result = known.value();
            else if (answerer_)
                result = answerer_(script);
            if (done)
                done(result);
        },
        false);
}

void FakeWebEngine::stopLoading()
{
    // Emptied rather than erased: each posted task removes one step, and erasing would let later
    // steps run on an earlier task. Script steps stay.
    for (auto& step : queue_->steps)
        if (step.load)
            step.run = nullptr;
    // Outdates the running navigation, including one whose finish step is not queued yet.
    ++navigation_;
    loading_ = false;
}

void FakeWebEngine::reload()
{
    // The address is set when a load starts, so before the first accepted one there is nothing to
    // reload.
    if (!current_.isEmpty())
        navigate(current_, static_cast<int>(kit::ui::WebViewNavigationType::Reload), History::Keep);
}

void FakeWebEngine::goBack()
{
    // The entry before the last is the target; the list itself is trimmed when the navigation
    // starts.
    if (canGoBack())
        navigate(history_[history_.size() - 2], static_cast<int>(kit::ui::WebViewNavigationType::BackForward), History::Back);
}

}  // namespace kit::test
