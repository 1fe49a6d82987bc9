/*
 * Holds the one URL opener of the process, starting with one that refuses, so that shared() has an
 * object to return before any is installed.
 */
#include "kit/core/UrlOpener.h"

namespace kit::core {

namespace {
class RefusingUrlOpener final : public UrlOpener {
public:
    bool open(const QString&) override { return false; }
    bool canOpen(const QString&) const override { return false; }
};

std::unique_ptr<UrlOpener>& slot()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<RefusingUrlOpener>();
    return opener;
}
}  // namespace

UrlOpener& UrlOpener::shared()
{
    return *slot();
}

void UrlOpener::setShared(std::unique_ptr<UrlOpener> opener)
{
    // Destroys the previous opener, so references from shared() end here; null brings refusal
    // back.
    slot() = opener ? std::move(opener) : std::make_unique<RefusingUrlOpener>();
}

}  // namespace kit::core
