#pragma once

#include "kit/core/ObserverList.h"
#include "kit/core/Subscription.h"

#include <QImage>

#include <functional>
#include <memory>

namespace kit::media {

// A camera's picture stream: frames arrive on the main thread while the source
// runs. The program installs the factory of its camera; without one (headless
// runs, or a machine without camera) open() gives nothing, which callers treat
// as a camera the application may not use.
class FrameSource {
public:
    using FrameObserver = std::function<void(const QImage& frame)>;
    using Factory = std::function<std::unique_ptr<FrameSource>()>;

    virtual ~FrameSource();

    // Starts delivering frames; false when the camera refuses (gone, busy, denied).
    virtual bool start() = 0;
    // Stops at once: no frame is delivered after it returns.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // The torch beside the lens; a source without one refuses every change.
    virtual bool hasTorch() const { return false; }
    virtual bool torchOn() const { return false; }
    // False when the torch did not change.
    virtual bool setTorch(bool /*on*/) { return false; }

    [[nodiscard]] kit::core::Subscription observeFrames(FrameObserver observer)
    {
        return observers_.add(std::move(observer));
    }

    // A new source from the installed factory, or nullptr when there is no camera.
    static std::unique_ptr<FrameSource> open();
    // Whether open() can give a source at all (asks the factory's source).
    static bool isAvailable();
    // nullptr: no camera.
    static void setFactory(Factory factory);

protected:
    void deliver(const QImage& frame) { observers_.notify(frame); }

private:
    kit::core::ObserverList<FrameObserver> observers_;
};

}  // namespace kit::media
