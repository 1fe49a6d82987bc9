/*
 * Gathers time per iteration while the benchmarks run and prints the ratio table once they have
 * ended. runAll hands the reporter to the library, which passes results to ReportRuns as they come
 * and calls Finalize last. Both meet in the name built in ReportRuns: a row finds its times only
 * if its text equals that key. Times stay in seconds until they are printed.
 */
#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace qmxbench {

RatioReporter::RatioReporter(std::vector<Row> rows) : rows_(std::move(rows)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        // Only function and arguments form the key, so a run shown as
        // BM_Foo/1000/iterations:3/real_time is stored as BM_Foo/1000.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        const bool real = run.run_name.time_type == "real_time";
        if (run.run_type == Run::RT_Aggregate) {
            // With only the aggregates reported, the median is all there is.
            if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime)
                medians_[name] = (real ? run.real_accumulated_time : run.cpu_accumulated_time)
                                 / static_cast<double>(run.iterations > 0 ? run.iterations : 1);
            continue;
        }
        if (run.iterations <= 0)
            continue;
        // The accumulated time covers all iterations of the run: 2 s over 1000 iterations is
        // stored as 0.002.
        const double total = real ? run.real_accumulated_time : run.cpu_accumulated_time;
        seconds_[name].push_back(total / static_cast<double>(run.iterations));
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::median(const std::string& name) const
{
    if (auto m = medians_.find(name); m != medians_.end())
        return m->second;
    auto it = seconds_.find(name);
    if (it == seconds_.end() || it->second.empty())
        return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count takes the mean of the middle two: 1, 2, 4, 8 gives (2 + 4) / 2 = 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    bool header = false;
    for (const Row& row : rows_) {
        const double path = median(row.path);
        const double reference = median(row.reference);
        // A median of 0 means no time was collected, as when a filter left the benchmark out or it
        // failed; the row is dropped, which also avoids dividing by zero.
        if (path <= 0 || reference <= 0)
            continue;
        if (!header) {
            std::printf("\n%-44s %-36s %12s %12s %8s %8s\n", "path", "reference", "path", "reference", "ratio",
                        "target");
            header = true;
        }
        const double ratio = path / reference;
        std::printf("%-44s %-36s %10.3fus %10.3fus %7.2fx %7.2fx %s\n", row.path.c_str(), row.reference.c_str(),
                    path * 1e6, reference * 1e6, ratio, row.maxRatio, ratio <= row.maxRatio ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

int RatioReporter::runAll(int* argc, char** argv, std::vector<Row> rows)
{
    // Initialize takes the flags it knows out of argv, so it must come before the check that
    // rejects what remains.
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return 1;
    RatioReporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace qmxbench
