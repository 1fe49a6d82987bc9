/*
 * Owns a stack of view controllers and shows the top one's view beneath a title bar. Changes to
 * the stack first finish any pending transition, then alter the stack, then pass the old and new
 * top to transition. On screen, that moves the views and stores the closing work in
 * finishTransition_, which completeTransition runs once: immediately when unanimated, otherwise
 * when the slide or a run loop timer ends, or when the next change comes. Leaving controllers stay
 * alive inside that closure until then.
 */
#include "kit/ui/NavigationController.h"

#include "kit/core/RunLoop.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <algorithm>

namespace kit::ui {

// The root needs no transition here; loadView places its view once the container exists.
NavigationController::NavigationController(std::unique_ptr<ViewController> root)
{
    if (root) {
        root->parent_ = weak();
        stack_.push_back(std::move(root));
    }
}

// A pending closure is dropped here, not run, so the touch blocking it would have ended is ended
// by hand. Dropping it also releases the leaving controllers it owns.
NavigationController::~NavigationController()
{
    // Only animated transitions stay pending, and they ignore touches.
    if (finishTransition_)
        Application::shared().endIgnoringInteractionEvents();
    finishTransition_ = nullptr;
    stack_.clear();
}

void NavigationController::loadView()
{
    ViewController::loadView();
    View* v = view_.get();
    auto bar = std::make_unique<View>(QRectF(0, 0, v->bounds().width(), kBarHeight));
    bar->setBackgroundColor(QColor(247, 247, 247));
    bar->setAutoresizingMask(FlexibleWidth);
    // Leaves 60 points free on each side: a 320-point view gets a 200-point title.
    auto title = std::make_unique<Label>(QRectF(60, 20, v->bounds().width() - 120, 44));
    title->setTextAlignment(TextAlignment::Center);
    title->setFont(systemFont(17, true));
    barTitle_ = bar->add(std::move(title));
    bar_ = v->addSubview(std::move(bar))->weak();
    if (ViewController* top = topViewController()) {
        View* tv = top->view();
        tv->setFrame(v->bounds());
        tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // Index 0 puts the content behind the bar. Controllers lower in the stack get no view
        // placed until they become the top.
        top->placeViewIn(*v, 0);
    }
    updateBar();
}

// Does nothing until the view is loaded, so stack changes may call it at any time. It raises the
// bar again on each call because transitions insert views beside it, and an empty stack clears the
// title.
void NavigationController::updateBar()
{
    View* bar = bar_.get();
    if (!bar)
        return;
    bar->setHidden(barHidden_);
    if (View* v = view_.get())
        v->bringSubviewToFront(bar);
    if (barTitle_)
        barTitle_->setText(topViewController() ? topViewController()->title() : QString());
}

// The second argument is ignored: the bar changes at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    if (barHidden_ == hidden)
        return;
    barHidden_ = hidden;
    updateBar();
}

std::vector<ViewController*> NavigationController::viewControllers() const
{
    std::vector<ViewController*> out;
    for (const auto& c : stack_)
        out.push_back(c.get());
    return out;
}

ViewController* NavigationController::topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    if (ViewController* p = presentedViewController())
        return p;
    return top;
}

// The four appearance hooks pass this controller's own appearance on to the top child, the will
// hooks opening a transition and the did hooks closing it. Covered children are not on screen and
// hear nothing.
void NavigationController::viewWillAppear(bool animated)
{
    if (ViewController* top = topViewController())
        top->beginAppearanceTransition(true, animated);
}
void NavigationController::viewDidAppear(bool)
{
    if (ViewController* top = topViewController())
        top->endAppearanceTransition();
}
void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController* top = topViewController())
        top->beginAppearanceTransition(false, animated);
}
void NavigationController::viewDidDisappear(bool)
{
    if (ViewController* top = topViewController())
        top->endAppearanceTransition();
}

// A covered child's new title can wait, since updateBar reads the title afresh when that child
// becomes the top.
void NavigationController::childTitleDidChange(ViewController& child)
{
    if (&child == topViewController())
        updateBar();
}

void NavigationController::completeTransition()
{
    // The closure is moved out and the member cleared before the call, so a nested call made while
    // it runs finds nothing pending and the work is done once. The explicit null is needed because
    // a moved-from std::function has an unspecified state.
    if (auto f = std::move(finishTransition_)) {
        finishTransition_ = nullptr;
        f();
    }
}

void NavigationController::pushViewController(std::unique_ptr<ViewController> vc, bool animated)
{
    if (!vc)
        return;
    if (vc->parent_.get())
        qFatal("NavigationController::pushViewController: the controller already has a parent");
    // Comes before the top is read, because closing the old transition ends appearance transitions
    // and could lead to further stack changes.
    completeTransition();
    ViewController* from = topViewController();
    vc->parent_ = weak();
    stack_.push_back(std::move(vc));
    transition(from, stack_.back().get(), Direction::Push, animated, {});
}

// Takes from the top but inserts at the front, keeping stack order: A, B, C, D with keep 2 returns
// C, D. Callers rely on the last element being the old top.
std::vector<std::unique_ptr<ViewController>> NavigationController::takeAbove(std::size_t keep)
{
    std::vector<std::unique_ptr<ViewController>> out;
    while (stack_.size() > keep) {
        out.insert(out.begin(), std::move(stack_.back()));
        stack_.pop_back();
    }
    return out;
}

ViewController* NavigationController::popViewController(bool animated)
{
    completeTransition();
    // The root cannot be popped.
    if (stack_.size() < 2)
        return nullptr;
    auto leaving = takeAbove(stack_.size() - 1);
    ViewController* from = leaving.back().get();
    transition(from, topViewController(), Direction::Pop, animated, std::move(leaving));
    return from;
}

std::vector<ViewController*> NavigationController::popToViewController(ViewController* vc, bool animated)
{
    completeTransition();
    // The stack size stands for not found. An unknown controller and one already on top both pop
    // nothing; in a stack of four, a target at index 1 keeps two and pops two.
    std::size_t at = stack_.size();
    for (std::size_t i = 0; i < stack_.size(); ++i)
        if (stack_[i].get() == vc)
            at = i;
    if (at >= stack_.size() || at + 1 == stack_.size())
        return {};
    auto leaving = takeAbove(at + 1);
    // The pointers are gathered before transition takes over ownership of the leaving controllers.
    std::vector<ViewController*> popped;
    for (auto& l : leaving)
        popped.push_back(l.get());
    ViewController* from = leaving.back().get();
    transition(from, topViewController(), Direction::Pop, animated, std::move(leaving));
    return popped;
}

std::vector<ViewController*> NavigationController::popToRootViewController(bool animated)
{
    if (stack_.empty())
        return {};
    return popToViewController(stack_.front().get(), animated);
}

// Each entry either brings in a new controller or names one already on the stack; entries with
// neither are ignored. Kept controllers are moved across, not recreated, so they keep their state
// and views.
void NavigationController::setViewControllers(std::vector<StackEntry> stack, bool animated)
{
    completeTransition();
    ViewController* from = topViewController();
    // Check the whole list before anything moves: a refused list leaves
    // nothing half done.
    std::vector<const ViewController*> named;
    for (const auto& e : stack) {
        const ViewController* c = e.added_ ? e.added_.get() : e.kept_;
        if (!c)
            continue;
        if (std::find(named.begin(), named.end(), c) != named.end())
            qFatal("NavigationController::setViewControllers: a controller is named twice");
        named.push_back(c);
        if (e.added_ && e.added_->parent_.get())
            qFatal("NavigationController::setViewControllers: a new controller already has a parent");
        if (!e.added_ && std::none_of(stack_.begin(), stack_.end(), [c](const auto& o) { return o.get() == c; }))
            qFatal("NavigationController::setViewControllers: a kept controller is not on this stack");
    }
    std::vector<std::unique_ptr<ViewController>> old = std::move(stack_);
    stack_.clear();
    for (auto& e : stack) {
        if (e.added_) {
            e.added_->parent_ = weak();
            stack_.push_back(std::move(e.added_));
        } else if (e.kept_) {
            // The lookup must succeed, because the checks above proved that each kept controller
            // is on the stack and named once.
            auto it = std::find_if(old.begin(), old.end(), [&e](const auto& o) { return o.get() == e.kept_; });
            stack_.push_back(std::move(*it));
            old.erase(it);
        }
    }
    // What is left in `old` leaves.
    ViewController* to = topViewController();
    if (from == to) {
        // The top stays; the others that leave were not on screen.
        updateBar();
        return;
    }
    // The direction depends on whether the old top leaves, not on stack depth: A, B becoming A, C
    // slides as a pop, while A, B becoming A, B, C slides as a push.
    const bool fromLeaves = std::any_of(old.begin(), old.end(), [from](const auto& o) { return o.get() == from; });
    transition(from, to, fromLeaves ? Direction::Pop : Direction::Push, animated, std::move(old));
}

// Expects the stack to be changed already. Either end may be null, and the controllers in leaving
// belong to this call until the closure takes them.
void NavigationController::transition(ViewController* from, ViewController* to, Direction dir, bool animated,
                                      std::vector<std::unique_ptr<ViewController>> leaving)
{
    updateBar();
    View* container = view_.get();
    const bool shown = isVisible() || appearing_ > 0;
    // Off screen no appearance transitions are begun. If the container is not loaded yet, loadView
    // places the new top later.
    if (!container || !shown) {
        // Not on screen: only move the views.
        if (from)
            from->removeViewFromHierarchy();
        if (container && to) {
            to->view()->setFrame(container->bounds());
            to->placeViewIn(*container, 0);
        }
        updateBar();
        return;
    }
    if (to)
        to->view();  // loaded before anyone hears of the change, as on the phone
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);
    const double w = container->bounds().width();
    if (to) {
        View* tv = to->view();
        tv->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // With a width of 300, a pushed view starts at x 300 and a popped-to view at -100; without
        // animation it starts in place.
        tv->setFrame(container->bounds().translated(animated ? (dir == Direction::Push ? w : -w / 3) : 0, 0));
        // Pushed views slide in above, popped-to views come back below.
        const int fromIndex = from && from->view() ? container->indexOfSubview(from->view()) : -1;
        // With the old view at index 0, a push inserts at 1, above it, and a pop inserts at 0,
        // below it. Index 0 is also used when the old view is not in the container.
        const std::size_t index = fromIndex < 0 ? 0 : static_cast<std::size_t>(fromIndex) + (dir == Direction::Push ? 1 : 0);
        to->placeViewIn(*container, index);
    }
    updateBar();
    auto self = weak();
    // std::function needs a copyable callable and a vector of unique_ptr is not one, hence the
    // shared holder. It keeps a popped controller alive while its view slides out.
    auto holder = std::make_shared<std::vector<std::unique_ptr<ViewController>>>(std::move(leaving));
    core::WeakPtr<ViewController> fromRef = from ? from->weak() : core::WeakPtr<ViewController>();
    core::WeakPtr<ViewController> toRef = to ? to->weak() : core::WeakPtr<ViewController>();
    // The container is the controller's own view, which may be dropped while
    // the transition is pending: reach it only through a weak reference.
    core::WeakPtr<View> containerRef = container->weak();
    // Holds weak references because either controller, the container or this object may be gone by
    // the time it runs.
    finishTransition_ = [self, fromRef, toRef, holder, containerRef, animated] {
        if (animated)
            Application::shared().endIgnoringInteractionEvents();
        auto* me = static_cast<NavigationController*>(self.get());
        View* container = containerRef.get();
        if (ViewController* f = fromRef.get()) {
            f->removeViewFromHierarchy();
            if (View* fv = f->view()) {
                // Removing the animations makes the view show its final frame at once when the
                // next change cuts the slide short.
                fv->layer().removeAllAnimations();
                if (container)
                    fv->setFrame(container->bounds());
            }
            f->endAppearanceTransition();
        }
        if (ViewController* t = toRef.get()) {
            if (View* tv = t->view()) {
                tv->layer().removeAllAnimations();
                if (container)
                    tv->setFrame(container->bounds());
            }
            t->endAppearanceTransition();
        }
        // Released last, since the steps above still use the old top, which may be owned only
        // here.
        for (auto& l : *holder)
            l->parent_ = {};
        holder->clear();
        if (me)
            me->updateBar();
    };
    if (!animated) {
        completeTransition();
        return;
    }
    // Balanced by the closure, or by the destructor if the closure does not run.
    Application::shared().beginIgnoringInteractionEvents();
    // Marks the slide that the two callbacks below belong to. If slide 1 is cut short and slide 2
    // starts, late callbacks carrying 1 see 2 and leave it alone. Within one slide, the second
    // callback finds nothing pending.
    const unsigned serial = ++serial_;
    View* fv = from ? from->view() : nullptr;
    View* tv = to ? to->view() : nullptr;
    const QRectF b = container->bounds();
    Animator::animate(kTransitionDuration, 0, AnimationCurve::EaseInOut,
                      [=] {
                          if (tv)
                              tv->setFrame(b);
                          // Mirrors the start offsets: at width 300 the old view goes to -100 on a
                          // push and to 300 on a pop.
                          if (fv)
                              fv->setFrame(b.translated(dir == Direction::Push ? -w / 3 : w, 0));
                      },
                      [self, serial](bool) {
                          auto* me = static_cast<NavigationController*>(self.get());
                          if (me && me->serial_ == serial)
                              me->completeTransition();
                      });
    // The slide's completion dies with its views (a parent may drop this
    // controller's view mid-slide); the transition still ends on time, and
    // touches come back.
    kit::core::RunLoop::main().after(kTransitionDuration, [self, serial] {
        auto* me = static_cast<NavigationController*>(self.get());
        if (me && me->serial_ == serial)
            me->completeTransition();
    });
}

}  // namespace kit::ui
