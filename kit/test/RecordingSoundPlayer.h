#pragma once

#include "kit/media/SoundPlayer.h"

#include <vector>

namespace kit::test {

// Remembers every sound asked for and answers as told.
class RecordingSoundPlayer : public kit::media::SoundPlayer {
public:
    struct Play {
        QString name;
        int loops;
    };
    bool play(const QString& name, int loops) override;
    const std::vector<Play>& plays() const { return plays_; }
    void setAnswer(bool ok) { answer_ = ok; }

private:
    std::vector<Play> plays_;
    bool answer_ = true;
};

}  // namespace kit::test
