#pragma once

#include "kit/services/PositionSource.h"

#include <memory>

class QGeoPositionInfoSource;

namespace kit::services {

// The device's position through Qt Positioning. Without a positioning
// back-end on the machine it never delivers a fix.
class QtPositionSource : public PositionSource {
public:
    QtPositionSource();
    ~QtPositionSource() override;

    void start() override;
    void stop() override;
    bool isStarted() const override { return started_; }
    bool hasBackend() const { return source_ != nullptr; }

private:
    std::unique_ptr<QGeoPositionInfoSource> source_;
    bool started_ = false;
};

}  // namespace kit::services
