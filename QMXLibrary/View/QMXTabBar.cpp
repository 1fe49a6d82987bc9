/*
 * Shows a row of equal-width buttons over a background and keeps track of one selected item. A tap
 * reaches qmxTabBarButton, which moves the selection and then tells the delegate; setSelectedItem
 * called from code moves it without telling. Items, background image and clipping are only stored
 * and take effect in the next layout, where missing buttons are made and existing ones are found
 * by tag.
 */
#include "QMXLibrary/View/QMXTabBar.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "kit/ui/ImageView.h"

using namespace kit::ui;

QMXTabBar::QMXTabBar(const QRectF& frame) : QMXView(frame)
{
    mainView_ = add(std::make_unique<QMXView>());
    auto bg = std::make_unique<ImageView>();
    bg->setContentMode(ContentMode::ScaleToFill);
    background_ = mainView_->add(std::move(bg));
    contentView_ = add(std::make_unique<QMXView>());
    itemsView_ = contentView_->add(std::make_unique<QMXView>());
}

QMXTabBar::~QMXTabBar() = default;

void QMXTabBar::setDelegate(QMXTabBarDelegate* d)
{
    delegate_ = d ? d->tabBarDelegateWeakPtr() : kit::core::WeakPtr<QMXTabBarDelegate>();
}

long QMXTabBar::indexOfItem(const QMXTabBarItem* item) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return static_cast<long>(i);
    return -1;
}

QMXTabBarButton* QMXTabBar::buttonAt(long index) const
{
    // The cast yields null for a view of another kind as well as for no view.
    return dynamic_cast<QMXTabBarButton*>(itemsView_->viewWithTag(QMXStaticTag + index));
}

void QMXTabBar::setSelectedItem(std::shared_ptr<QMXTabBarItem> item)
{
    if (item == selected_)
        return;
    selected_ = std::move(item);
    // The old highlight goes off before lastIndex_ is overwritten, as that index is what leads
    // back to the old button.
    if (QMXTabBarButton* old = buttonAt(lastIndex_))
        old->setHighlight(false);
    lastIndex_ = indexOfItem(selected_.get());
    if (QMXTabBarButton* now = lastIndex_ >= 0 ? buttonAt(lastIndex_) : nullptr)
        now->setHighlight(true);
    setNeedsLayout();
}

void QMXTabBar::qmxTabBarButton(QMXTabBarButton&, const std::shared_ptr<QMXTabBarItem>& item)
{
    setSelectedItem(item);
    QMXTabBarDelegate* d = delegate_.get();
    if (!d)
        return;
    // The first call may destroy the bar, so this is tested before any member is read again. A tap
    // on the tab already selected is reported too.
    auto alive = tabBarButtonDelegateWeakPtr();
    d->qmxTabBar(*this, selected_);
    if (alive && delegate_.get())
        delegate_.get()->qmxTabBar(*this, indexOfItem(selected_.get()));
}

void QMXTabBar::layoutSubviews()
{
    const QRectF all(0, 0, bounds().width(), bounds().height());
    mainView_->setFrame(all);
    background_->setFrame(all);
    contentView_->setFrame(inset().inset(all));
    itemsView_->setFrame(QRectF(0, 0, contentView_->bounds().width(), contentView_->bounds().height()));
    background_->setImage(bgImg_);
    // Runs after itemsView_ has its frame, since the button widths come from its bounds.
    resetItemView();
    contentView_->setClipsToBounds(contentClips_);
}

// Buttons are made once and keep their frames; later layouts only hand them
// their items again.
void QMXTabBar::resetItemView()
{
    const double w = itemsView_->bounds().width();
    const double h = itemsView_->bounds().height();
    const auto n = static_cast<double>(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const long index = static_cast<long>(i);
        QMXTabBarButton* button = buttonAt(index);
        if (!button) {
            // With 4 items in a width of 320, the third button starts at 160 and is 80 wide.
            auto made = std::make_unique<QMXTabBarButton>(QRectF(w / n * static_cast<double>(i), 0, w / n, h));
            made->setBarItem(items_[i]);
            made->setTag(QMXStaticTag + index);
            made->setDelegate(this);
            if (items_[i] == selected_)
                made->setHighlight(true);
            button = itemsView_->add(std::move(made));
        }
        button->setBarItem(items_[i]);
    }
}
