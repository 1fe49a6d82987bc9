#pragma once

#include "kit/test/RecordingSoundPlayer.h"

namespace kit::test {

// The shared sound player as a RecordingSoundPlayer for the scope's
// lifetime; the silent default afterwards.
class RecordingSoundScope {
public:
    RecordingSoundScope();
    ~RecordingSoundScope();
    RecordingSoundScope(const RecordingSoundScope&) = delete;
    RecordingSoundScope& operator=(const RecordingSoundScope&) = delete;
    RecordingSoundPlayer& sounds() { return *player_; }

private:
    RecordingSoundPlayer* player_;
};

}  // namespace kit::test
