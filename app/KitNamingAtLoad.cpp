// Benchmarks and fuzzers have no start-up of their own: linked into them, this
// names the platform layer's folders and environment while the program loads.
#include "app/KitNaming.h"

namespace {
const bool named = [] {
    kit::core::Paths::setNaming(kitNaming());
    return true;
}();
}  // namespace
