/*
 * Keeps a tree of views in step with a parallel tree of layers, so structural changes edit both.
 * Insertions funnel through insertAt and removeFromSuperview hands ownership back; both run the
 * will/did hooks and tell the subtree when its window changed. Geometry is stored in the layer; a
 * change of size adjusts the subviews by their autoresizing masks and marks the view for layout,
 * which layoutTree later carries out from the top down. Coordinate conversions pass through the
 * root, and hitTest searches from front to back.
 */
#include "kit/ui/View.h"

#include "kit/ui/Animator.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <QPainter>
#include <QtGlobal>

#include <algorithm>

namespace kit::ui {

View::View(const QRectF& frame) : layer_(std::make_shared<Layer>())
{
    // The layer holds a raw pointer back to the view. Since the layer is shared and may live
    // longer, the destructor has to clear it.
    layer_->view_ = this;
    layer_->bounds_ = QRectF(QPointF(), frame.size());
    // The position is the centre of the frame: a 100x40 view at (10, 20) gets (60, 40).
    layer_->position_ = frame.center();
}

View::~View()
{
    // The superview's unique_ptr would still point here and delete the view a second time, so the
    // program stops instead.
    if (superview_)
        qFatal("View: destroyed while its superview owns it; take it back with removeFromSuperview first");
    // Subviews go first, deepest first; the layer may outlive us in a
    // superlayer that still holds it, so it forgets us.
    while (!subviews_.empty()) {
        std::unique_ptr<View> last = std::move(subviews_.back());
        subviews_.pop_back();
        // The child's own destructor insists on having no superview, so the link is cut before the
        // reset below.
        last->superview_ = nullptr;
        last->layer_->removeFromSuperlayer();
        last.reset();
    }
    recognizers_.clear();
    layer_->view_ = nullptr;
    layer_->removeFromSuperlayer();
}

void View::setFrame(const QRectF& r)
{
    const QSizeF old = bounds().size();
    layer_->setFrame(r);
    // Compared with the bounds the layer worked out, not with r, because under a transform the two
    // sizes differ. A plain move leaves the size alone and triggers no layout.
    if (old != bounds().size()) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setBounds(const QRectF& r)
{
    const QSizeF old = bounds().size();
    layer_->setBounds(r);
    if (old != r.size()) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setContentMode(ContentMode m)
{
    if (contentMode_ == m)
        return;
    contentMode_ = m;
    setNeedsDisplay();
}

// --- tree ---

std::vector<View*> View::subviews() const
{
    std::vector<View*> out;
    out.reserve(subviews_.size());
    for (const auto& s : subviews_)
        out.push_back(s.get());
    return out;
}

int View::indexOfSubview(const View* v) const
{
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == v)
            return static_cast<int>(i);
    return -1;
}

// The checks run before anything changes. An index past the end means the front.
View* View::insertAt(std::unique_ptr<View> v, std::size_t index)
{
    // Refusing quietly would destroy the view, or leave it with two owners.
    if (!v)
        qFatal("View::addSubview: a null view");
    if (v.get() == this)
        qFatal("View::addSubview: a view cannot be its own subview");
    if (isDescendantOf(v.get()))
        qFatal("View::addSubview: a view cannot contain its ancestor");
    if (v->superview_)
        qFatal("View::addSubview: the view already has a superview; remove it first");
    // A controller that holds the view in ownedView_ would be a second owner.
    if (const ViewController* vc = v->controller_.get(); vc && vc->ownedView_.get() == v.get())
        qFatal("View::addSubview: the view belongs to its controller; place it with placeViewIn");
    View* raw = v.get();
    // The view has no superview yet, so this is null unless it is itself a window.
    Window* oldWindow = raw->window();
    raw->willMoveToSuperview(this);
    // Clamped after the hook, since an override may have changed the number of subviews.
    index = std::min(index, subviews_.size());
    // The layer goes just below the layer of the view that will follow it,
    // so free sublayers keep their place relative to subviews.
    std::size_t layerIndex = layer_->sublayers().size();
    // With sublayers A, free, B and a view going in before B's view, the new layer gets index 2
    // and lands between the free layer and B. A view added last goes above all sublayers.
    if (index < subviews_.size()) {
        const int li = layer_->indexOfSublayer(subviews_[index]->layer_.get());
        if (li >= 0)
            layerIndex = static_cast<std::size_t>(li);
    }
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(v));
    raw->superview_ = this;
    layer_->insertSublayer(raw->layer_, layerIndex);
    // The did hooks run once both trees are linked, so an override sees the view in its final
    // place.
    raw->didMoveToSuperview();
    didAddSubview(raw);
    if (oldWindow != raw->window())
        raw->notifyWindowChange();
    return raw;
}

View* View::addSubview(std::unique_ptr<View> v) { return insertAt(std::move(v), subviews_.size()); }
View* View::insertSubview(std::unique_ptr<View> v, std::size_t index) { return insertAt(std::move(v), index); }

View* View::insertSubviewBelow(std::unique_ptr<View> v, View* sibling)
{
    const int i = indexOfSubview(sibling);
    // Taking the sibling's index pushes the sibling one place forward. If the sibling is not a
    // subview here, the view goes to the front.
    return insertAt(std::move(v), i < 0 ? subviews_.size() : static_cast<std::size_t>(i));
}

View* View::insertSubviewAbove(std::unique_ptr<View> v, View* sibling)
{
    const int i = indexOfSubview(sibling);
    return insertAt(std::move(v), i < 0 ? subviews_.size() : static_cast<std::size_t>(i) + 1);
}

void View::bringSubviewToFront(View* v)
{
    const int i = indexOfSubview(v);
    if (i < 0 || static_cast<std::size_t>(i) + 1 == subviews_.size())
        return;
    // The pointer is moved within the vector rather than through removal and insertion, so
    // superview_ stays set and no move hooks run.
    auto owned = std::move(subviews_[static_cast<std::size_t>(i)]);
    subviews_.erase(subviews_.begin() + i);
    subviews_.push_back(std::move(owned));
    layer_->addSublayer(v->layer_);
}

void View::sendSubviewToBack(View* v)
{
    const int i = indexOfSubview(v);
    // Covers both a stranger (-1) and a view already at the back (0).
    if (i <= 0)
        return;
    auto owned = std::move(subviews_[static_cast<std::size_t>(i)]);
    subviews_.erase(subviews_.begin() + i);
    subviews_.insert(subviews_.begin(), std::move(owned));
    layer_->insertSublayer(v->layer_, 0);
}

void View::exchangeSubviews(std::size_t a, std::size_t b)
{
    if (a >= subviews_.size() || b >= subviews_.size() || a == b)
        return;
    const int la = layer_->indexOfSublayer(subviews_[a]->layer_.get());
    const int lb = layer_->indexOfSublayer(subviews_[b]->layer_.get());
    std::swap(subviews_[a], subviews_[b]);
    if (la >= 0 && lb >= 0) {
        auto& subs = layer_->sublayers_;
        // This writes the layer's list directly, so the redraw must be requested here. Free
        // sublayers between the two stay where they are.
        std::swap(subs[static_cast<std::size_t>(la)], subs[static_cast<std::size_t>(lb)]);
        layer_->setNeedsDisplay();
    }
}

std::unique_ptr<View> View::removeFromSuperview()
{
    View* parent = superview_;
    if (!parent)
        return nullptr;
    const int i = parent->indexOfSubview(this);
    if (i < 0)
        return nullptr;
    Window* oldWindow = window();
    if (oldWindow)
        oldWindow->viewWillLeave(this);  // focus and touches end while the view is still inside
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    // Ownership goes to a local first, so the erase drops an empty slot and the view survives
    // until the return. A caller that ignores the result destroys the view.
    std::unique_ptr<View> self = std::move(parent->subviews_[static_cast<std::size_t>(i)]);
    parent->subviews_.erase(parent->subviews_.begin() + i);
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    didMoveToSuperview();
    // A view that was not in a window has not changed windows, so nobody is told.
    if (oldWindow)
        notifyWindowChange();
    return self;
}

// Runs after the tree has changed, so window() already gives the new answer. A view hears of it
// before its subviews do.
void View::notifyWindowChange()
{
    didMoveToWindow();
    for (auto& s : subviews_)
        s->notifyWindowChange();
}

Window* View::window() const
{
    const View* v = this;
    // A window finds itself. The static_cast below is valid only if isWindow_ is set on nothing
    // but real Window objects.
    while (v && !v->isWindow_)
        v = v->superview_;
    return v ? static_cast<Window*>(const_cast<View*>(v)) : nullptr;
}

bool View::isDescendantOf(const View* v) const
{
    // The walk starts at the view itself, so a view counts as its own descendant; endEditing
    // relies on this.
    for (const View* p = this; p; p = p->superview_)
        if (p == v)
            return true;
    return false;
}

View* View::viewWithTag(long tag)
{
    // Tags start at 0, so a search for 0 returns the first view that was never tagged, often this
    // one.
    if (tag_ == tag)
        return this;
    for (auto& s : subviews_)
        if (View* found = s->viewWithTag(tag))
            return found;
    return nullptr;
}

// --- conversion ---

QTransform View::toRoot(bool presented) const
{
    // The top view's (the window's) bounds coordinates are the root's.
    QTransform m;
    // Qt applies the left factor first, so each step outward is multiplied on the right. The loop
    // stops at the view without a superview, leaving that view's own layer transform out.
    for (const View* v = this; v->superview_; v = v->superview_)
        m *= v->layer_->toSuperlayer(presented);
    return m;
}

QPointF View::convertPointTo(const QPointF& p, const View* to) const
{
    const QPointF root = toRoot().map(p);
    // For a matrix without an inverse, inverted() returns the identity, so the root point then
    // comes back unchanged.
    return to ? to->toRoot().inverted().map(root) : root;
}

QPointF View::convertPointFrom(const QPointF& p, const View* from) const
{
    const QPointF root = from ? from->toRoot().map(p) : p;
    return toRoot().inverted().map(root);
}

QRectF View::convertRectTo(const QRectF& r, const View* to) const
{
    QTransform m = toRoot();
    if (to)
        m *= to->toRoot().inverted();
    // mapRect returns the upright bounding box: a 100x100 rectangle turned by 45 degrees comes out
    // about 141 wide and high.
    return m.mapRect(r);
}

QRectF View::convertRectFrom(const QRectF& r, const View* from) const
{
    QTransform m = from ? from->toRoot() : QTransform();
    m *= toRoot().inverted();
    return m.mapRect(r);
}

// --- layout ---

void View::setNeedsLayout()
{
    // A new view starts out marked, so calls before its first layout stop here.
    if (needsLayout_)
        return;
    needsLayout_ = true;
    layer_->setNeedsDisplay();
}

void View::layoutIfNeeded()
{
    // The phone lays out from the top of the dirty tree down.
    layoutTree();
}

void View::layoutTree()
{
    if (needsLayout_) {
        // Cleared before the call, so a request made inside layoutSubviews is kept for the next
        // pass instead of being wiped.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Index loop: layoutSubviews may add or remove subviews.
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        subviews_[i]->layoutTree();
}

void View::sizeToFit()
{
    const QSizeF s = sizeThatFits(bounds().size());
    const QRectF f = frame();
    // The top left corner stays put, so the centre moves when the size changes.
    setFrame(QRectF(f.topLeft(), s));
}

void View::resizeSubviews(const QSizeF& old)
{
    if (!autoresizesSubviews_)
        return;
    // The bounds are already the new ones here; old carries the size before the change.
    const double dw = bounds().width() - old.width();
    const double dh = bounds().height() - old.height();
    for (auto& s : subviews_) {
        const unsigned m = s->autoresizing_;
        if (m == AutoresizingNone)
            continue;
        QRectF f = s->frame();
        auto share = [](double d, bool a, bool b, bool c, double wa, double wb, double wc, double& outA,
                        double& outB) {
            // Split d across the flexible parts in proportion to their sizes.
            double total = (a ? wa : 0) + (b ? wb : 0) + (c ? wc : 0);
            int n = int(a) + int(b) + int(c);
            // With nothing flexible on this axis the outputs keep the zeros set by the caller, so
            // the subview stays put.
            if (n == 0)
                return;
            // Parts with no size give no proportions, so the change is split evenly: 50 over two
            // flexible parts is 25 each.
            if (total <= 0) {
                outA = a ? d / n : 0;
                outB = b ? d / n : 0;
                return;
            }
            // If the width grows from 100 to 150 around margins of 20 and a width of 60, all
            // flexible, the 50 splits into 10, 30 and 10. The far margin's share counts in the
            // total but is not returned, as it follows from the other two.
            outA = a ? d * wa / total : 0;
            outB = b ? d * wb / total : 0;
        };
        double dx = 0, dwid = 0;
        share(dw, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin, f.left(), f.width(),
              old.width() - f.right(), dx, dwid);
        double dy = 0, dhei = 0;
        share(dh, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin, f.top(), f.height(),
              old.height() - f.bottom(), dy, dhei);
        // Going through setFrame makes a subview whose size changed adjust its own subviews in
        // turn.
        s->setFrame(QRectF(f.x() + dx, f.y() + dy, f.width() + dwid, f.height() + dhei));
    }
}

// --- hit testing ---

bool View::pointInside(const QPointF& p) const { return bounds().contains(p); }

View* View::hitTest(const QPointF& p)
{
    // Failing here rules out the whole subtree, not just this view.
    if (isHidden() || !interaction_ || alpha() < 0.01)
        return nullptr;
    // Subviews that stick out of these bounds get no touches out there, even when clipping is off.
    if (!pointInside(p))
        return nullptr;
    // The last subview is the frontmost, so the search runs backwards and the first hit wins.
    for (std::size_t i = subviews_.size(); i-- > 0;) {
        View* s = subviews_[i].get();
        bool invertible = false;
        const QTransform back = s->layer_->toSuperlayer().inverted(&invertible);
        if (!invertible)
            continue;  // scaled to nothing: no area to hit
        const QPointF local = back.map(p);
        if (View* hit = s->hitTest(local))
            return hit;
    }
    return this;
}

// --- gestures ---

GestureRecognizer* View::addGestureRecognizer(std::unique_ptr<GestureRecognizer> g)
{
    if (!g)
        return nullptr;
    // The link back is weak, while the view owns the recogniser through recognizers_.
    g->view_ = weak();
    recognizers_.push_back(std::move(g));
    return recognizers_.back().get();
}

std::unique_ptr<GestureRecognizer> View::removeGestureRecognizer(GestureRecognizer* g)
{
    for (std::size_t i = 0; i < recognizers_.size(); ++i)
        if (recognizers_[i].get() == g) {
            auto out = std::move(recognizers_[i]);
            recognizers_.erase(recognizers_.begin() + static_cast<std::ptrdiff_t>(i));
            // Once handed back to the caller, the recogniser no longer refers to this view.
            out->view_ = {};
            return out;
        }
    return nullptr;
}

std::vector<GestureRecognizer*> View::gestureRecognizers() const
{
    std::vector<GestureRecognizer*> out;
    for (const auto& g : recognizers_)
        out.push_back(g.get());
    return out;
}

void View::draw(QPainter&, const QRectF&) const {}

bool View::endEditing(bool force)
{
    Window* w = window();
    View* fr = w ? w->firstResponder() : nullptr;
    // With no focus in this subtree there is nothing to end, which counts as success.
    if (!fr || !fr->isDescendantOf(this))
        return true;
    // The focused view is asked first even when force is set; force matters only after it refuses.
    if (fr->resignFirstResponder())
        return true;
    if (!force)
        return false;
    fr->forceResignFirstResponder();
    return true;
}

void View::forceResignFirstResponder()
{
    // The check keeps this call from taking the focus away from another view.
    if (Window* w = window(); w && w->firstResponder() == this)
        w->setFirstResponder(nullptr);
}

Responder* View::nextResponder() const
{
    // A controller comes before the superview in the chain. With neither, the result is null and
    // the chain ends.
    if (ViewController* vc = controller_.get())
        return vc;
    return superview_;
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion)
{
    Animator::animate(duration, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                   std::function<void(bool)> completion)
{
    Animator::animate(duration, delay, curve, animations, std::move(completion));
}

}  // namespace kit::ui
