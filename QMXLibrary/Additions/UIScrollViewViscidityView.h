#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

namespace kit::ui {
class ScrollView;
}

// Keeps a view stuck to the visible top of a scrolling list (a search bar
// area): it follows the offset, never going above content y 0.
class UIScrollViewViscidityView : public kit::ui::View {
public:
    // Places `view` at the visible top, adds it to the scroll view and
    // starts following the offset; the tracker itself is added by the caller.
    UIScrollViewViscidityView(kit::ui::ScrollView& scrollView, std::unique_ptr<kit::ui::View> view);
    QString className() const override { return QStringLiteral("UIScrollViewViscidityView"); }

    kit::ui::ScrollView* scrollView() const;
    kit::ui::View* view() const { return view_.get(); }
    void removeKOV() { observation_.reset(); }
    bool isObservingScrollView() const { return static_cast<bool>(observation_); }

private:
    void scrollViewDidChangeOffset(kit::ui::ScrollView& sv);

    kit::core::WeakPtr<kit::ui::View> scrollView_;
    kit::core::WeakPtr<kit::ui::View> view_;
    kit::core::Subscription observation_;
    kit::core::WeakPtrFactory<UIScrollViewViscidityView> weakFactory_{this};
};
