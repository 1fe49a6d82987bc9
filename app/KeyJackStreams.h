#pragma once

#include <QString>

#include <memory>

namespace kit::media {
class StreamAudioPort;
}

// The signing key's headset jack on two named pipes instead of the sound
// card (the demo's simulated key listens on the other end): the key library's
// audio sessions and the route monitor use it while it lives.
class KeyJackStreams {
public:
    // Opens toKey for writing, then fromKey for reading (each waits for its
    // other end); none with a message when either cannot be opened.
    static std::unique_ptr<KeyJackStreams> open(const QString& toKey, const QString& fromKey, QString* error);
    ~KeyJackStreams();
    KeyJackStreams(const KeyJackStreams&) = delete;
    KeyJackStreams& operator=(const KeyJackStreams&) = delete;

    // Plugs the key in or pulls it out; the route monitor hears it.
    void togglePlugged();
    void setPlugged(bool plugged);
    bool plugged() const;

private:
    KeyJackStreams(int toKey, int fromKey);

    int toKey_;
    int fromKey_;
    std::shared_ptr<kit::media::StreamAudioPort> port_;
};
