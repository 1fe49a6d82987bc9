#pragma once

#include "tools/keysim/KeyDevice.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QAudioSource;
class QAudioSink;
class QIODevice;

namespace keysim {

// The key on a real sound card, for manual runs: the default input records
// the phone's commands (44.1 kHz, 16-bit mono) and the default output plays
// the answers (48 kHz). Runs on the thread of Qt's event loop. Answers wait
// in a queue and go out as fast as the card takes them, so a long answer is
// never cut by a full output buffer.
class QtAudioPort {
public:
    explicit QtAudioPort(KeyDevice& device);
    ~QtAudioPort();

    // False when either device cannot be opened in the needed format.
    bool start();
    void stop();

private:
    void readInput();
    void pump();

    KeyDevice& device_;
    QObject context_;
    std::unique_ptr<QAudioSource> source_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* in_ = nullptr;
    QIODevice* out_ = nullptr;
    std::vector<std::int16_t> queue_;
    std::size_t sent_ = 0;  // samples of queue_ already written
    QTimer pumpTimer_;
};

}  // namespace keysim
