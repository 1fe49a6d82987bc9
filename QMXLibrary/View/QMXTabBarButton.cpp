/*
 * Draws one tab and reports its taps. The constructor builds the subviews once; setBarItem and
 * setHighlight store state and ask for a layout, and layoutSubviews then places everything and
 * copies text, colours and images from the item. A clear button covering the whole tab catches the
 * tap and passes the item to the delegate, if that still lives.
 */
#include "QMXLibrary/View/QMXTabBarButton.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXLibrary/Object/QMXTabBarItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

#include <algorithm>

using namespace kit::ui;

QMXTabBarButton::QMXTabBarButton(const QRectF& frame) : QMXView(frame)
{
    background_ = add(std::make_unique<ImageView>());
    content_ = add(std::make_unique<QMXView>());
    auto image = std::make_unique<ImageView>();
    image->setContentMode(ContentMode::ScaleAspectFit);
    image_ = content_->add(std::move(image));
    auto title = std::make_unique<Label>(QRectF(0, QMXStaticTopPadding, 0, 21));
    title->setFont(systemFont(12));
    title->setTextColor(Qt::white);
    title->setTextAlignment(TextAlignment::Center);
    title_ = content_->add(std::move(title));
    auto tap = std::make_unique<Button>();
    tap->setBackgroundColor(Qt::transparent);
    tap_ = add(std::move(tap));
    tapTarget_ = tap_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (QMXTabBarButtonDelegate* d = delegate_.get())
            d->qmxTabBarButton(*this, item_);
    });
}

QMXTabBarButton::~QMXTabBarButton() = default;

void QMXTabBarButton::setBarItem(std::shared_ptr<QMXTabBarItem> item)
{
    // Compares pointers, so a change inside the same item asks for no layout here.
    if (item == item_)
        return;
    item_ = std::move(item);
    // A null item leaves the inset as it was.
    if (item_)
        setInset(item_->contentInset());
    setNeedsLayout();
}

void QMXTabBarButton::setHighlight(bool h)
{
    highlight_ = h;
    setNeedsLayout();
}

void QMXTabBarButton::setDelegate(QMXTabBarButtonDelegate* d)
{
    delegate_ = d ? d->tabBarButtonDelegateWeakPtr() : kit::core::WeakPtr<QMXTabBarButtonDelegate>();
}

void QMXTabBarButton::layoutSubviews()
{
    const QRectF b = bounds();
    tap_->setFrame(QRectF(0, 0, b.width(), b.height()));
    // The content frame comes first, because the sizes below are read from its bounds.
    content_->setFrame(inset().inset(QRectF(0, 0, b.width(), b.height())));
    const double cw = content_->bounds().width();
    const double ch = content_->bounds().height();
    background_->setFrame(QRectF(0, 0, cw, ch));

    QSizeF titleSize(cw, 21);
    QSizeF imageSize;
    if (item_) {
        title_->setFont(item_->titleFont());
        titleSize = item_->title().isEmpty() ? QSizeF()
                                             : TextMetrics::shared().measure(item_->title(), item_->titleFont(), cw, 1);
        titleSize.setWidth(std::min(titleSize.width(), cw));
        // Taken from the normal image in both states, so the image frame does not change with the
        // highlight.
        imageSize = item_->img().isNull() ? QSizeF() : item_->img().size();
    }
    // The button's measure of the content's centre, as the phone's layout had it.
    const double centreX = content_->center().x();
    // The title sits at the bottom and the image gets the height left above it: in a content
    // height of 49 a title 14 high starts at 35, and the image is at most 35 high.
    title_->setFrame(QRectF(0, ch - titleSize.height(), titleSize.width(), titleSize.height()));
    title_->setCenter(QPointF(centreX, title_->center().y()));
    image_->setFrame(QRectF(0, 0, std::min(imageSize.width(), cw) / 2, std::min(imageSize.height(), ch - titleSize.height())));
    image_->setCenter(QPointF(centreX, image_->center().y()));
    // Without an item the last text, colours and images stay.
    if (!item_)
        return;
    title_->setTextColor(highlight_ ? item_->titleColorH() : item_->titleColor());
    image_->setImage(highlight_ ? item_->imgH() : item_->img());
    background_->setImage(highlight_ ? item_->imgBgH() : item_->imgBg());
    title_->setText(item_->title());
}
