// The page bridge on real Chromium with the bank's bridge page over loopback
// TLS: how long an event the page raises waits until its callback runs in the
// page, with reading on a 0.1 s timer as web screens read, and what one idle
// reading tick costs the client's process.
#include "bench/support/ProcessCpu.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/host/ChromiumEngine.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/WebView.h"
#include "kit/ui/WebViewDelegate.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BridgeTestPage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>


using kit::ui::WebView;
using qmxtest::LocalBank;
using testbank::BridgeTestPage;

namespace {

class Loaded : public kit::ui::WebViewDelegate {
public:
    int finished = 0;
    void webViewDidFinishLoad(WebView&) override { ++finished; }
};

// A web view showing the bridge page.
struct Page {
    Loaded delegate;
    std::unique_ptr<WebView> view = std::make_unique<WebView>(QRectF(0, 0, 320, 504));
    bool load()
    {
        view->setDelegate(&delegate);
        // Shown, as on a screen: Chromium slows the timers of hidden pages.
        if (auto* engine = dynamic_cast<kit::host::ChromiumEngine*>(view->engine())) {
            engine->widget()->resize(320, 504);
            engine->widget()->show();
        }
        view->loadRequest(QUrl(LocalBank::urlFor(BridgeTestPage::pageService)));
        return LocalBank::runUntil([&] { return delegate.finished > 0; }, 20);
    }
};

// One reading as web screens do it: the code in JSON form, or the bare code
// read again and its argument; an event gets its callback evaluated.
void readOnce(WebView& view, std::function<void()> done)
{
    view.evaluateScript("getWebkitEventCode()", [&view, done](const QString& first) {
        const QJsonObject json = QJsonDocument::fromJson(first.toUtf8()).object();
        if (!json.isEmpty()) {
            const QString name = json.value("name").toString();
            view.evaluateScript("recordCallback(" + kit::ui::ScriptText::quoted(name) + ")", [done](const QString&) { done(); });
            return;
        }
        view.evaluateScript("getWebkitEventCode()", [&view, done](const QString& code) {
            if (code.isEmpty() || code == "0") {
                done();
                return;
            }
            view.evaluateScript("getWebkitEvent()", [&view, done](const QString& arg) {
                view.evaluateScript("recordCallback(" + kit::ui::ScriptText::quoted(arg) + ")", [done](const QString&) { done(); });
            });
        });
    });
}

void BM_EventToCallbackLatency(benchmark::State& state)
{
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LocalBank::reset();
        BridgeTestPage::install(LocalBank::shared());
        Page page;
        if (!page.load()) {
            state.SkipWithError("the page did not load");
            return;
        }
        bool running = false;
        kit::core::Timer poll(0.1, true, [&] {
            if (running)
                return;  // the previous tick is still reading
            running = true;
            readOnce(*page.view, [&] { running = false; });
        });
        // Spaced wider than the timer, off its beat, so each event waits a
        // different part of a tick.
        page.view->evaluateScript(QStringLiteral("raiseWebkitEvents(%1, 113, '03')").arg(events), nullptr);
        auto& bank = LocalBank::shared();
        if (!LocalBank::runUntil([&] { return BridgeTestPage::callbacks(bank).size() >= std::size_t(events); }, events * 0.5 + 10)) {
            state.SkipWithError("callbacks missing");
            return;
        }
        std::vector<double> ms;
        for (const std::string& body : BridgeTestPage::callbacks(bank))
            ms.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(body)).object().value("latencyMs").toDouble());
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double v : ms)
            sum += v;
        state.counters["events"] = static_cast<double>(ms.size());
        state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(ms.size())))];
        state.counters["max_ms"] = ms.back();
    }
}
BENCHMARK(BM_EventToCallbackLatency)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// CPU of the client's process for one idle tick (both bare-form reads),
// ticks run back to back.
void BM_IdleTick(benchmark::State& state)
{
    Page page;
    if (!page.load()) {
        state.SkipWithError("the page did not load");
        return;
    }
    const int ticks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double cpu0 = qmxbench::ProcessCpu::seconds();
        int done = 0;
        std::function<void()> next = [&] {
            if (++done < ticks)
                readOnce(*page.view, next);
        };
        readOnce(*page.view, next);
        if (!LocalBank::runUntil([&] { return done >= ticks; }, 60)) {
            state.SkipWithError("ticks did not end");
            return;
        }
        state.counters["cpu_ms_per_tick"] = (qmxbench::ProcessCpu::seconds() - cpu0) * 1000 / ticks;
    }
}
BENCHMARK(BM_IdleTick)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Chromium offscreen, as root on this machine: no sandbox, no GPU.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LocalBank::configureClient();
    kit::host::ChromiumEngine::install({[] { return QUrl(LocalBank::baseUrl()).host(); }});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WebView::setEngineFactory(nullptr);
    return 0;
}
