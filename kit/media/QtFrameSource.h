#pragma once

#include "kit/media/FrameSource.h"

#include <QImage>
#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace kit::media {

// The default video input through Qt Multimedia: a camera, a capture session
// and a video sink. The sink may hand frames over on another thread; only the
// newest one is kept and handed to the observers on the main loop, so a slow
// observer drops frames instead of piling them up.
class QtFrameSource : public FrameSource {
public:
    // nullptr when the machine has no video input.
    static std::unique_ptr<QtFrameSource> openDefault();
    // Installs openDefault as FrameSource's factory.
    static void install();

    ~QtFrameSource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return running_.load(); }

    bool hasTorch() const override;
    bool torchOn() const override { return torchOn_; }
    bool setTorch(bool on) override;

private:
    QtFrameSource();
    void frameArrived(const QVideoFrame& frame);
    void handOver();

    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaCaptureSession> session_;
    // Lives on the main thread; queued hand-overs die with it.
    std::unique_ptr<QObject> context_;
    std::mutex lock_;
    QImage newest_;      // under lock_
    bool posted_ = false;  // under lock_
    std::atomic<bool> running_{false};
    bool torchOn_ = false;
};

}  // namespace kit::media
