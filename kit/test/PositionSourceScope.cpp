/*
 * Installs a factory that builds scripted sources and keeps a weak pointer to each in order of
 * creation, so callers own the sources and the test can still find them by number.
 */
#include "kit/test/PositionSourceScope.h"

namespace kit::test {

PositionSourceScope::PositionSourceScope()
{
    // The factory captures this, so the destructor must replace it before created_ goes.
    services::PositionSource::setFactory([this]() -> std::unique_ptr<services::PositionSource> {
        auto source = std::make_unique<services::ScriptedPositionSource>();
        created_.push_back(source->weak());
        return source;
    });
}

PositionSourceScope::~PositionSourceScope()
{
    services::PositionSource::setFactory({});
}

services::ScriptedPositionSource* PositionSourceScope::latest() const
{
    // Looks only at the last one made: once that is destroyed the result is null, even if an
    // earlier source lives.
    return created_.empty() ? nullptr : created_.back().get();
}

services::ScriptedPositionSource* PositionSourceScope::source(std::size_t n) const
{
    return n < created_.size() ? created_[n].get() : nullptr;
}

bool PositionSourceScope::fix(double latitude, double longitude)
{
    auto* source = latest();
    return source && source->fix({latitude, longitude});
}

}  // namespace kit::test
