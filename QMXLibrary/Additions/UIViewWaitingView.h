#pragma once

#include "QMXLibrary/View/TZRWaitView.h"

#include <memory>

namespace kit::ui {
class View;
}

// The spinner badge attached to any view under "__WaitViewKey". The view
// tree owns the badge as the view's subview, so the attachment is the badge
// child that carries the key: it can never outlive or dangle from its view.
class UIViewWaitingView {
public:
    static constexpr const char* kWaitViewKey = "__WaitViewKey";

    // YES: attaches a badge of the view's bounds when none is attached, then
    // shows it. NO: hides, removes and detaches the attached badge.
    static void showWait(kit::ui::View& view, bool show);
    // The attached badge; nullptr when none.
    static TZRWaitView* waitView(const kit::ui::View& view);
    // Attaches `badge` (added as a subview) in place of the attached one,
    // which is removed and destroyed; nullptr only detaches. Answers the badge.
    static TZRWaitView* setWaitView(kit::ui::View& view, std::unique_ptr<TZRWaitView> badge);
};
