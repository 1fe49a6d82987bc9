/*
 * Attaches extra values to a scroll view by storing them in an invisible child view that ignores
 * touches. Readers use find(), which changes nothing, while writers use of(), which adds the child
 * when it is absent.
 */
#include "QMXLibrary/Additions/UIScrollViewAssociations.h"

#include "kit/ui/ScrollView.h"

#include <memory>

UIScrollViewAssociations::UIScrollViewAssociations()
{
    setHidden(true);
    setUserInteractionEnabled(false);
}

UIScrollViewAssociations* UIScrollViewAssociations::find(const kit::ui::ScrollView& scrollView)
{
    // Only direct children are searched, which is where of() puts the values.
    for (kit::ui::View* child : scrollView.subviews())
        if (auto* values = dynamic_cast<UIScrollViewAssociations*>(child))
            return values;
    return nullptr;
}

UIScrollViewAssociations& UIScrollViewAssociations::of(kit::ui::ScrollView& scrollView)
{
    if (UIScrollViewAssociations* values = find(scrollView))
        return *values;
    return *scrollView.add(std::make_unique<UIScrollViewAssociations>());
}
