#pragma once

#include <memory>

namespace kit::ui {
class ScrollView;
class View;
}  // namespace kit::ui

class UIScrollViewViscidityView;

// A header view stuck to the top of a scrolling list, and a recorded footer.
class UIScrollViewViscidity {
public:
    // Adds the view to the scroll view with a tracker that keeps it stuck;
    // answers the view, which the scroll view owns.
    static kit::ui::View* setHeaderViscidityView(kit::ui::ScrollView& sv, std::unique_ptr<kit::ui::View> view);
    static kit::ui::View* headerViscidityView(const kit::ui::ScrollView& sv);
    // Only recorded (not owned), never moved.
    static void setFooterViscidityView(kit::ui::ScrollView& sv, kit::ui::View* view);
    static kit::ui::View* footerViscidityView(const kit::ui::ScrollView& sv);
    // The first tracker among the scroll view's subviews.
    static UIScrollViewViscidityView* viscidityView(const kit::ui::ScrollView& sv);
};
