// What a shown window costs in real time: the event-loop wake-ups, paints
// and CPU time of the process while its tree stands still, after one
// change, and while an animation runs and once it has ended.
#include "bench/support/ProcessCpu.h"
#include "kit/core/RunLoop.h"
#include "kit/host/HostWindow.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <functional>


using namespace kit::ui;

namespace {

// Counts, process-wide, the events that wake the loop (timers, queued
// calls, update requests) and the paints of one widget.
class EventCounter : public QObject {
public:
    explicit EventCounter(const QObject* painted) : painted_(painted) { qApp->installEventFilter(this); }
    ~EventCounter() override { qApp->removeEventFilter(this); }
    const QObject* ignored = nullptr;
    long wakeups = 0;
    long paints = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == ignored)
            return false;
        switch (e->type()) {
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::UpdateRequest:
            ++wakeups;
            break;
        case QEvent::Paint:
            if (o == painted_)
                ++paints;
            break;
        default:
            break;
        }
        return false;
    }

private:
    const QObject* painted_;
};

// Turns the event loop for `ms` of real time.
void runFor(int ms, EventCounter* counter = nullptr)
{
    QEventLoop loop;
    QTimer stop;
    stop.setSingleShot(true);
    stop.setTimerType(Qt::PreciseTimer);
    QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (counter)
        counter->ignored = &stop;
    stop.start(ms);
    loop.exec();
}

// A screen of 100 cells with labels, shown in a host window.
struct Scene {
    Scene() : window(QRectF(0, 0, 320, 568))
    {
        window.setBackgroundColor(Qt::white);
        for (int i = 0; i < 100; ++i) {
            const double x = (i % 4) * 80, y = (i / 4) * 22;
            auto cell = std::make_unique<View>(QRectF(x + 2, y + 2, 76, 20));
            cell->setBackgroundColor(QColor::fromHsv((i * 13) % 360, 120, 240));
            auto label = std::make_unique<Label>(QRectF(4, 0, 68, 20));
            label->setText(QStringLiteral("账户 %1").arg(i));
            cell->addSubview(std::move(label));
            View* added = window.addSubview(std::move(cell));
            if (i == 0)
                first = added;
        }
        host = std::make_unique<kit::host::HostWindow>(window);
        host->show();
        runFor(200);  // the first paint and whatever settles after it
    }
    Window window;
    View* first = nullptr;
    std::unique_ptr<kit::host::HostWindow> host;
};

// Starts `scene`'s change, turns the loop for the benchmark's period and
// then for half a second more, and reports both stretches.
void measure(benchmark::State& state, const std::function<void(Scene&)>& start)
{
    Scene scene;
    const int ms = static_cast<int>(state.range(0));
    for (auto _ : state) {
        EventCounter during(scene.host.get());
        const double cpu0 = qmxbench::ProcessCpu::seconds();
        start(scene);
        runFor(ms, &during);
        const double seconds = ms / 1000.0;
        state.counters["wakeups_per_s"] = static_cast<double>(during.wakeups) / seconds;
        state.counters["paints"] = static_cast<double>(during.paints);
        state.counters["cpu_ms_per_s"] = (qmxbench::ProcessCpu::seconds() - cpu0) * 1000 / seconds;
        EventCounter after(scene.host.get());
        runFor(500, &after);
        state.counters["wakeups_after"] = static_cast<double>(after.wakeups);
        state.counters["paints_after"] = static_cast<double>(after.paints);
    }
}

// Nothing changes and nothing animates: the target is no wake-up at all.
void BM_StillWindow(benchmark::State& state)
{
    measure(state, [](Scene&) {});
}
BENCHMARK(BM_StillWindow)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One colour change, then stillness: one paint.
void BM_OneChange(benchmark::State& state)
{
    measure(state, [](Scene& s) { s.first->setBackgroundColor(Qt::red); });
}
BENCHMARK(BM_OneChange)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A half-second fade in a one-second period: frames while it runs, none
// after it.
void BM_AnimationThenStill(benchmark::State& state)
{
    measure(state, [](Scene& s) { View::animate(0.5, [&] { s.first->setAlpha(0.2); }); });
}
BENCHMARK(BM_AnimationThenStill)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
