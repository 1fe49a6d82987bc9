#pragma once

#include "kit/core/UrlOpener.h"

#include <QStringList>

namespace kit::test {

// Keeps every URL asked for and answers as told.
class RecordingUrlOpener final : public kit::core::UrlOpener {
public:
    explicit RecordingUrlOpener(bool answer = false) : answer_(answer) {}
    bool open(const QString& url) override
    {
        opened << url;
        return answer_;
    }
    bool canOpen(const QString&) const override { return answer_; }
    QStringList opened;

private:
    bool answer_;
};

}  // namespace kit::test
