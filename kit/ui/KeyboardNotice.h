#pragma once

#include <QString>
#include <QVariantMap>

namespace kit::ui {

// The notices of the on-screen keyboard, on the default notification centre
// with no object: a field of ours gaining the focus brings the keyboard up,
// losing it takes the keyboard down. The user info carries the keyboard's
// end frame height under kEndHeightKey (points of the device's screen).
class KeyboardNotice {
public:
    static constexpr const char* kWillShow = "kit.ui.keyboardWillShow";
    static constexpr const char* kWillHide = "kit.ui.keyboardWillHide";
    static constexpr const char* kEndHeightKey = "endFrameHeight";
    // The portrait phone keyboard.
    static constexpr double kHeight = 216;

    static void postWillShow();
    static void postWillHide();
    // The end frame height a notice carries; 0 when it has none.
    static double endHeight(const QVariantMap& userInfo);
};

}  // namespace kit::ui
