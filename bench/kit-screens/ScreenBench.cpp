// Frames of the screens as the host paints them (a HostWindow on the
// offscreen platform at scale 2, one frame = the window's tick and a
// synchronous repaint): scrolling a table of 1,000 rows whose cells are
// reused, and pushing a screen with its slide. Time runs on the manual clock,
// one 60 Hz step a frame, so every run paints the same frames. Each frame
// also counts the heap allocations of the main thread, split into the tick
// (layout, the cells coming and going) and the paint.
#include "kit/host/HostWindow.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

// Counting allocations means standing in for malloc itself (Qt's containers
// allocate with malloc, not operator new). Sanitizer builds keep their own
// allocator and count nothing.
#if !defined(__SANITIZE_ADDRESS__)
#define QMX_COUNTS_ALLOCATIONS 1
namespace {
__attribute__((tls_model("initial-exec"))) thread_local long tAllocations = 0;
}
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n)
{
    ++tAllocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size)
{
    ++tAllocations;
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n)
{
    ++tAllocations;
    return __libc_realloc(p, n);
}
}
#else
#define QMX_COUNTS_ALLOCATIONS 0
namespace {
long tAllocations = 0;
}
#endif

using namespace kit::ui;

namespace {

constexpr double kFrame = Window::kFrameInterval;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Shown and exposed, so that repaints reach the backing store.
void show(kit::host::HostWindow& host)
{
    host.show();
    QCoreApplication::processEvents();
    if (!host.isVisible() || !host.windowHandle() || !host.windowHandle()->isExposed())
        qFatal("the host window is not exposed");
    host.repaint();
}

// One frame as the host makes it.
struct Frame {
    double ms = 0;     // wall clock: what the user sees
    double cpuMs = 0;  // the thread's CPU time: the same less the machine's other load
    long tickAllocations = 0;
    long paintAllocations = 0;
};

Frame frame(kit::host::HostWindow& host)
{
    Frame f;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = threadCpuMs();
    const long a0 = tAllocations;
    host.tick();
    const long a1 = tAllocations;
    host.repaint();
    f.paintAllocations = tAllocations - a1;
    f.tickAllocations = a1 - a0;
    f.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    f.cpuMs = threadCpuMs() - cpu0;
    return f;
}

// 1,000 rows of a title and a detail, texts made up front so that the source
// itself allocates nothing while the table scrolls.
class Rows : public TableViewDataSource {
public:
    Rows()
    {
        for (int i = 0; i < 1000; ++i) {
            titles_.push_back(QStringLiteral("账户 %1").arg(i));
            details_.push_back(QStringLiteral("%1.00").arg(i * 37));
        }
    }
    int numberOfRows(TableView&, int) override { return static_cast<int>(titles_.size()); }
    std::unique_ptr<TableViewCell> cellForRow(TableView& t, IndexPath ip) override
    {
        auto cell = t.dequeueReusableCellOf<TableViewCell>(QStringLiteral("row"));
        if (!cell) {
            cell = std::make_unique<TableViewCell>(QStringLiteral("row"));
            ++made;
        }
        cell->textLabel()->setText(titles_[static_cast<std::size_t>(ip.row)]);
        cell->detailTextLabel()->setText(details_[static_cast<std::size_t>(ip.row)]);
        cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
        return cell;
    }
    long made = 0;

private:
    std::vector<QString> titles_, details_;
};

void addFrameCounters(benchmark::State& state, std::vector<Frame>& frames)
{
    std::vector<double> ms, cpu;
    long tick = 0, paint = 0, worstTick = 0;
    for (const Frame& f : frames) {
        ms.push_back(f.ms);
        cpu.push_back(f.cpuMs);
        tick += f.tickAllocations;
        paint += f.paintAllocations;
        worstTick = std::max(worstTick, f.tickAllocations);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    const double n = static_cast<double>(frames.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
    state.counters["max_cpu_ms"] = cpu.back();
    state.counters["tick_allocs"] = static_cast<double>(tick) / n;
    state.counters["tick_allocs_max"] = static_cast<double>(worstTick);
    state.counters["paint_allocs"] = static_cast<double>(paint) / n;
    state.counters["counted"] = QMX_COUNTS_ALLOCATIONS;
}

// A flick's steady part: 13 points a frame (780 points a second) down the
// table and back, every frame a repaint of the whole table.
void BM_ScrollTable1000(benchmark::State& state)
{
    kit::test::ManualClockScope clock;
    Rows rows;
    Window window(QRectF(0, 0, 320, 568));
    auto* table = window.add(std::make_unique<TableView>(QRectF(0, 0, 320, 568)));
    table->setDataSource(&rows);
    kit::host::HostWindow host(window);
    show(host);
    const double end = table->contentSize().height() - table->bounds().height();
    double y = 0, step = 13;
    auto scrolledFrame = [&] {
        y += step;
        if (y > end || y < 0) {
            step = -step;
            y += 2 * step;
        }
        table->setContentOffset(QPointF(0, y));
        clock.advance(kFrame);
        return frame(host);
    };
    // Warm: one pass down and up fills the pool and the caches.
    for (int i = 0; i < 2 * static_cast<int>(end / step) + 2; ++i)
        scrolledFrame();
    const long madeBefore = rows.made;
    std::vector<Frame> frames;
    for (auto _ : state)
        frames.push_back(scrolledFrame());
    addFrameCounters(state, frames);
    state.counters["cells_made"] = static_cast<double>(rows.made - madeBefore);
    state.counters["dpr"] = host.devicePixelRatioF();
}
BENCHMARK(BM_ScrollTable1000)->Iterations(2000)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A screen as the bank's list screens are: a table of 30 rows under the bar.
class ListScreen : public ViewController {
public:
    void viewDidLoad() override
    {
        auto* table = view()->add(std::make_unique<TableView>(view()->bounds()));
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        table->setDataSource(&rows_);
    }

private:
    class Thirty : public TableViewDataSource {
    public:
        int numberOfRows(TableView&, int) override { return 30; }
        std::unique_ptr<TableViewCell> cellForRow(TableView& t, IndexPath ip) override
        {
            auto cell = t.dequeueReusableCellOf<TableViewCell>(QStringLiteral("row"));
            if (!cell)
                cell = std::make_unique<TableViewCell>(QStringLiteral("row"));
            cell->textLabel()->setText(QStringLiteral("账户 %1").arg(ip.row));
            cell->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
            return cell;
        }
    } rows_;
};

// One push with its 0.35 s slide, frame by frame until it ends, then a pop
// back (not timed) for the next push; the counters give the worst frame.
void BM_PushWithSlide(benchmark::State& state)
{
    kit::test::ManualClockScope clock;
    Window window(QRectF(0, 0, 320, 568));
    auto nav = std::make_unique<NavigationController>(std::make_unique<ListScreen>());
    NavigationController* stack = nav.get();
    window.setRootViewController(std::move(nav));
    kit::host::HostWindow host(window);
    show(host);
    const int slideFrames = static_cast<int>(NavigationController::kTransitionDuration / kFrame) + 2;
    std::vector<Frame> frames;
    for (auto _ : state) {
        QElapsedTimer push;
        push.start();
        const long a0 = tAllocations;
        const double cpu0 = threadCpuMs();
        stack->pushViewController(std::make_unique<ListScreen>(), true);
        const double pushCpuMs = threadCpuMs() - cpu0;
        const double pushMs = static_cast<double>(push.nsecsElapsed()) / 1e6;
        const long pushAllocations = tAllocations - a0;
        for (int i = 0; i < slideFrames; ++i) {
            Frame f = frame(host);
            if (i == 0) {
                // The push itself runs in the turn of the loop that paints the first frame.
                f.ms += pushMs;
                f.cpuMs += pushCpuMs;
                f.tickAllocations += pushAllocations;
            }
            frames.push_back(f);
            clock.advance(kFrame);
        }
        state.PauseTiming();
        stack->popViewController(false);
        clock.advance(kFrame);
        frame(host);
        state.ResumeTiming();
    }
    addFrameCounters(state, frames);
    state.counters["dpr"] = host.devicePixelRatioF();
}
BENCHMARK(BM_PushWithSlide)->Iterations(50)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The phones the bank ships to are 2x screens.
    if (qgetenv("QT_SCALE_FACTOR").isEmpty())
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
