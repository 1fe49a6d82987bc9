#pragma once

#include "QMXLibrary/Additions/QMXSelectBlockAlert.h"

#include <QString>

#include <optional>

// An alert with a cancel button and at most one other, whose taps go to
// the callback (the cancel button is index 0).
class UIAlertViewBlock final : public QMXSelectBlockAlert {
public:
    // Returned to the caller, who shows it.
    static std::shared_ptr<UIAlertViewBlock> alertWithTitle(const QString& title, const QString& message,
                                                            SelectBlock buttonIndex, const QString& cancelButtonTitle,
                                                            const std::optional<QString>& otherButtonTitles);
    void alertViewClickedButtonAtIndex(int buttonIndex) { clickedButtonAtIndex(buttonIndex); }

private:
    using QMXSelectBlockAlert::QMXSelectBlockAlert;
};
