#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"

#include "kit/core/NotificationCenter.h"
#include "kit/ui/View.h"

using namespace kit::ui;

DrovaneController::DrovaneController(std::unique_ptr<ViewController> content, std::unique_ptr<ViewController> rightSidebar)
{
    if (content)
        content_ = addChildViewController(std::move(content));
    if (rightSidebar)
        right_ = addChildViewController(std::move(rightSidebar));
}

DrovaneController::~DrovaneController() = default;

void DrovaneController::setDelegate(DrovaneControllerDelegate* d)
{
    delegate_ = d ? d->sidebarDelegateWeakPtr() : kit::core::WeakPtr<DrovaneControllerDelegate>();
}

void DrovaneController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (!content_)
        return;
    View* root = view();
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    View* contentView = content_->view();
    contentView->setFrame(QRectF(0, 0, w, h));
    contentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    content_->placeViewIn(*root);
    auto strip = std::make_unique<View>(QRectF(w - kPanStripWidth, 64, kPanStripWidth, h - 113));
    strip->setBackgroundColor(Qt::transparent);
    strip->setTag(kPanStripTag);
    strip->setAutoresizingMask(FlexibleLeftMargin | FlexibleHeight);
    strip_ = contentView->addSubview(std::move(strip))->weak();
}

void DrovaneController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (content_)
        content_->beginAppearanceTransition(true, animated);
}

void DrovaneController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (content_)
        content_->endAppearanceTransition();
}

void DrovaneController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (content_)
        content_->beginAppearanceTransition(false, animated);
}

void DrovaneController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (content_)
        content_->endAppearanceTransition();
}

void DrovaneController::presentRightSidebarViewControllerWithStyle(unsigned long style)
{
    style_ = style;
    auto self = weak();
    if (DrovaneControllerDelegate* d = delegate_.get())
        d->sidebarControllerWillShowViewController(*this, right_);
    if (!self)
        return;
    presenting_ = true;
    if (DrovaneControllerDelegate* d = delegate_.get())
        d->sidebarControllerDidShowViewController(*this, right_);
}

void DrovaneController::hideSidebarViewController(bool /*animated*/)
{
    auto self = weak();
    if (DrovaneControllerDelegate* d = delegate_.get())
        d->sidebarControllerWillHideViewController(*this, right_);
    if (!self)
        return;
    presenting_ = false;
    if (DrovaneControllerDelegate* d = delegate_.get())
        d->sidebarControllerDidHideViewController(*this, right_);
}

void DrovaneController::dismissSidebarViewController()
{
    auto self = weak();
    hideSidebarViewController(true);
    if (self)
        kit::core::NotificationCenter::defaultCenter().post(QStringLiteral("SidebarDidHideNotification"));
}
