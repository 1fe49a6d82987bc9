/*
 * Keeps the program's one sound player, never null because a silent one fills the gap.
 */
#include "kit/media/SoundPlayer.h"

namespace kit::media {

namespace {

class SilentSoundPlayer : public SoundPlayer {
public:
    bool play(const QString& /*name*/, int /*loops*/) override { return false; }
};

std::unique_ptr<SoundPlayer>& slot()
{
    static std::unique_ptr<SoundPlayer> player = std::make_unique<SilentSoundPlayer>();
    return player;
}

}  // namespace

SoundPlayer& SoundPlayer::shared()
{
    return *slot();
}

void SoundPlayer::setShared(std::unique_ptr<SoundPlayer> player)
{
    // Destroys the previous player, so a reference from shared() must not outlive this call.
    slot() = player ? std::move(player) : std::make_unique<SilentSoundPlayer>();
}

}  // namespace kit::media
