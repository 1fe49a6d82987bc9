#pragma once

#include "kit/core/AlertPresenter.h"

#include <vector>

namespace kit::test {

// Keeps what was presented so tests can read it and tap a button.
class RecordingAlertPresenter final : public kit::core::AlertPresenter {
public:
    struct Shown {
        int id = 0;
        kit::core::AlertSpec alert;
        TapHandler onTap;
        bool open = true;
    };

    int present(const kit::core::AlertSpec& alert, TapHandler onTap) override;
    void dismiss(int id) override;

    const std::vector<Shown>& shown() const { return shown_; }
    // The most recent alert still open, or nullptr.
    const Shown* top() const;
    std::size_t openCount() const;
    // Taps a button of the topmost open alert; false when none or out of range.
    bool tap(int buttonIndex);
    bool tap(const QString& buttonTitle);
    void clear() { shown_.clear(); }

private:
    std::vector<Shown> shown_;
    int nextId_ = 1;
};

}  // namespace kit::test
