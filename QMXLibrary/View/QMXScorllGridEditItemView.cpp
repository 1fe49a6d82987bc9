/*
 * Switches a grid cell between its normal, editing and picked-up looks. The delete badge is built
 * during layout, so startEditing forces a layout before it shows the badge, and endEditing hides
 * it again. The editing flag also decides whether a cell that is put down starts shaking again.
 * The long-press recognizer passes between the cell and a holder here, while a raw pointer keeps
 * naming it.
 */
#include "QMXLibrary/View/QMXScorllGridEditItemView.h"

#include "QMXLibrary/View/QMXScrollGridItem.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Layer.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/Transform3D.h"

using namespace kit::ui;

const QString QMXScorllGridEditItemView::kShakeAnimationKey = QStringLiteral("ShakeAnimation");

namespace {
constexpr double kShakeAngle = 0.03;
constexpr double kSelectedAlpha = 0.6;
}  // namespace

QMXScorllGridEditItemView::QMXScorllGridEditItemView(std::shared_ptr<QMXScrollGridItem> item)
    : QMXScrollGridItemView(std::move(item))
{
}

QMXScorllGridEditItemView::~QMXScorllGridEditItemView() = default;

Button* QMXScorllGridEditItemView::buttonOfDelete() const
{
    // The cast holds because layoutSubviews puts nothing but a Button in badge_. The result is
    // null until the first layout with an item.
    return static_cast<Button*>(badge_.get());
}

void QMXScorllGridEditItemView::setLongPressGestureRecognizer(std::unique_ptr<LongPressGestureRecognizer> recognizer)
{
    // The raw pointer must be read before the move below empties `recognizer`. Dropping a detached
    // predecessor keeps attachLongPress from bringing it back.
    longPress_ = recognizer.get();
    detachedLongPress_.reset();
    if (recognizer)
        addGestureRecognizer(std::move(recognizer));
}

void QMXScorllGridEditItemView::detachLongPress()
{
    if (longPress_ && !detachedLongPress_)
        detachedLongPress_ = removeGestureRecognizer(longPress_);
}

void QMXScorllGridEditItemView::attachLongPress()
{
    if (detachedLongPress_)
        addGestureRecognizer(std::move(detachedLongPress_));
}

void QMXScorllGridEditItemView::layoutSubviews()
{
    QMXScrollGridItemView::layoutSubviews();
    if (!item())
        return;
    if (!badge_) {
        auto badge = std::make_unique<Button>();
        badge->setTag(item()->tag());
        // By name among the application's images (the library cache looks
        // only at the resources folder's top, where the images are not).
        badge->setBackgroundImage(Image::named(QStringLiteral("Delete_Button.png")));
        badge->setHidden(true);
        badge_ = add(std::move(badge))->weak();
    }
    Button* badge = buttonOfDelete();
    // This sets the 25 by 25 size; with an icon, the centre then replaces the position. An icon at
    // (10, 8) puts the badge's corner at (-2.5, -4.5).
    badge->setFrame(QRectF(2, 2, 25, 25));
    if (Button* icon = button())
        badge->setCenter(icon->frame().topLeft());
    bringSubviewToFront(badge);
}

void QMXScorllGridEditItemView::setEnabled(bool e)
{
    if (Button* icon = button())
        icon->setUserInteractionEnabled(e);
}

void QMXScorllGridEditItemView::setSelected(bool s)
{
    Control::setSelected(s);
    if (Button* icon = button())
        icon->setHighlighted(s);
    if (s) {
        setAlpha(kSelectedAlpha);
        removeShakeAnimation();
    } else if (editing_) {
        setAlpha(1);
        showShakeAnimation();
    }
    setNeedsLayout();
}

bool QMXScorllGridEditItemView::letsSuperviewsRecognize(const GestureRecognizer& g) const
{
    // Also a fixed cell: its icon is off while the grid edits.
    const Button* icon = button();
    return editing_ || (icon && !icon->isUserInteractionEnabled()) || QMXScrollGridItemView::letsSuperviewsRecognize(g);
}

void QMXScorllGridEditItemView::startEditing()
{
    if (editing_ || !item() || !item()->isEditable())
        return;
    editing_ = true;
    // The badge is made in layoutSubviews, so a cell not yet laid out would have none to show
    // here, nor one for the grid to listen to.
    layoutIfNeeded();
    if (Button* badge = buttonOfDelete())
        badge->setHidden(!item()->isRemoveable());
    showShakeAnimation();
}

void QMXScorllGridEditItemView::endEditing()
{
    editing_ = false;
    if (Button* badge = buttonOfDelete())
        badge->setHidden(true);
    removeShakeAnimation();
}

void QMXScorllGridEditItemView::showShakeAnimation()
{
    // The swing starts from the layer's present transform, so a transform already set is kept and
    // tilted by 0.03 to either side.
    const Transform3D now = layer().transform();
    Animation shake = Animation::basic(QStringLiteral("transform"),
                                       QVariant::fromValue(now.rotated(-kShakeAngle, 0, 0, 1)),
                                       QVariant::fromValue(now.rotated(kShakeAngle, 0, 0, 1)), 0.1);
    shake.autoreverses = true;
    shake.repeatCount = Animation::kRepeatForever;
    shake.removedOnCompletion = false;
    layer().addAnimation(std::move(shake), kShakeAnimationKey);
}

void QMXScorllGridEditItemView::removeShakeAnimation()
{
    layer().removeAnimation(kShakeAnimationKey);
}
