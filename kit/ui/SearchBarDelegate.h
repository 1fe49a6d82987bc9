#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>

namespace kit::ui {

class SearchBar;

// Not owned by the bar; a delegate that dies is skipped. Every operation is
// optional: the defaults allow everything and do nothing.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    // After every user edit of the text.
    virtual void searchBarTextDidChange(SearchBar&, const QString& /*text*/) {}
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}

    // The bar holds its delegate through this.
    core::WeakPtr<SearchBarDelegate> searchBarDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<SearchBarDelegate> weakFactory_{this};
};

}  // namespace kit::ui
