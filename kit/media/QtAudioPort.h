#pragma once

#include "kit/media/AudioPort.h"

#include <memory>

namespace kit::media {

// The default sound card through Qt Multimedia. The devices live on a thread
// of the port's own with its event loop, so the port may be driven from any
// thread; the handlers run there.
class QtAudioPort final : public AudioPort {
public:
    QtAudioPort();
    ~QtAudioPort() override;
    QtAudioPort(const QtAudioPort&) = delete;
    QtAudioPort& operator=(const QtAudioPort&) = delete;

    bool open(const Config& config, Input input) override;
    void close() override;
    bool play(Fill fill) override;
    bool startInput() override;
    void pauseInput() override;
    void stopInput() override;
    double outputVolume() const override;
    void setOutputVolume(double volume) override;
    double systemVolume() const override;
    void setSystemVolume(double volume) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace kit::media
