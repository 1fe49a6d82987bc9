#pragma once

// Finding the secure keyboard's keys the way a user does: by the title
// shown on them (the pads may be shuffled) or by their tag.

#include "kembleKeyBoard/KembleView.h"

#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

namespace keyboard_test {

// The first button below `root` that `pred` accepts.
inline kit::ui::Button* findButton(kit::ui::View* root, const std::function<bool(kit::ui::Button&)>& pred)
{
    for (kit::ui::View* v : root->subviews()) {
        if (auto* b = dynamic_cast<kit::ui::Button*>(v); b && pred(*b))
            return b;
        if (auto* found = findButton(v, pred))
            return found;
    }
    return nullptr;
}

inline kit::ui::Button* keyTitled(KembleView* view, const QString& title)
{
    return findButton(view, [&](kit::ui::Button& b) { return b.titleForState(kit::ui::ControlState::Normal) == title; });
}

inline kit::ui::Button* keyTagged(KembleView* view, long tag)
{
    return dynamic_cast<kit::ui::Button*>(view->viewWithTag(tag));
}

// Taps the key that shows each character of `text`, the way a user types;
// `after` runs after each tap (the turn a page takes for its call).
inline void typeByTouch(kit::test::TouchDriver& touch, KembleView* view, const QString& text,
                        const std::function<void()>& after = {})
{
    for (QChar c : text) {
        kit::ui::Button* key = keyTitled(view, QString(c));
        if (!key) {
            ADD_FAILURE() << "no key shows " << QString(c).toStdString();
            return;
        }
        touch.tap(*key);
        if (after)
            after();
    }
}

}  // namespace keyboard_test
