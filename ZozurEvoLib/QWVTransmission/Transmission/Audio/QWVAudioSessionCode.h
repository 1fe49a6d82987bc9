#pragma once

#include <cstdint>

// Receive codes of the audio session, as the transfer worker reads them.
enum class QWVAudioSessionCode : std::uint32_t {
    Ok = 0,
    TryTimedOut = 0x60010003,  // this try ran out of time, plays are left
    AskPrevious = 0x60010008,  // ask the key for its previous result
    BadAnswer = 0x60010009,    // wrong head, too short, declared length under 4, or rejected
    Stopped = 0x60010014,      // stopped by the user or a call
    Waiting = 0x60010015,      // nothing yet, time left
    NoTriesLeft = 0x60010016,  // the last try ran out; the input is paused
};

constexpr std::uint32_t QWVValue(QWVAudioSessionCode c)
{
    return static_cast<std::uint32_t>(c);
}

constexpr const char* QWVText(QWVAudioSessionCode c)
{
    switch (c) {
    case QWVAudioSessionCode::Ok: return "an answer was delivered";
    case QWVAudioSessionCode::TryTimedOut: return "the try timed out, plays are left";
    case QWVAudioSessionCode::AskPrevious: return "ask the key for its previous result";
    case QWVAudioSessionCode::BadAnswer: return "the answer's head or length is bad";
    case QWVAudioSessionCode::Stopped: return "stopped by the user or a call";
    case QWVAudioSessionCode::Waiting: return "nothing yet, time left";
    case QWVAudioSessionCode::NoTriesLeft: return "no try left";
    }
    return "unknown receive code";
}
