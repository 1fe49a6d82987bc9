#pragma once

namespace qmxbench {

// CPU time the process has used so far (user and system), in seconds.
class ProcessCpu {
public:
    static double seconds();
};

}  // namespace qmxbench
