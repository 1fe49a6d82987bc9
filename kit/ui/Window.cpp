#include "kit/ui/Window.h"

#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WindowAlertPresenter.h"

#include <QLineF>

#include <algorithm>

namespace kit::ui {

struct Window::TouchRecord {
    Touch touch;
    std::vector<core::WeakPtr<GestureRecognizer>> recognizers;
    bool viewCancelled = false;
    // Its end or cancel is being delivered: nothing more of this touch is.
    bool ending = false;
};

namespace {
QRectF screenRect()
{
    const auto& p = kit::core::Device::profile();
    return QRectF(0, 0, p.screenWidth, p.screenHeight);
}
double clockNow() { return kit::core::RunLoop::main().clock().now(); }
}  // namespace

Window::Window() : Window(screenRect()) {}

Window::Window(const QRectF& frame) : View(frame) { isWindow_ = true; }

Window::~Window()
{
    displayHandler_ = nullptr;
    frames_.reset();
    touches_.clear();
    if (root_) {
        root_->removeViewFromHierarchy();
        root_.reset();
    }
    if (Application::shared().key_ == this)
        Application::shared().key_ = nullptr;
    // The subviews that View's destructor tears down afterwards must not
    // report to a window that is already gone.
    isWindow_ = false;
}

void Window::setDisplayHandler(std::function<void()> handler)
{
    displayHandler_ = std::move(handler);
    if (!displayHandler_) {
        frames_.reset();
        return;
    }
    layerMayAnimate(layer());
    if (needsDisplay())
        tellDisplayHandler();  // what changed before it listened
}

void Window::tellDisplayHandler()
{
    auto handler = displayHandler_;  // it may replace itself
    handler();
}

void Window::setNeedsDisplayInRect(const QRectF& r)
{
    // The common case while a change ripples through a layout pass, so kept
    // to plain comparisons (QRectF::contains normalises both rectangles).
    if (!dirty_.isEmpty() && dirty_.left() <= r.left() && dirty_.top() <= r.top() && dirty_.right() >= r.right()
        && dirty_.bottom() >= r.bottom())
        return;
    const QRectF area = r & bounds();
    if (area.isEmpty())
        return;  // nothing of it shows
    const bool wasClean = dirty_.isEmpty();
    dirty_ |= area;
    if (wasClean && displayHandler_)
        tellDisplayHandler();
}

QRectF Window::takeDirtyRect()
{
    const QRectF r = dirty_;
    dirty_ = QRectF();
    return r;
}

void Window::layerMayAnimate(const Layer& subtree)
{
    if (!displayHandler_ || frames_ || !subtree.hasActiveAnimationsInTree())
        return;
    frames_ = std::make_unique<kit::core::Timer>(kFrameInterval, true, [this] { frame(); });
}

void Window::frame()
{
    if (!layer().hasActiveAnimationsInTree()) {
        frames_.reset();  // the last change an animation makes reports itself
        return;
    }
    setNeedsDisplayInRect(bounds());
}

void Window::setRootViewController(std::unique_ptr<ViewController> vc)
{
    if (root_ == vc) {
        // Handed back the root it holds: it stays, owned here once.
        (void)vc.release();
        return;
    }
    if (root_) {
        root_->removeViewFromHierarchy();
        root_.reset();
    }
    root_ = std::move(vc);
    if (!root_)
        return;
    View* v = root_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root_->beginAppearanceTransition(true, false);
    root_->placeViewIn(*this, 0);
    root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    Application::shared().key_ = this;
    setHidden(false);
    WindowAlertPresenter::install();
}

bool Window::isKeyWindow() const { return Application::shared().key_ == this; }

std::vector<AlertView*> Window::alerts() const
{
    std::vector<AlertView*> out;
    for (std::size_t i = 0; i < subviewCount(); ++i)
        if (auto* a = dynamic_cast<AlertView*>(subviewAt(i)))
            out.push_back(a);
    return out;
}

AlertView* Window::topAlert() const
{
    auto all = alerts();
    return all.empty() ? nullptr : all.back();
}

ViewController* Window::topViewController() const
{
    ViewController* vc = root_.get();
    while (vc) {
        if (ViewController* p = vc->presentedViewController()) {
            vc = p;
            continue;
        }
        if (ViewController* front = vc->frontChildViewController()) {
            vc = front;
            continue;
        }
        break;
    }
    return vc;
}

// --- touches ---

void Window::sendTouch(int id, TouchPhase phase, const QPointF& p)
{
    layoutTree();
    // A handler may turn a nested loop in which more events of this finger
    // arrive: each event holds its record, so ending or replacing the touch
    // there frees nothing that is still being delivered.
    if (phase == TouchPhase::Began) {
        if (Application::shared().isIgnoringInteractionEvents())
            return;
        if (auto it = touches_.find(id); it != touches_.end()) {
            // A finger that is down cannot begin again; one whose end is still
            // being delivered has lifted, and this is a touch of its own.
            if (!it->second->ending)
                return;
            touches_.erase(it);
        }
        auto rec = std::make_shared<TouchRecord>();
        Touch& t = rec->touch;
        t.id = id;
        t.phase = phase;
        t.windowLocation = t.previousWindowLocation = t.startWindowLocation = p;
        t.timestamp = clockNow();
        t.window = this;
        // Taps in quick succession at nearly the same place count up.
        if (lastTapTime_ >= 0 && t.timestamp - lastTapTime_ <= Touch::kMultiTapInterval
            && QLineF(p, lastTapPoint_).length() <= Touch::kMultiTapDistance)
            t.tapCount = lastTapCount_ + 1;
        View* hit = hitTest(p);
        if (!hit)
            return;
        t.view = hit->weak();
        // Each view on the way up may keep some gestures from the recognisers
        // above it (as on the phone, a control's own single tap wins over the
        // single-tap recognisers of the views around it).
        std::vector<const View*> below;
        for (View* v = hit; v; v = v->superview()) {
            for (GestureRecognizer* g : v->gestureRecognizers()) {
                if (!g->isEnabled())
                    continue;
                if (std::any_of(below.begin(), below.end(),
                                [g](const View* b) { return !b->letsSuperviewsRecognize(*g); }))
                    continue;
                rec->recognizers.push_back(g->weak());
            }
            below.push_back(v);
        }
        touches_[id] = rec;
        dispatch(*rec, phase);
        return;
    }
    auto it = touches_.find(id);
    if (it == touches_.end() || it->second->ending)
        return;
    const std::shared_ptr<TouchRecord> rec = it->second;
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    rec->touch.previousWindowLocation = rec->touch.windowLocation;
    rec->touch.windowLocation = p;
    rec->touch.phase = phase;
    rec->touch.timestamp = clockNow();
    rec->ending = ends;
    if (phase == TouchPhase::Ended) {
        // Before the delivery: a tap that follows inside it counts from this one.
        lastTapTime_ = rec->touch.timestamp;
        lastTapPoint_ = p;
        lastTapCount_ = rec->touch.tapCount;
    }
    dispatch(*rec, phase);
    if (!ends)
        return;
    // A touch begun with this id meanwhile stays.
    if (auto now = touches_.find(id); now != touches_.end() && now->second == rec)
        touches_.erase(now);
    // A finished recogniser is reset once none of its touches is left,
    // whatever other fingers are still down elsewhere.
    for (auto& w : rec->recognizers) {
        GestureRecognizer* g = w.get();
        if (!g)
            continue;
        g->forget(&rec->touch);
        bool stillTracked = false;
        for (const auto& [otherId, other] : touches_)
            for (const auto& o : other->recognizers)
                stillTracked |= o.get() == g;
        if (g->isFinished() && !stillTracked)
            g->reset();
    }
}

void Window::dispatch(TouchRecord& rec, TouchPhase phase)
{
    const Touches one{&rec.touch};
    // The touch ended in a loop nested in one of these handlers: the rest
    // do not get its earlier phase after its end.
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // A snapshot: recognisers may die or recognise while we deliver.
    const auto recognizers = rec.recognizers;
    for (const auto& w : recognizers) {
        if (rec.ending && !ends)
            return;
        GestureRecognizer* g = w.get();
        if (!g || !g->isEnabled() || (g->isFinished() && phase != TouchPhase::Began))
            continue;
        if (g->isFinished())
            continue;
        switch (phase) {
        case TouchPhase::Began: g->handleBegan(one); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: g->handleMoved(one); break;
        case TouchPhase::Ended: g->handleEnded(one); break;
        case TouchPhase::Cancelled: g->handleCancelled(one); break;
        }
    }
    if (rec.viewCancelled || (rec.ending && !ends))
        return;
    View* v = rec.touch.view.get();
    if (!v)
        return;
    switch (phase) {
    case TouchPhase::Began: v->touchesBegan(one); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: v->touchesMoved(one); break;
    case TouchPhase::Ended: v->touchesEnded(one); break;
    case TouchPhase::Cancelled: v->touchesCancelled(one); break;
    }
}

void Window::gestureDidRecognize(GestureRecognizer& g)
{
    for (auto& [id, rec] : touches_) {
        bool mine = false;
        for (const auto& w : rec->recognizers)
            mine |= w.get() == &g;
        if (!mine)
            continue;
        for (const auto& w : rec->recognizers) {
            GestureRecognizer* other = w.get();
            if (other && other != &g && other->state() == GestureRecognizer::State::Possible
                && !other->recognizesSimultaneously() && !g.recognizesSimultaneously())
                other->reset();  // fails: it gets no more of these touches
        }
        // Drop the failed ones from the rest of this sequence.
        std::vector<core::WeakPtr<GestureRecognizer>> keep;
        for (const auto& w : rec->recognizers)
            if (GestureRecognizer* o = w.get())
                if (o == &g || o->recognizesSimultaneously() || g.recognizesSimultaneously()
                    || o->state() != GestureRecognizer::State::Possible)
                    keep.push_back(w);
        rec->recognizers = keep;
        if (g.cancelsTouchesInView() && !rec->viewCancelled) {
            rec->viewCancelled = true;
            if (View* v = rec->touch.view.get()) {
                Touch copy = rec->touch;
                copy.phase = TouchPhase::Cancelled;
                v->touchesCancelled(Touches{&copy});
            }
        }
    }
}

void Window::viewWillLeave(View* v)
{
    if (View* fr = firstResponder_.get())
        if (fr->isDescendantOf(v))
            fr->resignFirstResponder();
    for (auto& [id, rec] : touches_)
        if (View* tv = rec->touch.view.get())
            if (tv->isDescendantOf(v) && !rec->viewCancelled) {
                rec->viewCancelled = true;
                Touch copy = rec->touch;
                copy.phase = TouchPhase::Cancelled;
                tv->touchesCancelled(Touches{&copy});
            }
}

// --- motion ---

void Window::sendMotion(MotionType type, MotionPhase phase)
{
    Responder* target = firstResponder_.get();
    if (!target)
        target = topViewController();
    if (!target)
        target = this;
    switch (phase) {
    case MotionPhase::Began: target->motionBegan(type); break;
    case MotionPhase::Ended: target->motionEnded(type); break;
    case MotionPhase::Cancelled: target->motionCancelled(type); break;
    }
}

}  // namespace kit::ui
