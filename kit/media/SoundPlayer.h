#pragma once

#include <QString>

#include <memory>

namespace kit::media {

// Plays a short sound of the application's resources (a WAV file, named
// without its type). Installed by the program; without one (headless runs)
// nothing is played and every play reports failure.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // `loops` times over; false when the sound is missing or cannot play.
    virtual bool play(const QString& name, int loops) = 0;

    static SoundPlayer& shared();
    // nullptr restores the silent default.
    static void setShared(std::unique_ptr<SoundPlayer> player);
};

}  // namespace kit::media
