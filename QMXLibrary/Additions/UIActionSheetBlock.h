#pragma once

#include "QMXLibrary/Additions/QMXSelectBlockAlert.h"

#include <QStringList>

// An action sheet with an empty title, the given titles (at most
// kMaxOtherButtons) and the cancel button last, whose taps go to the
// callback.
class UIActionSheetBlock final : public QMXSelectBlockAlert {
public:
    static constexpr int kMaxOtherButtons = 240;

    // Returned to the caller, who shows it; without a callback taps do nothing.
    static std::shared_ptr<UIActionSheetBlock> actionSheetCancleTitle(const QString& cancelTitle,
                                                                      const QStringList& otherButtonTitles,
                                                                      SelectBlock select = {});
    void actionSheetClickedButtonAtIndex(int buttonIndex) { clickedButtonAtIndex(buttonIndex); }

private:
    using QMXSelectBlockAlert::QMXSelectBlockAlert;
};
