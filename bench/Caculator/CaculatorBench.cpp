// A 30-year schedule for each repayment means, and 10,000 keypad edits.
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/CalculatorUtil.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/KeyBoardEditing.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

namespace {

void scheduleOf360Months(benchmark::State& state)
{
    // Arg(0) and Arg(1) below select the repayment means, one run for each.
    const int means = static_cast<int>(state.range(0));
    std::vector<tagForm> form;
    // Room for 30 x 12 = 360 rows is set aside before the timed loop, so that growing to that size
    // is not measured.
    form.reserve(360);
    for (auto _ : state) {
        double total = 0;
        double interest = 0;
        CalculatorUtil::TotalPayment(1000000, 4.9, 30, means, form, total, interest);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(interest);
        benchmark::DoNotOptimize(form.data());
    }
}
BENCHMARK(scheduleOf360Months)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Types an amount with decimals and deletes it again, over and over: the
// regrouping, the long-text and the decimal limits all take their turn.
void tenThousandKeypadEdits(benchmark::State& state)
{
    // 17 entries here and 16 below make a cycle of 33 keys.
    static constexpr int kKeys[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 5, 10, 1, 2, 3, 4, 5,
                                    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11};
    static constexpr KeyBoardEditing::FieldKind kKinds[] = {KeyBoardEditing::FieldKind::Plain,
                                                            KeyBoardEditing::FieldKind::Rate,
                                                            KeyBoardEditing::FieldKind::DecimalCount};
    constexpr int kEdits = 10000;
    // Rounded up: 10002 / 3 = 3334, so the last edit gives 9999 / 3334 = 2, the last kind. Rounded
    // down to 3333 it would give 3, past the end of kKinds.
    constexpr int kPerKind = (kEdits + 2) / 3;
    for (auto _ : state) {
        QString text;
        for (int i = 0; i < kEdits; ++i) {
            // True at 0, 3334 and 6668: each field kind starts from an empty text. The key cycle
            // is not restarted, so the second kind begins at 3334 % 33 = 1, the key 2.
            if (i % kPerKind == 0)
                text.clear();
            const int key = kKeys[i % std::size(kKeys)];
            text = KeyBoardEditing::doButton(text, key, kKinds[i / kPerKind]).text;
        }
        benchmark::DoNotOptimize(text);
    }
    state.counters["edits"] = kEdits;
}
BENCHMARK(tenThousandKeypadEdits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
