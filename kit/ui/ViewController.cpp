/*
 * Gives a screen its view, containment, appearance hooks and modal presentation. The first call to
 * view() loads the view; ownedView_ holds it while it is outside a tree, and the weak view_ keeps
 * finding it after placeViewIn hands it to a parent view. Each appearance change is a begin/end
 * pair: begin runs the "will" hook and records the direction, end runs the matching "did" hook.
 * Presenting and dismissing wrap such pairs for both controllers around an optional slide, and
 * share one finish step between the animated and the immediate path.
 */
#include "kit/ui/ViewController.h"

#include "kit/core/Device.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <utility>

namespace kit::ui {

namespace {
// Touches are ignored while a screen slides. The returned holder gives them
// back when dropped: after the slide, or when the slide's animation dies
// with its view (its completion then never runs).
std::shared_ptr<Application> ignoreInteractionWhileSliding()
{
    Application::shared().beginIgnoringInteractionEvents();
    // The deleter destroys nothing; it only ends the ignoring. Copies share one count, so however
    // often the completion lambda is copied, it runs once, with the last copy.
    return std::shared_ptr<Application>(&Application::shared(),
                                        [](Application* a) { a->endIgnoringInteractionEvents(); });
}
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // Presented and child controllers go first, while this controller and its view still exist.
    presented_.reset();
    children_.clear();
    if (View* v = view_.get()) {
        v->controller_ = {};
        if (!ownedView_)
            v->removeFromSuperview();  // dies here, with the controller
    }
}

View* ViewController::view()
{
    // While loadView runs, loading_ makes a nested call return the view set so far, possibly
    // nullptr, instead of recursing. The flag is cleared before viewDidLoad, which can therefore
    // use view() normally.
    if (!view_.get() && !loading_) {
        loading_ = true;
        loadView();
        // An override of loadView that sets no view still gets a plain one.
        if (!view_.get())
            setView(std::make_unique<View>());
        loading_ = false;
        viewDidLoad();
    }
    return view_.get();
}

void ViewController::loadView()
{
    const auto& p = kit::core::Device::profile();
    auto v = std::make_unique<View>(QRectF(0, 0, p.screenWidth, p.screenHeight));
    v->setBackgroundColor(Qt::white);
    setView(std::move(v));
}

void ViewController::setView(std::unique_ptr<View> v)
{
    // The old view may outlive this call in a tree, so it must stop pointing here.
    if (View* old = view_.get())
        old->controller_ = {};
    ownedView_ = std::move(v);
    view_ = ownedView_ ? ownedView_->weak() : core::WeakPtr<View>();
    if (ownedView_)
        ownedView_->controller_ = weak();
}

void ViewController::setTitle(const QString& t)
{
    if (title_ == t)
        return;
    title_ = t;
    if (ViewController* p = parent_.get())
        p->childTitleDidChange(*this);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, only one
    // around it.
    for (ViewController* p = parent_.get(); p; p = p->parent_.get())
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

std::vector<ViewController*> ViewController::childViewControllers() const
{
    std::vector<ViewController*> out;
    for (const auto& c : children_)
        out.push_back(c.get());
    return out;
}

ViewController* ViewController::addChildViewController(std::unique_ptr<ViewController> child)
{
    if (!child)
        return nullptr;
    if (child->parent_.get())
        qFatal("ViewController::addChildViewController: the controller already has a parent");
    child->parent_ = weak();
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<ViewController> ViewController::removeFromParentViewController()
{
    ViewController* p = parent_.get();
    if (!p)
        return nullptr;
    for (std::size_t i = 0; i < p->children_.size(); ++i)
        if (p->children_[i].get() == this) {
            // Moved out before the erase, which would otherwise destroy this very object. Only the
            // containment ends here; the view stays where it is and no appearance hook runs.
            auto self = std::move(p->children_[i]);
            p->children_.erase(p->children_.begin() + static_cast<std::ptrdiff_t>(i));
            parent_ = {};
            return self;
        }
    return nullptr;
}

void ViewController::placeViewIn(View& parent, std::size_t index)
{
    View* v = view();
    if (!v)
        return;
    if (!ownedView_) {
        // Already in a tree: move it.
        auto taken = v->removeFromSuperview();
        ownedView_ = std::move(taken);
    }
    // From here the parent view owns the view, and an empty ownedView_ is what marks it as placed.
    if (ownedView_)
        parent.insertSubview(std::move(ownedView_), index);
}

void ViewController::removeViewFromHierarchy()
{
    // Reads view_ rather than calling view(), so that a removal never loads a view.
    View* v = view_.get();
    if (!v || ownedView_)
        return;
    ownedView_ = v->removeFromSuperview();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // A later begin replaces an unfinished one: begin(true), begin(false), end runs
    // viewDidDisappear alone.
    appearing_ = appearing ? 1 : -1;
    appearingAnimated_ = animated;
    if (appearing) {
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition()
{
    const int a = appearing_;
    // Cleared before the hook, so a transition begun inside the hook is not wiped out. An end
    // without a begin finds 0 and does nothing.
    appearing_ = 0;
    if (a > 0) {
        visible_ = true;
        viewDidAppear(appearingAnimated_);
    } else if (a < 0) {
        visible_ = false;
        viewDidDisappear(appearingAnimated_);
    }
}

Responder* ViewController::nextResponder() const
{
    View* v = view_.get();
    if (v && v->superview())
        return v->superview();
    return parent_.get();
}

void ViewController::presentViewController(std::unique_ptr<ViewController> vc, bool animated,
                                           std::function<void()> completion)
{
    if (!vc)
        return;
    if (presented_) {
        // There is one waiting slot, so a later request during the slide replaces an earlier one.
        // Outside a dismissal the request is dropped and its completion does not run.
        if (dismissing_)
            afterDismissal_ = PendingPresentation{std::move(vc), animated, std::move(completion)};
        return;
    }
    View* mine = view_.get();
    Window* w = mine ? mine->window() : nullptr;
    if (!w)
        w = Application::shared().keyWindow();
    if (!w)
        return;
    presented_ = std::move(vc);
    dismissing_ = false;
    ViewController* p = presented_.get();
    p->presenting_ = weak();
    // presenting_ is already set when this loads the view, so viewDidLoad can ask who presents it.
    // The frame is final before viewWillAppear runs.
    View* pv = p->view();
    pv->setFrame(w->bounds());
    beginAppearanceTransition(false, animated);
    p->beginAppearanceTransition(true, animated);
    // Above the controllers' views, below alerts.
    std::size_t index = w->subviewCount();
    // With subviews {root, alert} the index becomes 1, between the two; with no alert it stays at
    // the count, on top.
    for (std::size_t i = 0; i < w->subviewCount(); ++i)
        if (dynamic_cast<AlertView*>(w->subviewAt(i))) {
            index = i;
            break;
        }
    p->placeViewIn(*w, index);
    auto self = weak();
    auto finish = [self, completion] {
        ViewController* me = self.get();
        if (!me)
            return;
        me->endAppearanceTransition();
        if (me->presented_)
            me->presented_->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated) {
        finish();
        return;
    }
    // The slide starts one window height down: in a window 480 high, y runs from 480 to 0.
    pv->setFrame(w->bounds().translated(0, w->bounds().height()));
    auto ignoring = ignoreInteractionWhileSliding();
    Animator::animate(kPresentDuration, [pv, w] { pv->setFrame(w->bounds()); }, [finish, ignoring](bool) mutable {
        ignoring.reset();
        finish();
    });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // A presented controller that presents nothing itself passes the call to its presenter. With
    // neither, nothing happens and the completion does not run.
    if (!presented_) {
        if (ViewController* p = presenting_.get())
            p->dismissViewController(animated, std::move(completion));
        return;
    }
    ViewController* p = presented_.get();
    View* pv = p->view();
    p->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    auto self = weak();
    auto finish = [self, completion] {
        ViewController* me = self.get();
        if (!me || !me->presented_)
            return;
        // The view leaves the tree first, so viewDidDisappear runs with the view detached but
        // alive; the reset then destroys controller and view together.
        me->presented_->removeViewFromHierarchy();
        me->presented_->endAppearanceTransition();
        me->presented_.reset();
        me->dismissing_ = false;
        me->endAppearanceTransition();
        if (completion)
            completion();
        // The waiting request comes last, after the old controller is destroyed and the completion
        // has run. The slot is emptied before presenting, so a request is used at most once.
        if (std::optional<PendingPresentation> next = std::exchange(me->afterDismissal_, std::nullopt); next && self.get())
            self.get()->presentViewController(std::move(next->vc), next->animated, std::move(next->completion));
    };
    if (!animated) {
        finish();
        return;
    }
    // Set only for a slide; it makes presentViewController keep a request instead of dropping it.
    dismissing_ = true;
    auto ignoring = ignoreInteractionWhileSliding();
    const QRectF to = pv->frame().translated(0, pv->frame().height());
    Animator::animate(kPresentDuration, [pv, to] { pv->setFrame(to); }, [finish, ignoring](bool) mutable {
        ignoring.reset();
        finish();
    });
}

}  // namespace kit::ui
