/*
 * Turns camera frames into QImages and hands the newest to the observers. frameArrived, on
 * whatever thread the sink calls from, stores the picture under lock_ and queues at most one
 * handOver, which takes it on context_'s thread and delivers it. running_ is checked at both ends,
 * so frames still on their way after stop() go nowhere.
 */
#include "kit/media/QtFrameSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace kit::media {

// Also returns nullptr when the camera reports an error at once.
std::unique_ptr<QtFrameSource> QtFrameSource::openDefault()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return nullptr;
    std::unique_ptr<QtFrameSource> source(new QtFrameSource());
    source->camera_ = std::make_unique<QCamera>(device);
    if (source->camera_->error() != QCamera::NoError)
        return nullptr;
    source->session_->setCamera(source->camera_.get());
    return source;
}

void QtFrameSource::install()
{
    FrameSource::setFactory([]() -> std::unique_ptr<FrameSource> { return openDefault(); });
}

QtFrameSource::QtFrameSource()
    : sink_(std::make_unique<QVideoSink>()),
      session_(std::make_unique<QMediaCaptureSession>()),
      context_(std::make_unique<QObject>())
{
    session_->setVideoSink(sink_.get());
    // Direct: the sink may call from its own thread; frameArrived only keeps the newest.
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, context_.get(),
                     [this](const QVideoFrame& frame) { frameArrived(frame); }, Qt::DirectConnection);
}

QtFrameSource::~QtFrameSource()
{
    // Dropping context_ cuts the sink's connection and discards queued hand-overs, both of which
    // capture this, before the session lets go of camera and sink.
    stop();
    context_.reset();
    session_->setCamera(nullptr);
    session_->setVideoSink(nullptr);
}

bool QtFrameSource::start()
{
    if (running_)
        return true;
    if (!camera_ || camera_->error() != QCamera::NoError)
        return false;
    // Set before the camera starts, or frameArrived would drop the first frames.
    running_ = true;
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
        stop();
        return false;
    }
    return true;
}

void QtFrameSource::stop()
{
    running_ = false;
    if (camera_)
        camera_->stop();
    std::lock_guard guard(lock_);
    // posted_ stays as it is: a queued handOver clears it and finds no picture.
    newest_ = QImage();
}

bool QtFrameSource::hasTorch() const
{
    return camera_ && camera_->isTorchModeSupported(QCamera::TorchOn);
}

// True only when the torch really changed; asking for the state it already has gives false.
bool QtFrameSource::setTorch(bool on)
{
    if (!hasTorch() || on == torchOn_)
        return false;
    camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    if (camera_->torchMode() != (on ? QCamera::TorchOn : QCamera::TorchOff))
        return false;
    torchOn_ = on;
    return true;
}

void QtFrameSource::frameArrived(const QVideoFrame& frame)
{
    if (!running_ || !frame.isValid())
        return;
    // Converted before taking the lock, so handOver never waits for a conversion.
    QImage picture = frame.toImage();
    if (picture.isNull())
        return;
    bool post = false;
    {
        std::lock_guard guard(lock_);
        newest_ = std::move(picture);
        // If three frames come before handOver runs, the first posts, the others only replace
        // newest_, and the third is delivered.
        post = !std::exchange(posted_, true);
    }
    if (post)
        QMetaObject::invokeMethod(context_.get(), [this] { handOver(); }, Qt::QueuedConnection);
}

void QtFrameSource::handOver()
{
    QImage frame;
    {
        std::lock_guard guard(lock_);
        posted_ = false;
        frame = std::exchange(newest_, QImage());
    }
    // Delivered without the lock, since an observer may call stop(), which takes it.
    if (running_ && !frame.isNull())
        deliver(frame);
}

}  // namespace kit::media
