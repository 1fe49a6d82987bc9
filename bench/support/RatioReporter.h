#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qmxbench {

// The console output, then each path's time against its reference's, taken
// as medians over the repetitions of the same run (the machine is shared, so
// only a ratio inside one run compares). A benchmark that uses real time is
// judged on it; the others on CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Row {
        std::string path;       // "BM_Foo/1024", as the console names it (without "/real_time")
        std::string reference;  // the same work done by the library alone
        double maxRatio;        // the target: path time at most this many times the reference's
    };

    explicit RatioReporter(std::vector<Row> rows);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

    // Runs the benchmarks the command line selects through this reporter and
    // prints the ratios; the exit status is 0 (targets are read, not enforced).
    static int runAll(int* argc, char** argv, std::vector<Row> rows);

private:
    double median(const std::string& name) const;

    std::vector<Row> rows_;
    std::map<std::string, std::vector<double>> seconds_;  // per iteration, each repetition
    std::map<std::string, double> medians_;               // from the aggregates, when reported
};

}  // namespace qmxbench
