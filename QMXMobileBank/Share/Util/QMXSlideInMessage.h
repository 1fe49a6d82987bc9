#pragma once

#include <QString>

#include <memory>

namespace kit::ui {
class View;
}

// The short message that slides in at the top of the screen for 1.8 s.
// While one shows, another is not shown. Each message takes away only its
// own view when its time is up.
class QMXSlideInMessage {
public:
    static constexpr long kTag = 1993;
    static constexpr double kSlideDuration = 0.3;
    static constexpr double kShowDuration = 1.5;

    static std::unique_ptr<kit::ui::View> messageViewWithTitle(const QString& title);
    static void showMessageWithTitle(const QString& title);
    // Removes the view tagged 1993 from the root view.
    static void finshShowMessages();
    // The root view of the key window's root screen, or nullptr.
    static kit::ui::View* rootView();
};
