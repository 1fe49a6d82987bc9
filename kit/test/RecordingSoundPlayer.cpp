/*
 * Logs each request before returning the preset answer, so refused plays are recorded too.
 */
#include "kit/test/RecordingSoundPlayer.h"

namespace kit::test {

bool RecordingSoundPlayer::play(const QString& name, int loops)
{
    plays_.push_back({name, loops});
    return answer_;
}

}  // namespace kit::test
