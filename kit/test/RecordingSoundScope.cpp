/*
 * Moves a new recording player into the shared slot; the raw pointer does not own it and must not
 * be used once the slot is replaced.
 */
#include "kit/test/RecordingSoundScope.h"

#include <memory>

namespace kit::test {

RecordingSoundScope::RecordingSoundScope()
{
    auto player = std::make_unique<RecordingSoundPlayer>();
    player_ = player.get();
    kit::media::SoundPlayer::setShared(std::move(player));
}

RecordingSoundScope::~RecordingSoundScope()
{
    kit::media::SoundPlayer::setShared(nullptr);
}

}  // namespace kit::test
