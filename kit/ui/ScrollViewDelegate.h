#pragma once

#include "kit/ui/WeakRef.h"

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
    Lifetime delegateLifetime;
};

}  // namespace kit::ui
