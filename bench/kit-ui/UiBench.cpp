// Hit testing and layout of a 2,000-view tree; painting a 320x568 screen of
// 200 views offscreen.
#include "kit/core/RunLoop.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/host/Snapshot.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

using namespace kit::ui;

namespace {

// Lays its children out in rows of `columns`.
class GridView : public View {
public:
    explicit GridView(int columns) : columns_(columns) {}
    // Fills row by row: with 5 columns, child 7 goes to column 2 of row 1. The width is shared out
    // evenly but rows are always 20 high, so 50 leaves in 5 columns reach down to 200, past their
    // panel's own height of 20. The column count must not be zero.
    void layoutSubviews() override
    {
        const double w = bounds().width() / columns_;
        const double h = 20;
        for (std::size_t i = 0; i < subviewCount(); ++i)
            subviewAt(i)->setFrame(QRectF((i % columns_) * w, (i / columns_) * h, w, h));
    }

private:
    int columns_;
};

// 40 panels of 50 leaves: 2,041 views.
std::unique_ptr<Window> bigTree()
{
    auto w = std::make_unique<Window>(QRectF(0, 0, 320, 568));
    auto* root = static_cast<GridView*>(w->addSubview(std::make_unique<GridView>(4)));
    root->setFrame(QRectF(0, 0, 320, 568));
    for (int p = 0; p < 40; ++p) {
        auto* panel = static_cast<GridView*>(root->addSubview(std::make_unique<GridView>(5)));
        for (int c = 0; c < 50; ++c)
            panel->addSubview(std::make_unique<View>());
    }
    // Settles the frames here, so that the hit tests do not run on views still without a size.
    w->layoutIfNeededTree();
    return w;
}

void BM_HitTest2000(benchmark::State& state)
{
    kit::test::ManualClockScope clock;
    auto w = bigTree();
    int i = 0;
    for (auto _ : state) {
        // Spreads the points over the window in a fixed order: pass 10 gives 370 % 320 = 50 and
        // 530. The pairs repeat only after 22,720 passes.
        const QPointF p((i * 37) % 320, (i * 53) % 568);
        benchmark::DoNotOptimize(w->hitTest(p));
        ++i;
    }
}
BENCHMARK(BM_HitTest2000);

void BM_LayoutPass2000(benchmark::State& state)
{
    kit::test::ManualClockScope clock;
    auto w = bigTree();
    std::vector<View*> all;
    // A std::function, since the lambda has to call itself by name. The pointers it gathers are
    // borrowed and stay valid only while w keeps its tree unchanged.
    std::function<void(View*)> collect = [&](View* v) {
        all.push_back(v);
        for (View* s : v->subviews())
            collect(s);
    };
    collect(w.get());
    for (auto _ : state) {
        // Marks the whole tree again before each pass, as the previous pass has already laid it
        // out; the marking is included in the time.
        for (View* v : all)
            v->setNeedsLayout();
        w->layoutIfNeededTree();
    }
    state.counters["views"] = static_cast<double>(all.size());
}
BENCHMARK(BM_LayoutPass2000);

// Each of the 100 cells holds one label, which makes the 200 views. Four columns give 25 rows 22
// apart, so the last cell ends at 528 + 2 + 20 = 550, inside the 568 of the window.
std::unique_ptr<Window> screen200()
{
    auto w = std::make_unique<Window>(QRectF(0, 0, 320, 568));
    w->setBackgroundColor(Qt::white);
    for (int i = 0; i < 100; ++i) {
        const double x = (i % 4) * 80, y = (i / 4) * 22;
        auto cell = std::make_unique<View>(QRectF(x + 2, y + 2, 76, 20));
        cell->setBackgroundColor(QColor::fromHsv((i * 13) % 360, 120, 240));
        // Mixes the kinds of cell: every third is rounded, every fifth has a border, and cells 0,
        // 15, 30 and so on have both.
        cell->layer().setCornerRadius(i % 3 == 0 ? 4 : 0);
        cell->layer().setBorderWidth(i % 5 == 0 ? 1 : 0);
        auto label = std::make_unique<Label>(QRectF(4, 0, 68, 20));
        label->setFont(systemFont(12));
        label->setText(QStringLiteral("账户 %1").arg(i));
        cell->addSubview(std::move(label));
        w->addSubview(std::move(cell));
    }
    w->layoutIfNeededTree();
    return w;
}

void BM_Paint200(benchmark::State& state)
{
    kit::test::ManualClockScope clock;
    // Installed before the screen is built, so that its labels are laid out and painted with the
    // same text metrics.
    kit::host::QtTextMetrics::install();
    auto w = screen200();
    const double scale = static_cast<double>(state.range(0));
    for (auto _ : state) {
        // Scale 2 covers four times the pixels of scale 1, and a fresh image is made in each pass.
        QImage img = kit::host::Snapshot::render(*w, scale);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_Paint200)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, which picks its platform when constructed; a value
    // already in the environment is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
