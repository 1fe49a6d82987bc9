#pragma once

#include "kit/media/SoundPlayer.h"

#include <QSoundEffect>

namespace kit::media {

// Sounds through Qt Multimedia; one at a time, a new one ends the last.
class QtSoundPlayer : public SoundPlayer {
public:
    bool play(const QString& name, int loops) override;

private:
    QSoundEffect effect_;
};

}  // namespace kit::media
