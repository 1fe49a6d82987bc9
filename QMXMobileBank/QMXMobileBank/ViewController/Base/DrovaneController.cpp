/*
 * Slides a content screen aside to uncover a left or right side bar and tracks whether one is
 * open. The constructor puts each screen into its own container, viewDidLoad stacks the containers
 * and builds the drag strip and the shade, and later calls or gestures move the content container
 * through the selected SidebarAnimation. Left shows take a timed path that locks interaction; the
 * right presenters and drags take an offset path without a lock; a hide returns the content to
 * offset 0 under a lock. These paths share selected_, side_, presenting_ and the shade.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"

#include "QMXMobileBank/QMXMobileBank/View/QMXIntroPagesView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/SidebarAnimation.h"
#include "kit/core/Device.h"
#include "kit/core/UserDefaults.h"
#include "kit/core/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/SwipeGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

void post(const char* name)
{
    kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

void fill(View* view, const QSizeF& size)
{
    if (!view)
        return;
    view->setFrame(QRectF(QPointF(0, 0), size));
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

}  // namespace

DrovaneController::DrovaneController(std::unique_ptr<ViewController> content, std::unique_ptr<ViewController> rightSidebar,
                                     std::unique_ptr<ViewController> leftSidebar)
{
    // This has to run first, since install() dereferences slot.container. The view is not loaded
    // at this point, so the controllers only join their containers here and viewDidLoad puts the
    // containers on screen.
    setup();
    if (content)
        setContentViewController(std::move(content));
    if (leftSidebar)
        setLeftSidebarViewController(std::move(leftSidebar));
    if (rightSidebar)
        setRightSidebarViewController(std::move(rightSidebar));
}

DrovaneController::~DrovaneController() = default;

void DrovaneController::setup()
{
    for (Slot* slot : {&contentSlot_, &rightSlot_, &leftSlot_}) {
        slot->pendingContainer = std::make_unique<ViewController>();
        // The raw pointer stays valid after attachContainer moves pendingContainer into this
        // controller's children. A non-null pendingContainer therefore also means "not attached
        // yet".
        slot->container = slot->pendingContainer.get();
    }
    // Widening the float gives about 0.3000000119, so an exact comparison with the double 0.3
    // would fail.
    animationDuration_ = static_cast<double>(0.3f);
    visibleWidth_ = 260;
    // The position in this list is the transition style, so reordering it changes what callers
    // get: style 0 is the slide, style 5 is SidebarStyle5Animation, and from 6 on
    // selectedAnimation() answers null.
    animations_ = {QStringLiteral("SidebarSlideAnimation"),  QStringLiteral("SidebarPerspectiveAnimation"),
                   QStringLiteral("SidebarStyle2Animation"), QStringLiteral("SidebarStyle3Animation"),
                   QStringLiteral("SidebarStyle4Animation"), QStringLiteral("SidebarStyle5Animation")};
    presenting_ = false;
}

void DrovaneController::setDelegate(DrovaneControllerDelegate* d)
{
    delegate_ = d ? d->sidebarDelegateWeakPtr() : kit::core::WeakPtr<DrovaneControllerDelegate>();
}

// Empties the slot before it takes the new controller, so a null vc just removes the old one. The
// slot's pointer is cleared first so that code run by the removal no longer finds the old
// controller through it.
void DrovaneController::install(Slot& slot, std::unique_ptr<ViewController> vc)
{
    if (ViewController* old = slot.controller) {
        slot.controller = nullptr;
        old->removeViewFromHierarchy();
        old->removeFromParentViewController();
    }
    if (!vc)
        return;
    ViewController* raw = slot.container->addChildViewController(std::move(vc));
    View* host = slot.container->view();
    fill(raw->view(), host->bounds().size());
    raw->placeViewIn(*host);
    slot.controller = raw;
}

void DrovaneController::setContentViewController(std::unique_ptr<ViewController> vc)
{
    // Unlike the side-bar setters this needs no attach step: viewDidLoad attaches the content's
    // container even when it is empty, so a later content only changes what is inside it.
    install(contentSlot_, std::move(vc));
}

void DrovaneController::setLeftSidebarViewController(std::unique_ptr<ViewController> vc)
{
    install(leftSlot_, std::move(vc));
    // Before the view is loaded, viewDidLoad does the attaching. Afterwards a side bar set for the
    // first time has to be attached here.
    if (isViewLoaded() && leftSlot_.controller)
        attachContainer(leftSlot_, false);
}

void DrovaneController::setRightSidebarViewController(std::unique_ptr<ViewController> vc)
{
    install(rightSlot_, std::move(vc));
    if (isViewLoaded() && rightSlot_.controller) {
        attachContainer(rightSlot_, false);
        attachSwipe();
    }
}

void DrovaneController::attachContainer(Slot& slot, bool front)
{
    // Each container is attached once. When a side bar is replaced later the call ends here,
    // because install() has already swapped the controller inside the attached container.
    if (!slot.pendingContainer)
        return;
    View* root = view();
    ViewController* container = addChildViewController(std::move(slot.pendingContainer));
    View* host = container->view();
    fill(host, root->bounds().size());
    host->setBackgroundColor(Qt::transparent);
    // install() sized this view to the container's bounds of that moment, which may differ from
    // the root's, so it is fitted again.
    if (slot.controller)
        fill(slot.controller->view(), root->bounds().size());
    // The content's container is the front one; side bars go behind it.
    container->placeViewIn(*root, front ? static_cast<std::size_t>(-1) : 0);
    // Both side bars lie behind the content. The left one starts hidden, and each show then
    // unhides its own side and hides the other.
    if (&slot == &leftSlot_)
        host->setHidden(true);
}

void DrovaneController::attachSwipe()
{
    // While the recognizer lives, a second call adds none. The pointer is weak, so it turns null
    // once the recognizer is destroyed, and the next call can attach one to a new right side bar.
    if (swipe_ || !rightSlot_.controller)
        return;
    auto self = weak();
    auto swipe = std::make_unique<SwipeGestureRecognizer>([self](GestureRecognizer& g) {
        if (auto* me = static_cast<DrovaneController*>(self.get()))
            me->didSwipe(g);
    });
    swipe_ = rightSlot_.controller->view()->addGestureRecognizer(std::move(swipe))->weak();
}

void DrovaneController::viewDidLoad()
{
    ViewController::viewDidLoad();
    View* root = view();
    if (leftSlot_.controller)
        attachContainer(leftSlot_, false);
    if (rightSlot_.controller)
        attachContainer(rightSlot_, false);
    attachContainer(contentSlot_, true);
    contentSlot_.container->view()->setBackgroundColor(Qt::transparent);

    const double w = root->bounds().width();
    const double h = root->bounds().height();
    auto self = weak();
    // Both pan recognizers, on the strip and on the shade, run this handler. The weak pointer
    // makes a gesture that arrives after the controller's end do nothing.
    const auto pan = [self](GestureRecognizer& g) {
        if (auto* me = static_cast<DrovaneController*>(self.get()))
            me->didPan(g);
    };
    if (ViewController* content = contentSlot_.controller) {
        // In a 320 x 568 view the strip sits at x 312, y 64 and is 455 high, ending 49 above the
        // bottom. The flexible left margin keeps it at the right edge when the width changes.
        auto strip = std::make_unique<View>(QRectF(w - kPanStripWidth, 64, kPanStripWidth, h - 113));
        strip->setBackgroundColor(Qt::transparent);
        strip->setTag(kPanStripTag);
        strip->setAutoresizingMask(FlexibleLeftMargin | FlexibleHeight);
        View* placed = content->view()->addSubview(std::move(strip));
        strip_ = placed->weak();
        panGesture_ = placed->addGestureRecognizer(std::make_unique<PanGestureRecognizer>(pan))->weak();
    }
    attachSwipe();

    // At width 320 the shade spans x from about 213.3 to 320. With the content moved by -288, its
    // part from x 288 on is still on screen, and the shade covers that. It waits in shadeOwned_
    // until a show completes.
    const double third = static_cast<double>(static_cast<float>(w) / 3.0f);
    shadeOwned_ = std::make_unique<View>(QRectF(2 * third, 0, third, h));
    shadeOwned_->setBackgroundColor(Qt::transparent);
    shadeOwned_->addGestureRecognizer(std::make_unique<TapGestureRecognizer>([self](GestureRecognizer& g) {
        if (auto* me = static_cast<DrovaneController*>(self.get()))
            me->didTap(g);
    }));
    shadeOwned_->addGestureRecognizer(std::make_unique<PanGestureRecognizer>(pan));
    shade_ = shadeOwned_->weak();
}

void DrovaneController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The four appearance callbacks reach only the content controller from here: "will" begins a
    // transition and "did" ends it, so the pairs must stay balanced.
    if (contentSlot_.controller)
        contentSlot_.controller->beginAppearanceTransition(true, animated);
}

void DrovaneController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (contentSlot_.controller)
        contentSlot_.controller->endAppearanceTransition();
}

void DrovaneController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (contentSlot_.controller)
        contentSlot_.controller->beginAppearanceTransition(false, animated);
}

void DrovaneController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (contentSlot_.controller)
        contentSlot_.controller->endAppearanceTransition();
}

const SidebarAnimation* DrovaneController::selectedAnimation() const
{
    // The style setter does not check its value, so the range is checked here. Callers treat null
    // as "no animation" and run their completion themselves.
    if (style_ >= static_cast<unsigned long>(animations_.size()))
        return nullptr;
    return SidebarAnimation::named(animations_.at(static_cast<qsizetype>(style_)));
}

View* DrovaneController::contentContainerView() const
{
    return contentSlot_.container->isViewLoaded() ? contentSlot_.container->view() : nullptr;
}

View* DrovaneController::selectedView() const
{
    ViewController* selected = selected_.get();
    return selected ? selected->view() : nullptr;
}

double DrovaneController::containerWidth()
{
    return view()->frame().width();
}

void DrovaneController::addShadeTo(View* parent)
{
    // Ownership passes to the parent while shade_ keeps pointing at the view. Once the shade is
    // placed, shadeOwned_ is null, so another call changes nothing.
    if (parent && shadeOwned_)
        parent->addSubview(std::move(shadeOwned_));
}

void DrovaneController::takeShadeBack()
{
    if (View* shade = shade_.get(); shade && !shadeOwned_)
        shadeOwned_ = shade->removeFromSuperview();
}

void DrovaneController::tellDelegate(void (DrovaneControllerDelegate::*message)(DrovaneController&, ViewController*))
{
    // The selected controller is held weakly and may be gone, so a delegate has to accept null.
    if (DrovaneControllerDelegate* d = delegate_.get())
        (d->*message)(*this, selected_.get());
}

// Each run of the returned function ends one beginIgnoringInteractionEvents, so a show or hide
// that began one must let it run exactly once on every path.
std::function<void(bool)> DrovaneController::unlocking(std::function<void(DrovaneController&)> then)
{
    // The lock is released even when the controller has gone meanwhile.
    return [self = weak(), then = std::move(then)](bool) {
        Application::shared().endIgnoringInteractionEvents();
        if (auto* me = static_cast<DrovaneController*>(self.get()))
            then(*me);
    };
}

void DrovaneController::presentRightSidebarViewControllerWithStyle(unsigned long style)
{
    presentRightSidebarViewControllerWithOffset(-kOpenOffset * containerWidth(), true, style);
}

void DrovaneController::presentRightSidebarViewController()
{
    presentRightSidebarViewControllerWithOffset(-0.8 * containerWidth(), true, style_);
}

void DrovaneController::presentRightSidebarViewControllerWithOffset(double offset, bool animate)
{
    presentRightSidebarViewControllerWithOffset(offset, animate, style_);
}

void DrovaneController::presentRightSidebarViewControllerWithOffset(double offset, bool animate, unsigned long style)
{
    showSidebarViewControllerFromSide(1, style, offset, animate);
}

void DrovaneController::presentLeftSidebarViewController()
{
    presentLeftSidebarViewControllerWithStyle(style_);
}

void DrovaneController::presentLeftSidebarViewControllerWithStyle(unsigned long style)
{
    showSidebarViewControllerFromSide(0, style);
}

void DrovaneController::showSidebarViewControllerFromSide(long side, unsigned long style)
{
    // Loading the view first lets viewDidLoad attach the containers before they are unhidden and
    // moved.
    view();
    Application::shared().beginIgnoringInteractionEvents();
    if (side == 0 || side == 1) {
        Slot& shown = side == 1 ? rightSlot_ : leftSlot_;
        Slot& other = side == 1 ? leftSlot_ : rightSlot_;
        shown.container->view()->setHidden(false);
        other.container->view()->setHidden(true);
        // This show selects the side bar's own controller, while the offset show selects its
        // container. Code that reads selected_ meets both.
        selected_ = shown.controller ? shown.controller->weak() : kit::core::WeakPtr<ViewController>();
    }
    side_ = side;
    style_ = style;
    auto self = weak();
    const auto completion = unlocking([](DrovaneController& me) {
        me.presenting_ = true;
        if (ViewController* content = me.contentSlot_.controller)
            me.addShadeTo(content->view());
        me.tellDelegate(&DrovaneControllerDelegate::sidebarControllerDidShowViewController);
    });
    tellDelegate(&DrovaneControllerDelegate::sidebarControllerWillShowViewController);
    // The delegate may have ended this controller. No member may be touched then, but the local
    // completion still has to release the lock.
    if (!self) {
        completion(false);
        return;
    }
    // The superview of the side bar's view is its container's view, and that is what the animation
    // receives.
    View* sidebar = selected_ ? selected_->view()->superview() : nullptr;
    const SidebarAnimation* animation = selectedAnimation();
    // A false answer is taken to mean that the animation will not run the completion. Running it
    // here opens the side bar without animation and releases the lock, as it does when the style
    // has no animation.
    if (!animation
        || !animation->animateContentViewWithVisibleWidth(contentContainerView(), sidebar, side, visibleWidth_,
                                                          animationDuration_, completion))
        completion(true);
}

void DrovaneController::showSidebarViewControllerFromSide(long side, unsigned long /*style*/, double offset,
                                                          bool animate)
{
    const double w = containerWidth();
    bool completing = false;
    if (side == 0 || side == 1) {
        Slot& shown = side == 1 ? rightSlot_ : leftSlot_;
        Slot& other = side == 1 ? leftSlot_ : rightSlot_;
        // At width 320 the right side bar completes at -288 and the left one at 288, and only
        // while none is presented. The comparison is exact, so a caller must multiply kOpenOffset
        // by this same width; a drag step such as -200 only moves the content.
        completing = offset == (side == 1 ? -kOpenOffset : kOpenOffset) * w && !presenting_;
        shown.container->view()->setHidden(false);
        other.container->view()->setHidden(true);
        selected_ = shown.container->weak();
    }
    SidebarAnimation::Completion completion;
    if (completing) {
        auto self = weak();
        completion = [self](bool) {
            auto* me = static_cast<DrovaneController*>(self.get());
            if (!me)
                return;
            me->presenting_ = true;
            me->addShadeTo(me->contentContainerView());
            me->tellDelegate(&DrovaneControllerDelegate::sidebarControllerDidShowViewController);
        };
    }
    side_ = side;
    const SidebarAnimation* animation = selectedAnimation();
    // The completion is empty for plain moves, and calling an empty std::function throws
    // std::bad_function_call, hence the additional test.
    if ((!animation
         || !animation->animateContentViewWithOffset(contentContainerView(), selectedView(), side, offset, animate,
                                                     kOffsetDuration, completion))
        && completion)
        completion(true);
}

void DrovaneController::hideSidebarViewController(bool animated)
{
    view();
    Application::shared().beginIgnoringInteractionEvents();
    auto self = weak();
    const auto completion = unlocking([](DrovaneController& me) {
        me.presenting_ = false;
        // The timed show puts the shade into the content's own view, the offset show into the
        // container's view. The descendant test covers both places.
        if (View* shade = me.shade_.get(); shade && shade->isDescendantOf(me.contentContainerView()))
            me.takeShadeBack();
        me.tellDelegate(&DrovaneControllerDelegate::sidebarControllerDidHideViewController);
    });
    tellDelegate(&DrovaneControllerDelegate::sidebarControllerWillHideViewController);
    if (!self) {
        completion(false);
        return;
    }
    const SidebarAnimation* animation = selectedAnimation();
    // Offset 0 is the closed position, and side_ is still the side given to the last show.
    if (!animation
        || !animation->animateContentViewWithOffset(contentContainerView(), selectedView(), side_, 0, animated,
                                                    kOffsetDuration, completion))
        completion(true);
}

void DrovaneController::dismissSidebarViewController()
{
    hideSidebarViewController(true);
    // This is posted once the hide has been started, which can be before an animated hide has
    // completed.
    post(kDidHideNotification);
}

void DrovaneController::didPan(GestureRecognizer& gesture)
{
    auto& pan = static_cast<PanGestureRecognizer&>(gesture);
    auto self = weak();
    View* root = view();
    const double w = containerWidth();
    QPointF moved = pan.translationInView(root);
    View* contentView = contentSlot_.controller ? contentSlot_.controller->view() : nullptr;
    // Conversion adds the strip's origin to the translation. At width 320 a finger movement of
    // -100 becomes 212 in the content, so dx is -108: the movement less the strip's 8 points.
    if (View* strip = strip_.get(); strip && contentView)
        moved = contentView->convertPointFrom(moved, strip);
    const double dx = moved.x() - root->bounds().width();
    // An offset of 0 gets no completion from the offset show, so the flag and the shade are reset
    // here, without waiting for the animation.
    const auto slideBack = [this] {
        presentRightSidebarViewControllerWithOffset(0, true);
        presenting_ = false;
        takeShadeBack();
    };
    const GestureRecognizer::State state = pan.state();
    if (state == GestureRecognizer::State::Began) {
        // A container at x 0 means the side bar is closed, so a flag still set is cleared before
        // the drag is judged by it.
        if (View* container = contentContainerView(); container && container->frame().x() == 0)
            presenting_ = false;
    } else if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled) {
        // At width 320 the threshold is 144. An open side bar closes when dx exceeds 144, a
        // movement of more than 152 to the right; a closed one opens below -144, a movement of
        // more than 136 to the left. Shorter drags return to where they began.
        if (presenting_) {
            if (dx > kDragThreshold * w)
                slideBack();
            else
                presentRightSidebarViewControllerWithOffset(-kOpenOffset * w, true);
        } else if (dx < -kDragThreshold * w) {
            presentRightSidebarViewControllerWithOffset(-kOpenOffset * w, true);
            // The opening may complete at once and run delegate code that ends this controller, so
            // the weak pointer is tested before posting.
            if (self)
                post(kDidLoadImageNotification);
        } else {
            slideBack();
        }
    } else if (presenting_) {
        // While open, the content stays pinned at its open position until the drag ends. While
        // closed, it follows the finger to the left only.
        presentRightSidebarViewControllerWithOffset(-kOpenOffset * w, false);
    } else if (dx < 0) {
        presentRightSidebarViewControllerWithOffset(dx, false);
    }
    post(kDidHideNotification);
}

void DrovaneController::didTap(GestureRecognizer&)
{
    dismissSidebarViewController();
}

void DrovaneController::didSwipe(GestureRecognizer&)
{
    dismissSidebarViewController();
}

void DrovaneController::setAnchorPoint(const QPointF& anchor, View* view)
{
    if (!view)
        return;
    Layer& layer = view->layer();
    const QSizeF size = view->bounds().size();
    const QTransform t = view->transform();
    // A layer's position is where its anchor lies in the parent, so a new anchor alone would shift
    // the view. For an untransformed 100 x 200 view going from anchor (0.5, 0.5) to (0, 0.5), from
    // is (50, 100) and to is (0, 100); the position moves by -50 and the edges stay put. Mapping
    // through the transform keeps this true for scaled or rotated views.
    const QPointF to = t.map(QPointF(size.width() * anchor.x(), size.height() * anchor.y()));
    const QPointF from =
        t.map(QPointF(size.width() * layer.anchorPoint().x(), size.height() * layer.anchorPoint().y()));
    layer.setPosition(layer.position() - from + to);
    layer.setAnchorPoint(anchor);
}

void DrovaneController::showIntroWithCrossDissolve()
{
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    kit::ui::ViewController* root = window ? window->rootViewController() : nullptr;
    // Without a key window or root controller nothing is shown, and "LeaderPage" is not stored
    // either.
    if (!root)
        return;
    QStringList pages;
    // Gives leaderpPage01.jpg to leaderpPage05.jpg.
    for (int i = 1; i <= 5; ++i)
        pages << QString::asprintf("leaderpPage%02d.jpg", i);
    auto intro = std::make_unique<QMXIntroPagesView>(view()->bounds(), pages,
                                                     kit::core::Device::profile().screenHeight);
    intro->setTag(QMXIntroPagesView::kTag);
    // The container is the intro's delegate and does nothing with its end.
    intro->setOnFinish([] {});
    root->view()->add(std::move(intro));
    auto& defaults = kit::core::UserDefaults::standard();
    // The flag is stored as soon as the intro is placed, not when the user reaches its end.
    defaults.set(QStringLiteral("LeaderPage"), true);
    defaults.synchronize();
}
