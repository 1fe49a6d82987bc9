/*
 * Remembers a screen's scroll view through a weak pointer and, while that view still exists, has
 * its observers removed in the destructor.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"

#include "QMXLibrary/Additions/UIScrollViewRemoveKVO.h"

#include "kit/ui/ScrollView.h"

QMXBaseScrollViewController::QMXBaseScrollViewController() = default;

QMXBaseScrollViewController::~QMXBaseScrollViewController()
{
    // The pull views stop observing before the scroll view goes away.
    if (kit::ui::ScrollView* sv = scrollView())
        UIScrollViewRemoveKVO::removeKVO(*sv);
}

void QMXBaseScrollViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    initScrollView();
}

void QMXBaseScrollViewController::initScrollView()
{
    // An override that doesn't call this leaves isInitScrollView() false.
    isInitScrollView_ = true;
}

kit::ui::ScrollView* QMXBaseScrollViewController::scrollView() const
{
    // The cast holds because setScrollView, which takes a ScrollView, is what fills this pointer.
    return static_cast<kit::ui::ScrollView*>(scrollView_.get());
}

void QMXBaseScrollViewController::setScrollView(kit::ui::ScrollView* v)
{
    scrollView_ = v ? v->weak() : kit::core::WeakPtr<kit::ui::View>();
}
