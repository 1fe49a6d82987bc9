// A bank page with 50 versioned resources (style sheets, scripts, images)
// on real Chromium against the local bank over loopback TLS: how long the
// page takes to load with every resource from the bank (the cache not
// started), on the cache's first run (fetched through the cache and
// stored), from the cache's files in a new run, and from memory in the same
// run. The page itself comes from the bank each time. Loopback answers at
// once; the second argument delays each of the bank's answers (the page's
// too) by a mobile network's round trip, in milliseconds.
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebCache.h"
#include "QMXMobileBank/Share/Model/QMXWebCacheModel.h"
#include "kit/core/Settings.h"
#include "kit/host/ChromiumEngine.h"
#include "kit/host/WebResourceRouter.h"
#include "kit/ui/WebView.h"
#include "kit/ui/WebViewDelegate.h"
#include "tests/QMXMobileBank/Share/Model/test/QMXWebCacheModelTestApi.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tools/testbank/server/WebResourceServices.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

using kit::ui::WebView;
using qmxtest::LocalBank;
using testbank::WebResourceServices;

namespace {

constexpr int kResources = 50;

class Loaded : public kit::ui::WebViewDelegate {
public:
    int finished = 0;
    void webViewDidFinishLoad(WebView&) override { ++finished; }
};

struct Page {
    Loaded delegate;
    std::unique_ptr<WebView> view = std::make_unique<WebView>(QRectF(0, 0, 320, 504));
    Page()
    {
        view->setDelegate(&delegate);
        if (auto* engine = dynamic_cast<kit::host::ChromiumEngine*>(view->engine())) {
            engine->widget()->resize(320, 504);
            engine->widget()->show();
        }
    }
    // Milliseconds until the page and all its scripts have run; < 0 on failure.
    double load()
    {
        const int before = delegate.finished;
        QElapsedTimer timer;
        timer.start();
        view->loadRequest(QUrl(LocalBank::urlFor(QStringLiteral("%1?count=%2").arg(WebResourceServices::manyService).arg(kResources))));
        if (!LocalBank::runUntil([&] { return delegate.finished > before; }, 60))
            return -1;
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        QString ran;
        bool answered = false;
        view->evaluateScript("manyLoaded", [&](const QString& r) {
            ran = r;
            answered = true;
        });
        if (!LocalBank::runUntil([&] { return answered; }, 10) || ran != QString::number(kResources))
            return -1;
        return ms;
    }
};

size_t bankHits()
{
    size_t n = 0;
    for (int i = 0; i < kResources; ++i)
        n += WebResourceServices::hits(LocalBank::shared(), WebResourceServices::manyResource(i));
    return n;
}

enum class Mode { Bank, FirstRun, Disk, Memory };

void startCache()
{
    QMXWebCacheModelTestApi::reset({[] {
        QMXWebCacheModel::Environment env;
        env.standardError = [](const QByteArray&) {};
        return env;
    }()});
    QMXBankWebCache::initWebCache();
}

void BM_PageWith50Resources(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    const double latency = static_cast<double>(state.range(1)) / 1000;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto& bank = LocalBank::shared();
        LocalBank::reset();
        WebResourceServices::install(bank, kit::core::Settings::shared().string("webcache.redirectKey").toStdString());
        if (latency > 0) {
            bank.script(WebResourceServices::manyService, testbank::Script::delay(latency));
            for (int i = 0; i < kResources; ++i)
                bank.script(WebResourceServices::manyResource(i), testbank::Script::delay(latency));
        }
        QMXWebCacheModelTestApi::shutDown();
        if (mode != Mode::Bank) {
            startCache();
            QMXWebCacheModel::clearWebCache();
        }
        Page page;
        if (mode == Mode::Disk || mode == Mode::Memory) {
            if (page.load() < 0) {
                state.SkipWithError("the warming load failed");
                return;
            }
            if (mode == Mode::Disk)
                startCache();  // a new run on the same files
        }
        bank.clearRequests();
        state.ResumeTiming();
        const double ms = page.load();
        state.PauseTiming();
        if (ms < 0) {
            state.SkipWithError("the page did not load");
            return;
        }
        const size_t expected = (mode == Mode::Bank || mode == Mode::FirstRun) ? kResources : 0;
        if (bankHits() != expected) {
            state.SkipWithError("the bank saw other requests than expected");
            return;
        }
        total += ms;
        ++runs;
        state.ResumeTiming();
    }
    state.counters["page_ms"] = total / runs;
}
BENCHMARK(BM_PageWith50Resources)
    ->ArgNames({"bank0_first1_disk2_memory3", "latency_ms"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 50}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // The cache's files in a home of their own.
    QTemporaryDir home;
    qputenv("QMX_HOME", home.path().toLocal8Bit());
    kit::host::WebResourceRouter::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LocalBank::configureClient();
    kit::host::WebResourceRouter::install();
    kit::host::ChromiumEngine::install({[] { return QUrl(LocalBank::baseUrl()).host(); }});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WebView::setEngineFactory(nullptr);
    QMXWebCacheModelTestApi::shutDown();
    return 0;
}
