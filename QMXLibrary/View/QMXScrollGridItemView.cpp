/*
 * Builds and lays out one grid cell around a shared item. The subviews are made in the layout
 * pass, not in the constructor, and reached afterwards through weak pointers. Both setItem and a
 * state change only ask for another pass, which reads side, image and title afresh. A tap goes
 * from the button to buttonPressed and on to the item's action.
 */
#include "QMXLibrary/View/QMXScrollGridItemView.h"

#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Types.h"

using namespace kit::ui;

QMXScrollGridItemView::QMXScrollGridItemView(std::shared_ptr<QMXScrollGridItem> item) : item_(std::move(item)) {}

QMXScrollGridItemView::~QMXScrollGridItemView()
{
    // The item's own button goes back to it, so that a rebuilt grid shows it again.
    if (customButton_ && item_ && button_) {
        // The view tree owns the button, so it has to be detached before the item can own it
        // again.
        std::unique_ptr<View> b = button()->removeFromSuperview();
        item_->setCustomButton(std::unique_ptr<Button>(static_cast<Button*>(b.release())));
    }
}

void QMXScrollGridItemView::setItem(std::shared_ptr<QMXScrollGridItem> item)
{
    item_ = std::move(item);
    setNeedsLayout();
}

Button* QMXScrollGridItemView::button() const
{
    return static_cast<Button*>(button_.get());
}

Label* QMXScrollGridItemView::titleView() const
{
    return static_cast<Label*>(titleView_.get());
}

void QMXScrollGridItemView::stateDidChange()
{
    Control::stateDidChange();
    setNeedsLayout();
}

void QMXScrollGridItemView::layoutSubviews()
{
    if (!item_)
        return;
    // Only the width counts, as the button is square: 50 gives a side of 50, or 70 when selected.
    double side = item_->imageSize().width();
    if (isSelected())
        side *= kSelectedScale;
    if (!button_) {
        std::unique_ptr<Button> made = item_->takeCustomButton();
        // Records where the button came from, so that the destructor returns only a button taken
        // from the item and not a plain one made here.
        customButton_ = static_cast<bool>(made);
        if (!made)
            made = std::make_unique<Button>();
        Button* b = add(std::move(made));
        buttonTap_ = b->addTarget(ControlEvent::TouchUpInside, [this](Control& c) { buttonPressed(static_cast<Button&>(c)); });
        b->setTag(item_->tag());
        button_ = b->weak();
    }
    Button* b = button();
    if (!b)
        return;
    if (!item_->image().isNull())
        b->setBackgroundImage(item_->image());
    const QRectF bounds = this->bounds();
    // In an 80 x 100 cell a side of 50 gives the frame (15, 25, 50, 50), and the title starts at y
    // 77.
    b->setFrame(QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side));
    if (!titleView_) {
        auto label = std::make_unique<Label>();
        label->setFont(systemFont(13));
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Qt::transparent);
        titleView_ = add(std::move(label))->weak();
    }
    Label* title = titleView();
    title->setFrame(QRectF(-5, b->frame().bottom() + 2, bounds.width() + 10, 16));
    title->setText(item_->title());
    title->setTextColor(QColor(85, 85, 85));
}

void QMXScrollGridItemView::buttonPressed(Button& /*button*/)
{
    // The item may go while its action runs (a rebuild of the grid).
    if (std::shared_ptr<QMXScrollGridItem> item = item_)
        item->perform();
}
