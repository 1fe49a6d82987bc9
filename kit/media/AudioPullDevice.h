#pragma once

#include "kit/media/AudioPort.h"

#include <QIODevice>

#include <vector>

namespace kit::media {

// The read side that a pulling audio output drains: each read asks the
// filler for at most one buffer of samples, so the output refills buffer by
// buffer like an audio queue. Ends (reads 0) once the filler has nothing more.
class AudioPullDevice final : public QIODevice {
public:
    AudioPullDevice(AudioPort::Fill fill, std::size_t bufferBytes);
    bool isSequential() const override { return true; }
    bool atEnd() const override { return done_; }
    bool done() const { return done_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioPort::Fill fill_;
    std::vector<std::int16_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t size_ = 0;
    bool done_ = false;
};

}  // namespace kit::media
