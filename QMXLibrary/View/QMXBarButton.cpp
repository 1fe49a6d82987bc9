/*
 * Moves an item's content into a bar slot at layout time: texts, images and colours are copied
 * into the inner button, while a custom view is borrowed from the item as a subview. A tap on the
 * inner button is passed to whichever item is held at that moment. The borrowed view goes back to
 * the item when the item is replaced, when its style has become titled or back, and on
 * destruction.
 */
#include "QMXLibrary/View/QMXBarButton.h"

#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using kit::ui::ControlState;

QMXBarButton::QMXBarButton(std::shared_ptr<QMXBarButtonItem> item) : item_(std::move(item))
{
    auto button = std::make_unique<kit::ui::Button>();
    button->setBackgroundColor(Qt::transparent);
    barButton_ = add(std::move(button));
    tap_ = barButton_->addTarget(kit::ui::ControlEvent::TouchUpInside, [this](kit::ui::Control&) {
        if (item_)
            item_->performAction(*this);
    });
}

QMXBarButton::~QMXBarButton()
{
    // Hands the view back before the base class tears down the subviews; otherwise the item's view
    // would be destroyed along with this button.
    releaseCustomView();
}

void QMXBarButton::setItem(std::shared_ptr<QMXBarButtonItem> item)
{
    // Setting the same item again requests no layout, so a caller that changed the item's contents
    // must call setNeedsLayout itself.
    if (item == item_)
        return;
    // Must run before item_ changes, because releaseCustomView finds the borrowed view through the
    // old item.
    releaseCustomView();
    item_ = std::move(item);
    setNeedsLayout();
}

// The item owns its view again when this button stops showing it.
void QMXBarButton::releaseCustomView()
{
    if (!item_)
        return;
    kit::ui::View* v = item_->customView();
    if (v && v->superview() == this)
        item_->returnCustomView(v->removeFromSuperview());
}

void QMXBarButton::layoutSubviews()
{
    if (!item_)
        return;
    const kit::ui::EdgeInsets in = inset();
    const QRectF r = in.inset(bounds());
    barButton_->setFrame(r);
    const int style = item_->style();
    if (style == QMXBarButtonItem::Custom) {
        kit::ui::View* v = item_->customView();
        // Taken over once; on later passes the view is already a child here and just gets its new
        // frame.
        if (v && v->superview() != this) {
            if (auto taken = item_->takeCustomView())
                addSubview(std::move(taken));
        }
        if (v)
            v->setFrame(r);
        return;
    }
    if (style != QMXBarButtonItem::Titled && style != QMXBarButtonItem::Back)
        return;
    // The same item may have been custom at the last layout, so its view could still lie over the
    // button.
    releaseCustomView();
    barButton_->setContentEdgeInsets(in);
    if (style == QMXBarButtonItem::Titled && QMXUtil::isIOS_7()) {
        barButton_->setImage(item_->img(), ControlState::Normal);
        barButton_->setImage(item_->imgH(), ControlState::Highlighted);
        barButton_->setImageEdgeInsets({});
    } else {
        barButton_->setBackgroundImage(item_->img(), ControlState::Normal);
        barButton_->setBackgroundImage(item_->imgH(), ControlState::Highlighted);
    }
    barButton_->setTitle(item_->title(), ControlState::Normal);
    barButton_->setTitle(item_->title(), ControlState::Highlighted);
    if (style == QMXBarButtonItem::Back) {
        barButton_->setTitleEdgeInsets({0, 14, 0, -16});
        barButton_->setImageEdgeInsets({0, -4, 0, 4});
    }
    barButton_->setTitleColor(item_->titleColor(), ControlState::Normal);
    barButton_->setTitleColor(item_->titleColorH(), ControlState::Highlighted);
    barButton_->titleLabel()->setFont(item_->titleFont());
}
