#pragma once

namespace kit::ui {
class ScrollView;
}

// Unhooks the pull views and the sticky header from their scroll view.
class UIScrollViewRemoveKVO {
public:
    // Stops every observation of the header, the footer and the sticky
    // header's tracker; absent ones are skipped, and a second call is harmless.
    static void removeKVO(kit::ui::ScrollView& sv);
};
