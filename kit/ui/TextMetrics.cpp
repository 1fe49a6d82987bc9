/*
 * Keeps one process-wide text measurer in a function-local static, built on first use and swapped
 * through setShared.
 */
#include "kit/ui/TextMetrics.h"

#include "kit/ui/FixedTextMetrics.h"

namespace kit::ui {

namespace {
std::unique_ptr<TextMetrics>& slot()
{
    static std::unique_ptr<TextMetrics> s = std::make_unique<FixedTextMetrics>();
    return s;
}
}  // namespace

const TextMetrics& TextMetrics::shared() { return *slot(); }

void TextMetrics::setShared(std::unique_ptr<TextMetrics> metrics)
{
    // The old measurer is destroyed here, so references taken earlier from shared() must not be
    // kept.
    slot() = metrics ? std::move(metrics) : std::make_unique<FixedTextMetrics>();
}

}  // namespace kit::ui
