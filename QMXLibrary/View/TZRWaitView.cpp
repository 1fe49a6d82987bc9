/*
 * Shows a grey badge holding a spinner and a loading text, and switches both together through
 * showWait. The view around the badge is transparent; each layout pass stretches it over its
 * superview and puts the badge back in the middle.
 */
#include "QMXLibrary/View/TZRWaitView.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

TZRWaitView::TZRWaitView(const QRectF& frame) : View(frame)
{
    setUserInteractionEnabled(true);
    setBackgroundColor(Qt::transparent);
    contentView_ = add(std::make_unique<View>(QRectF(0, 0, kBadgeWidth, kBadgeHeight)));
    contentView_->setBackgroundColor(QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3));
    contentView_->layer().setCornerRadius(5);

    active_ = contentView_->add(std::make_unique<ActivityIndicatorView>(ActivityIndicatorView::Style::White));
    active_->setColor(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3));
    const double spinnerWidth = active_->frame().width();
    // The left gap is half the spinner's width plus 5: a 20-point spinner is centred at 25, spans
    // 15 to 35, and the label starts at 40.
    active_->setCenter(QPointF(spinnerWidth + 5, kBadgeHeight / 2));

    auto label = std::make_unique<Label>(
        QRectF(active_->frame().right() + 5, 0, kBadgeWidth - spinnerWidth, kBadgeHeight));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3));
    label->setFont(systemFont(14));
    label->setText(QStringLiteral("加载中..."));
    label_ = contentView_->add(std::move(label));
}

TZRWaitView::~TZRWaitView() = default;

void TZRWaitView::showWait(bool show)
{
    // Just the badge is hidden; the covering view itself stays unhidden.
    contentView_->setHidden(!show);
    if (show)
        active_->startAnimating();
    else
        active_->stopAnimating();
}

void TZRWaitView::layoutSubviews()
{
    if (View* parent = superview())
        setFrame(QRectF(QPointF(0, 0), parent->bounds().size()));
    contentView_->setCenter(bounds().center());
}
