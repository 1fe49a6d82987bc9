/*
 * Fills in the bar button model for the back and custom-view styles, delivers taps and passes a
 * custom view to and fro. The item owns the view until takeCustomView() moves it out; customView_
 * goes on observing it, so returnCustomView() can recognise the same view later.
 */
#include "QMXLibrary/Object/QMXBarButtonItem.h"

#include "kit/ui/View.h"

QMXBarButtonItem::QMXBarButtonItem() = default;

// Defined here because the header only forward-declares View, and deleting the owned view needs
// the full type.
QMXBarButtonItem::~QMXBarButtonItem() = default;

void QMXBarButtonItem::initWithCustomView(std::unique_ptr<kit::ui::View> view)
{
    setStyle(Custom);
    setCustomView(std::move(view));
}

void QMXBarButtonItem::initBack()
{
    setStyle(Back);
    setTitle(QStringLiteral(" 返回"));
    setTitleColor(Qt::white);
    // A default image, set first so that a two-image backImages() can replace it.
    setImg(kit::ui::Image::named(QStringLiteral("nav_goback.png")));
    takeImages(backImages());
}

void QMXBarButtonItem::takeImages(const std::vector<kit::ui::Image>& images)
{
    if (images.size() != 2)
        return;
    if (!images[0].isNull())
        setImg(images[0]);
    if (!images[1].isNull())
        setImgH(images[1]);
}

bool QMXBarButtonItem::performAction(QMXBarButton& sender) const
{
    if (!hasTarget() || !action_)
        return false;
    action_(sender);
    return true;
}

kit::ui::View* QMXBarButtonItem::customView() const
{
    return customView_.get();
}

void QMXBarButtonItem::setCustomView(std::unique_ptr<kit::ui::View> view)
{
    // The weak pointer comes first, as the move below leaves view null.
    customView_ = view ? view->weak() : kit::core::WeakPtr<kit::ui::View>();
    ownedCustomView_ = std::move(view);
}

std::unique_ptr<kit::ui::View> QMXBarButtonItem::takeCustomView()
{
    if (ownedCustomView_)
        return std::move(ownedCustomView_);
    // Already handed out: the view is detached from the superview that now holds it.
    if (kit::ui::View* v = customView_.get(); v && v->superview())
        return v->removeFromSuperview();
    return nullptr;
}

void QMXBarButtonItem::returnCustomView(std::unique_ptr<kit::ui::View> view)
{
    // A view that is no longer the current one is not kept and is destroyed on return.
    if (view && view.get() == customView_.get())
        ownedCustomView_ = std::move(view);
}
