#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/services/ScriptedPositionSource.h"

#include <vector>

namespace kit::test {

// For its lifetime every new position source is a scripted one; the test
// reaches the sources made so far and hands them fixes.
class PositionSourceScope {
public:
    PositionSourceScope();
    ~PositionSourceScope();
    PositionSourceScope(const PositionSourceScope&) = delete;
    PositionSourceScope& operator=(const PositionSourceScope&) = delete;

    std::size_t createdCount() const { return created_.size(); }
    // The latest source still alive, nullptr when none.
    services::ScriptedPositionSource* latest() const;
    // The source made n-th (from 0), nullptr when gone.
    services::ScriptedPositionSource* source(std::size_t n) const;
    // A fix through the latest source; false when there is none or it is stopped.
    bool fix(double latitude, double longitude);

private:
    std::vector<core::WeakPtr<services::ScriptedPositionSource>> created_;
};

}  // namespace kit::test
