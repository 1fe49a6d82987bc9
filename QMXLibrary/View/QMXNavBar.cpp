/*
 * Lays out a bar from three stored items: left, right and top. The setters store an item and ask
 * for a layout; layoutSubviews then sizes the side buttons from their items, hands the items over
 * and fills the middle with either a title or a logo. The logo view moves between the bar and
 * logoOff_, which owns it while a title is shown, so the raw logo_ pointer stays valid in both
 * states.
 */
#include "QMXLibrary/View/QMXNavBar.h"

#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXBarButton.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

#include <algorithm>

using namespace kit::ui;

QMXNavBar::QMXNavBar(const QRectF& frame) : QMXView(frame)
{
    auto bg = std::make_unique<ImageView>();
    bg->setContentMode(ContentMode::ScaleToFill);
    bg->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    background_ = add(std::move(bg));
    leftButton_ = add(std::make_unique<QMXBarButton>());
    rightButton_ = add(std::make_unique<QMXBarButton>());
    topView_ = add(std::make_unique<QMXView>());
    auto title = std::make_unique<Label>();
    title->setTextAlignment(TextAlignment::Center);
    title->setAdjustsFontSizeToFitWidth(true);
    titleLabel_ = topView_->add(std::move(title));
    auto logo = std::make_unique<ImageView>();
    logo->setContentMode(ContentMode::ScaleAspectFit);
    logo_ = add(std::move(logo));
    for (View* v : std::initializer_list<View*>{background_, leftButton_, rightButton_, topView_, titleLabel_, logo_})
        v->setBackgroundColor(Qt::transparent);
    // Both stay hidden until a layout finds an item for them.
    leftButton_->setHidden(true);
    rightButton_->setHidden(true);
}

QMXNavBar::~QMXNavBar() = default;

void QMXNavBar::setTopItem(std::shared_ptr<QMXNavItem> item)
{
    topItem_ = std::move(item);
    setNeedsLayout();
}

void QMXNavBar::setLeftBarButtonItem(std::shared_ptr<QMXBarButtonItem> item)
{
    left_ = std::move(item);
    setNeedsLayout();
}

void QMXNavBar::setRightBarButtonItem(std::shared_ptr<QMXBarButtonItem> item)
{
    right_ = std::move(item);
    setNeedsLayout();
}

ImageView* QMXNavBar::logoView() const
{
    // Gives null while the logo is detached, although the view itself still exists.
    return logoOff_ ? nullptr : logo_;
}

QSizeF QMXNavBar::barButtonSize(const QMXBarButtonItem& item) const
{
    // A side button's title gets at most a third of the bar, so on a bar 300 wide it is cut to
    // 100.
    const double maxW = bounds().width() / 3;
    const double maxH = bounds().height();
    QSizeF title;
    if (!item.title().isEmpty()) {
        title = TextMetrics::shared().measure(item.title(), item.titleFont(), maxW, 1);
        title = QSizeF(std::min(title.width(), maxW), std::min(title.height(), maxH));
    }
    const QSizeF img = item.img().isNull() ? QSizeF() : item.img().size();
    switch (item.style()) {
    case QMXBarButtonItem::Titled:
        // Large enough for the scaled image and the title alike: a 70 x 35 image counts as 40 x
        // 20, and a title 55 wide then raises the width to 55.
        return {std::max(img.width() / 1.75, title.width()), std::max(img.height() / 1.75, title.height())};
    case QMXBarButtonItem::Back:
        // Here the image alone decides the size and the title's width is ignored.
        if (QMXUtil::isIOS_7())
            return img;
        return {std::max(img.width(), title.width()) + 16, img.height() + 6};
    case QMXBarButtonItem::Custom: {
        const View* v = item.customView();
        const QSizeF s = v ? v->frame().size() : QSizeF();
        // The caps apply before the margins are added: a 40 x 30 view in a roomy bar yields 52 x
        // 36, and a missing view still yields 12 x 6.
        return {std::min(s.width(), maxW) + 12, std::min(s.height(), maxH) + 6};
    }
    default:
        // Other styles take no room.
        return {0, 0};
    }
}

void QMXNavBar::layoutSubviews()
{
    const double w = bounds().width();
    const double h = bounds().height();
    // The side buttons go by the bar's bottom edge as its superview sees it.
    const double bottom = frame().bottom();
    background_->setFrame(QRectF(0, 0, w, h));
    background_->setImage(bgImg_);

    leftButton_->setHidden(!left_);
    if (left_) {
        const QSizeF s = barButtonSize(*left_);
        leftButton_->setFrame(QRectF(5, bottom - QMXStaticBottomPadding - s.height(), s.width(), s.height()));
        leftButton_->setItem(left_);
        // setItem ignores an item it already holds, so this call is what makes a changed title,
        // image or style of the same item show up.
        leftButton_->setNeedsLayout();
    }
    rightButton_->setHidden(!right_);
    if (right_) {
        const QSizeF s = barButtonSize(*right_);
        // Stands 10 plus the right inset from the bar's edge and 6 higher than the left button. On
        // a bar 320 wide with no inset, a button 40 wide starts at x = 270.
        rightButton_->setFrame(QRectF(w - inset().right - 10 - s.width(), bottom - (QMXStaticBottomPadding + 6) - s.height(),
                                      s.width(), s.height()));
        rightButton_->setItem(right_);
        rightButton_->setNeedsLayout();
    }

    topView_->setFrame(QRectF(0, h - QMXStaticNavDefaultHigh, w / 2, QMXStaticNavDefaultHigh));
    // Moves the half-width strip to the middle and keeps its height position: on a bar 320 wide it
    // goes from 0..160 to 80..240.
    topView_->setCenter(QPointF(w / 2, topView_->center().y()));
    const QRectF titleRect = inset().inset(topView_->bounds());
    titleLabel_->setFrame(titleRect);
    // Works for a detached logo too, since logoOff_ keeps it alive.
    logo_->setFrame(titleRect);
    if (topItem_)
        layoutTitleArea(h - QMXStaticNavDefaultHigh);
}

void QMXNavBar::layoutTitleArea(double offset)
{
    const double w = bounds().width();
    const double h = bounds().height();
    // The logo is shown just for an item with an image and no title; as soon as there is a title,
    // the title wins.
    if (!topItem_->img().isNull() && topItem_->title().isEmpty()) {
        // The view has to be back in the bar before it can be seen; the move leaves logoOff_
        // empty, which marks it as attached.
        if (logoOff_)
            addSubview(std::move(logoOff_));
        const QSizeF img = topItem_->img().size();
        logo_->setImage(topItem_->img());
        // The image is drawn at half its size, so a 120 x 40 image takes 60 x 20.
        logo_->setFrame(QRectF(topItem_->imgOffset(), (h - img.height() / 2) / 2, img.width() / 2, img.height() / 2));
        // The offset is the space above the title strip, so this is the middle of the strip: with
        // a height of 64 and an offset of 20, y is 42, halfway between 20 and 64.
        logo_->setCenter(QPointF(w / 2, h / 2 + offset / 2));
        return;
    }
    titleLabel_->setFont(topItem_->titleFont());
    titleLabel_->setText(topItem_->title());
    titleLabel_->setTextColor(topItem_->titleColor());
    // Detached once and then kept. Without the check, a second layout would overwrite the owning
    // pointer and destroy the logo.
    if (!logoOff_)
        logoOff_ = logo_->removeFromSuperview();
}
