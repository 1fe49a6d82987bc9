#pragma once

#include "kit/test/RecordingAlertPresenter.h"

namespace kit::test {

// The shared presenter as a RecordingAlertPresenter, installing a fresh one
// for the scope's lifetime (test fixtures).
class RecordingAlertScope {
public:
    RecordingAlertScope();
    ~RecordingAlertScope();
    RecordingAlertScope(const RecordingAlertScope&) = delete;
    RecordingAlertScope& operator=(const RecordingAlertScope&) = delete;
    RecordingAlertPresenter& alerts() { return *presenter_; }

private:
    RecordingAlertPresenter* presenter_;
};

}  // namespace kit::test
