/*
 * Makes a view stick to the top of a scroll view and records a footer view. Setting a header
 * builds a tracker, which puts the view into the scroll view and follows the offset. The header is
 * then recorded in UIScrollViewAssociations, where the tracker looks it up on each scroll to see
 * whether its view is still the current one.
 */
#include "QMXLibrary/Additions/UIScrollViewViscidity.h"

#include "QMXLibrary/Additions/UIScrollViewAssociations.h"
#include "QMXLibrary/Additions/UIScrollViewViscidityView.h"
#include "kit/ui/ScrollView.h"

using kit::ui::ScrollView;
using kit::ui::View;

View* UIScrollViewViscidity::setHeaderViscidityView(ScrollView& sv, std::unique_ptr<View> view)
{
    // A null view changes nothing: a header already set stays in place.
    if (!view)
        return nullptr;
    auto tracker = std::make_unique<UIScrollViewViscidityView>(sv, std::move(view));
    // Taken while the tracker is still held here, as the pointer is needed after the tracker is
    // moved into the scroll view.
    View* stuck = tracker->view();
    // The tracker moves its view only while it is the one recorded here, so without this line the
    // header would scroll away with the content.
    UIScrollViewAssociations::of(sv).headerViscidityView = stuck->weak();
    sv.addSubview(std::move(tracker));
    return stuck;
}

View* UIScrollViewViscidity::headerViscidityView(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    // Also null once the recorded view has been destroyed, because the reference is weak.
    return a ? a->headerViscidityView.get() : nullptr;
}

void UIScrollViewViscidity::setFooterViscidityView(ScrollView& sv, View* view)
{
    // Passing null clears the recorded footer.
    UIScrollViewAssociations::of(sv).footerViscidityView = view ? view->weak() : nullptr;
}

View* UIScrollViewViscidity::footerViscidityView(const ScrollView& sv)
{
    const UIScrollViewAssociations* a = UIScrollViewAssociations::find(sv);
    return a ? a->footerViscidityView.get() : nullptr;
}

UIScrollViewViscidityView* UIScrollViewViscidity::viscidityView(const ScrollView& sv)
{
    for (View* child : sv.subviews())
        if (auto* tracker = dynamic_cast<UIScrollViewViscidityView*>(child))
            return tracker;
    return nullptr;
}
