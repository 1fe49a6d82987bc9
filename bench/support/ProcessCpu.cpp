/*
 * Adds the user and system CPU time of the whole process, all threads included, each turned from
 * seconds plus microseconds into a double.
 */
#include "bench/support/ProcessCpu.h"

#include <sys/resource.h>

namespace qmxbench {

double ProcessCpu::seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

}  // namespace qmxbench
