// The web screen's page bridge on real Chromium with the bank's bridge page
// over loopback TLS: how long an event the page raises waits until its
// callback runs in the page, with the screen reading on its own 0.1 s timer,
// and what one idle reading of the screen costs the client's process.
#include "bench/support/ProcessCpu.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseWebViewController.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/host/ChromiumEngine.h"
#include "kit/ui/Application.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/BridgeTestPage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

using qmxtest::LocalBank;
using testbank::BridgeTestPage;

namespace {

// The bank screen's addresses; command 03 answers with its argument.
class BenchScreen : public QMXBaseWebViewController {
public:
    QString getServerURL(const QString& path) override { return QMXShareUtil::getServerURL(path); }
    void HandCode03(const QString& argument) override { callPage(QStringLiteral("recordCallback"), {argument}); }
};

// A window whose stack shows the web screen with the bridge page.
struct Shown {
    kit::ui::Window window{QRectF(0, 0, 320, 568)};
    BenchScreen* screen = nullptr;

    bool open()
    {
        auto stack = std::make_unique<QMXNavigationController>(QMXViewController::create<QMXBaseViewController>());
        QMXNavigationController* nav = stack.get();
        window.setRootViewController(std::move(stack));
        window.makeKeyAndVisible();
        auto made = QMXViewController::create<BenchScreen>();
        made->setRequestURL(QString::fromLatin1(BridgeTestPage::pageService));
        screen = made.get();
        nav->pushViewController(std::move(made), false);
        // Shown, as the host shows it: Chromium slows the timers of hidden pages.
        if (auto* engine = dynamic_cast<kit::host::ChromiumEngine*>(screen->baseWebView()->engine())) {
            engine->widget()->resize(320, 504);
            engine->widget()->show();
        }
        return LocalBank::runUntil([&] { return ready(); }, 20);
    }
    bool ready()
    {
        bool done = false;
        QString type;
        screen->baseWebView()->evaluateScript(QStringLiteral("typeof raiseWebkitEvent"), [&](const QString& r) {
            type = r;
            done = true;
        });
        return LocalBank::runUntil([&] { return done; }, 10) && !screen->baseWebView()->isLoading()
            && type == QLatin1String("function");
    }
    ~Shown()
    {
        window.setRootViewController(nullptr);
        kit::ui::Application::shared().resetForTesting();
    }
};

void BM_EventToCallbackLatency(benchmark::State& state)
{
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LocalBank::reset();
        BridgeTestPage::install(LocalBank::shared());
        Shown shown;
        if (!shown.open()) {
            state.SkipWithError("the page did not load");
            return;
        }
        // Spaced wider than the timer, off its beat, so each event waits a
        // different part of a tick.
        shown.screen->baseWebView()->evaluateScript(QStringLiteral("raiseWebkitEvents(%1, 113, '03')").arg(events),
                                                    nullptr);
        auto& bank = LocalBank::shared();
        if (!LocalBank::runUntil([&] { return BridgeTestPage::callbacks(bank).size() >= std::size_t(events); },
                                 events * 0.5 + 10)) {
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

// CPU of the client's process for one idle reading of the screen (the page
// idle in the bare form: both reads), readings run back to back with the
// screen's own timer stopped.
void BM_IdleTick(benchmark::State& state)
{
    LocalBank::reset();
    BridgeTestPage::install(LocalBank::shared());
    Shown shown;
    if (!shown.open()) {
        state.SkipWithError("the page did not load");
        return;
    }
    BenchScreen* screen = shown.screen;
    screen->stopTimer();
    const int ticks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double cpu0 = qmxbench::ProcessCpu::seconds();
        int done = 0;
        // The next reading starts when the last one ended.
        std::function<void()> next = [&] {
            if (++done <= ticks)
                screen->doRequest(next);
        };
        next();
        if (!LocalBank::runUntil([&] { return done > ticks; }, 120)) {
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
    kit::ui::WebView::setEngineFactory(nullptr);
    return 0;
}
