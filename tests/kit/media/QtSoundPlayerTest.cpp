#include "kit/media/QtSoundPlayer.h"

#include <gtest/gtest.h>

namespace {

// Only the refusals: playing a real sound needs a sound card.
TEST(QtSoundPlayerTest, RefusesWhatItCannotPlay)
{
    kit::media::QtSoundPlayer player;
    EXPECT_FALSE(player.play(QStringLiteral("no-such-sound"), 1));
    EXPECT_FALSE(player.play(QStringLiteral("../outside"), 1));
    EXPECT_FALSE(player.play(QString(), 1));
    EXPECT_FALSE(player.play(QStringLiteral("welcomeLanguage"), 0));
}

TEST(QtSoundPlayerTest, WithoutAnInstalledPlayerNothingPlays)
{
    EXPECT_FALSE(kit::media::SoundPlayer::shared().play(QStringLiteral("welcomeLanguage"), 1));
}

}  // namespace
