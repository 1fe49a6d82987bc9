#pragma once

#include "kit/ui/Transform3D.h"

#include <QString>

#include <functional>

namespace kit::ui {
class View;
}

// A transition style of the side-bar container: stateless, looked up by its
// class name at every transition. The base has none of the transitions;
// each answers whether it ran, so that the container can complete at once
// for a style that cannot move anything.
class SidebarAnimation {
public:
    using Completion = std::function<void(bool finished)>;

    virtual ~SidebarAnimation();

    // The style registered under `className`; nullptr for an unknown name.
    static const SidebarAnimation* named(const QString& className);

    virtual bool animateContentViewWithVisibleWidth(kit::ui::View* content, kit::ui::View* sidebar, long side,
                                                    double visibleWidth, double duration, Completion completion) const;
    // Negative offsets move the content left; the completion may be empty.
    virtual bool animateContentViewWithOffset(kit::ui::View* content, kit::ui::View* sidebar, long side, double offset,
                                              bool animate, double duration, Completion completion) const;
    virtual bool reverseAnimateContentView(kit::ui::View* content, kit::ui::View* sidebar, long side,
                                           double visibleWidth, double duration, Completion completion) const;

    static void resetSidebarPosition(kit::ui::View* view);
    static void resetContentPosition(kit::ui::View* view);

    // Identity with m34 = -1/800, held in single precision as the phone does.
    static kit::ui::Transform3D perspective();

protected:
    // Runs `completion` when there is one.
    static void finish(const Completion& completion, bool finished);
};
