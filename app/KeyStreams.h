#pragma once

#include <QString>

#include <memory>

namespace kit::media {
class StreamAudioPort;
}

// The signing key on two PCM streams instead of the sound card: the paths of
// the streams to and from the key (FIFOs of a keysim program started with
// --pcm-in/--pcm-out), for whole-program tests and benchmarks. While it
// lives, the key library's audio session and the presence monitor use it.
class KeyStreams {
public:
    // None (with the reason) when a stream cannot be opened.
    static std::unique_ptr<KeyStreams> open(const QString& toKey, const QString& fromKey, QString* error);
    ~KeyStreams();
    KeyStreams(const KeyStreams&) = delete;
    KeyStreams& operator=(const KeyStreams&) = delete;

    // The jack's plug, as a hand pulls it out or puts it back.
    void setPlugged(bool plugged);

private:
    KeyStreams(int toKey, int fromKey);

    int toKey_;
    int fromKey_;
    std::unique_ptr<kit::media::StreamAudioPort> port_;
};
