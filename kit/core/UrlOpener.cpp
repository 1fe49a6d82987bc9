#include "kit/core/UrlOpener.h"

namespace kit::core {

namespace {
std::unique_ptr<UrlOpener>& slot()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
    return opener;
}
}  // namespace

UrlOpener& UrlOpener::shared()
{
    return *slot();
}

void UrlOpener::setShared(std::unique_ptr<UrlOpener> opener)
{
    slot() = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

}  // namespace kit::core
