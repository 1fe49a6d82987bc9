#pragma once

#include "kit/core/WeakPtr.h"

namespace kit::ui {

class ScrollView;

// Not owned by the scroll view; a delegate that dies is skipped.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The scroll view holds its delegate through this.
    core::WeakPtr<ScrollViewDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<ScrollViewDelegate> weakFactory_{this};
};

}  // namespace kit::ui
