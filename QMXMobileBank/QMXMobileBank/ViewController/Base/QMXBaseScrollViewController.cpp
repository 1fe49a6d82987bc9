#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseScrollViewController.h"

#include "kit/ui/ScrollView.h"

QMXBaseScrollViewController::QMXBaseScrollViewController() = default;

QMXBaseScrollViewController::~QMXBaseScrollViewController() = default;

void QMXBaseScrollViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    initScrollView();
}

void QMXBaseScrollViewController::initScrollView()
{
    isInitScrollView_ = true;
}

kit::ui::ScrollView* QMXBaseScrollViewController::scrollView() const
{
    return static_cast<kit::ui::ScrollView*>(scrollView_.get());
}

void QMXBaseScrollViewController::setScrollView(kit::ui::ScrollView* v)
{
    scrollView_ = v ? v->weak() : kit::core::WeakPtr<kit::ui::View>();
}
