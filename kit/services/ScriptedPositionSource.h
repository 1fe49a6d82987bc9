#pragma once

#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/PositionSource.h"

#include <vector>

namespace kit::services {

// A position source that plays a list of fixes on the run loop's clock
// (each after its delay from the start), or delivers a fix it is handed at
// once. The demo walks through a route with it; tests drive it by hand.
class ScriptedPositionSource : public PositionSource {
public:
    struct Step {
        double delaySeconds = 0;
        Coordinate fix;
    };

    ScriptedPositionSource() = default;
    explicit ScriptedPositionSource(std::vector<Step> route);
    ~ScriptedPositionSource() override;
    ScriptedPositionSource(const ScriptedPositionSource&) = delete;
    ScriptedPositionSource& operator=(const ScriptedPositionSource&) = delete;

    void start() override;
    void stop() override;
    bool isStarted() const override { return started_; }
    int startCount() const { return starts_; }

    // Delivers the fix now when started; false (and nothing delivered) when stopped.
    bool fix(const Coordinate& coordinate);
    core::WeakPtr<ScriptedPositionSource> weak() { return weakFactory_.getWeakPtr(); }

private:
    void cancelRoute();

    std::vector<Step> route_;
    std::vector<core::RunLoop::TaskId> pending_;
    bool started_ = false;
    int starts_ = 0;
    core::WeakPtrFactory<ScriptedPositionSource> weakFactory_{this};
};

}  // namespace kit::services
