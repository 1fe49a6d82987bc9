/*
 * Keeps a tree of layers, runs animations on them and works out what they show at a given moment.
 * The stored properties are the model and change at once; the presented values lay the entries of
 * running_ over them when asked, without writing back. Inside an animation block change() passes
 * the old shown value and the new one to Animator. Parents own sublayers and masks through shared
 * pointers, while the links back up are raw and must be cleared on removal. Repaint requests climb
 * those links to the window.
 */
#include "kit/ui/Layer.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {
// Gives each added animation its own number, so a delayed finish can tell its animation from a
// later one under the same key.
std::uint64_t g_serial = 0;

// The moment of the frame being painted, if one is.
int g_frameDepth = 0;
double g_frameTime = 0;

// While a frame is painted all samples use its one moment, so layers that move together stay in
// step; outside a frame the clock is read directly.
double now() { return g_frameDepth > 0 ? g_frameTime : kit::core::RunLoop::main().clock().now(); }

QVariant transformValue(const Transform3D& t) { return QVariant::fromValue(t); }
}  // namespace

Layer::PresentationFrame::PresentationFrame()
{
    // Only the outermost frame reads the clock; nested ones share its time.
    if (g_frameDepth++ == 0)
        g_frameTime = kit::core::RunLoop::main().clock().now();
}

Layer::PresentationFrame::~PresentationFrame() { --g_frameDepth; }

Layer::Layer() = default;

Layer::~Layer()
{
    // Completions of a layer that goes away are not called: they usually
    // refer to the view that is going away with it.
    for (auto& r : running_)
        if (r.task)
            kit::core::RunLoop::main().cancel(r.task);
    // Others may still hold a sublayer, so its raw link up is cleared before it can dangle.
    for (auto& s : sublayers_)
        s->superlayer_ = nullptr;
    // The mask may since have been given to another layer, whose link must stay.
    if (mask_ && mask_->maskedLayer_ == this)
        mask_->maskedLayer_ = nullptr;
}

Window* Layer::displayWindow() const
{
    const Layer* l = this;
    // A mask has no superlayer, so the climb goes on through the layer it masks; a change inside a
    // mask thus reaches the window as well.
    while (const Layer* up = l->superlayer_ ? l->superlayer_ : l->maskedLayer_)
        l = up;
    // A top view is its own window() when it is one.
    return l->view_ ? l->view_->window() : nullptr;
}

void Layer::setNeedsDisplay()
{
    // Outside a window there is nothing to repaint, and the request is dropped.
    if (Window* w = displayWindow())
        w->setNeedsDisplayInRect(w->bounds());
}

void Layer::setNeedsDisplayInRect(const QRectF& r)
{
    Window* w = displayWindow();
    if (!w)
        return;
    // Mapped as painted; through a mask or a perspective the area is not a
    // plain rectangle any more, so the whole window it is.
    QTransform m;
    // Multiplied from this layer outwards: in Qt the left matrix applies first, so a point passes
    // through its own layer before the parents. Presented values are used, as those are what is on
    // screen.
    for (const Layer* l = this; l->superlayer_; l = l->superlayer_)
        m *= l->toSuperlayer(true);
    bool plain = m.type() != QTransform::TxProject;
    for (const Layer* l = this; plain && l; l = l->superlayer_)
        plain = !l->maskedLayer_;
    // A pixel more on each side for antialiased edges.
    w->setNeedsDisplayInRect(plain ? m.mapRect(r).adjusted(-1, -1, 1, 1) : w->bounds());
}

void Layer::ownAreaChanged()
{
    // The shadow is painted beside the bounds whenever it shows; counting it
    // always keeps a shadow that just went away from staying on screen.
    const QRectF b = presentedBounds();
    setNeedsDisplayInRect(b | b.translated(shadowOffset_.width(), shadowOffset_.height()));
}

bool Layer::hasActiveAnimationsInTree() const { return hasActiveAnimationsAt(now()); }

bool Layer::hasActiveAnimationsAt(double time) const
{
    // An animation still waiting for its start gives a negative time and counts as active. One
    // held after its end by fillForwards does not, since it no longer moves.
    for (const auto& r : running_)
        if (time - r.start < r.animation.activeDuration())
            return true;
    if (mask_ && mask_->hasActiveAnimationsAt(time))
        return true;
    for (const auto& s : sublayers_)
        if (s->hasActiveAnimationsAt(time))
            return true;
    return false;
}

template <class T, class Apply>
void Layer::change(const char* keyPath, const T& current, const T& next, Reach reach, Apply apply)
{
    if (current == next)
        return;
    // Only a layer that belongs to a view animates by itself in a block; a bare layer changes at
    // once.
    const bool animate = view_ && Animator::inAnimationBlock();
    QVariant from;
    // Taken before apply(), as afterwards the old value is lost. Using the shown value lets a
    // change in mid-animation go on from where the layer appears.
    if (animate)
        from = presentationValue(QString::fromLatin1(keyPath));
    apply();
    // OwnArea repaints only this layer's rectangle and shadow; anything that also moves or fades
    // sublayers must use Subtree, which repaints the whole window.
    if (reach == Reach::OwnArea)
        ownAreaChanged();
    else
        setNeedsDisplay();
    // Comes after apply(), so value() gives the new value as the target.
    if (animate)
        Animator::layerDidChange(*this, QString::fromLatin1(keyPath), from, value(QString::fromLatin1(keyPath)));
}

void Layer::setBounds(const QRectF& r) { change("bounds", bounds_, r, Reach::Subtree, [&] { bounds_ = r; }); }
void Layer::setPosition(const QPointF& p) { change("position", position_, p, Reach::Subtree, [&] { position_ = p; }); }
// The position stays put, so the layer itself moves: a 100 wide layer going from anchor x 0.5 to 0
// shifts 50 to the right.
void Layer::setAnchorPoint(const QPointF& p)
{
    if (anchor_ == p)
        return;
    anchor_ = p;
    setNeedsDisplay();
}
void Layer::setZPosition(double z)
{
    if (zPosition_ == z)
        return;
    zPosition_ = z;
    setNeedsDisplay();
}
void Layer::setTransform(const Transform3D& t) { change("transform", transform_, t, Reach::Subtree, [&] { transform_ = t; }); }
void Layer::setOpacity(double v) { change("opacity", opacity_, v, Reach::Subtree, [&] { opacity_ = v; }); }
void Layer::setHidden(bool v)
{
    if (hidden_ == v)
        return;
    hidden_ = v;
    setNeedsDisplay();
}
void Layer::setMasksToBounds(bool v)
{
    if (masksToBounds_ == v)
        return;
    masksToBounds_ = v;
    setNeedsDisplay();
}
void Layer::setBackgroundColor(const QColor& c) { change("backgroundColor", background_, c, Reach::OwnArea, [&] { background_ = c; }); }
void Layer::setBorderColor(const QColor& c) { change("borderColor", borderColor_, c, Reach::OwnArea, [&] { borderColor_ = c; }); }
void Layer::setBorderWidth(double w) { change("borderWidth", borderWidth_, w, Reach::OwnArea, [&] { borderWidth_ = w; }); }
void Layer::setCornerRadius(double r) { change("cornerRadius", cornerRadius_, r, Reach::OwnArea, [&] { cornerRadius_ = r; }); }
void Layer::setShadowColor(const QColor& c)
{
    if (shadowColor_ == c)
        return;
    shadowColor_ = c;
    ownAreaChanged();
}
void Layer::setShadowOpacity(double v) { change("shadowOpacity", shadowOpacity_, v, Reach::OwnArea, [&] { shadowOpacity_ = v; }); }
void Layer::setShadowOffset(const QSizeF& s)
{
    if (shadowOffset_ == s)
        return;
    shadowOffset_ = s;
    // The whole window, because ownAreaChanged() would know only the new offset and could leave
    // the old shadow on screen.
    setNeedsDisplay();
}
void Layer::setShadowRadius(double r)
{
    if (shadowRadius_ == r)
        return;
    shadowRadius_ = r;
    ownAreaChanged();
}
void Layer::setContents(const Image& img)
{
    if (contents_ == img)
        return;
    contents_ = img;
    setNeedsDisplay();
}
void Layer::setContentsGravity(ContentMode m)
{
    if (gravity_ == m)
        return;
    gravity_ = m;
    setNeedsDisplay();
}
void Layer::setMask(std::shared_ptr<Layer> mask)
{
    if (mask_ == mask)
        return;
    // The old mask is let go only if it still belongs here; another layer may have taken it over.
    if (mask_ && mask_->maskedLayer_ == this)
        mask_->maskedLayer_ = nullptr;
    mask_ = std::move(mask);
    if (mask_)
        mask_->maskedLayer_ = this;
    setNeedsDisplay();
}

QRectF Layer::frame() const
{
    // The result is the box around the transformed bounds: a 100 by 100 layer turned by 45 degrees
    // has a frame about 141 wide. It uses the model, not the presented values.
    const QRectF local(bounds_.topLeft(), bounds_.size());
    return toSuperlayer().mapRect(local);
}

void Layer::setFrame(const QRectF& r)
{
    // Like the phone: with a non-identity transform only the position follows.
    if (transform_.isIdentity())
        setBounds(QRectF(bounds_.topLeft(), r.size()));
    // Places the anchor inside the new frame: for origin (10, 20), size 100 by 50 and anchor (0.5,
    // 0.5) the position is (60, 45).
    setPosition(QPointF(r.x() + anchor_.x() * r.width(), r.y() + anchor_.y() * r.height()));
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), sublayers_.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index)
{
    if (!layer || layer.get() == this)
        return;
    if (layer->superlayer_) {
        auto self = layer;  // keep it alive while it moves
        Layer* old = layer->superlayer_;
        const int at = old->indexOfSublayer(layer.get());
        // The index refers to the list before the removal. Moving A before C in A, B, C asks for
        // 2, which becomes 1 once A is out and gives B, A, C.
        if (old == this && at >= 0 && static_cast<std::size_t>(at) < index)
            --index;
        old->sublayers_.erase(old->sublayers_.begin() + at);
        layer->superlayer_ = nullptr;
        if (old != this)
            old->setNeedsDisplay();  // it may be another window's tree
    }
    // An index past the end appends.
    index = std::min(index, sublayers_.size());
    layer->superlayer_ = this;
    // Noted before the pointer is moved into the list, which then keeps the layer alive.
    const Layer* added = layer.get();
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    if (Window* w = displayWindow()) {
        w->setNeedsDisplayInRect(w->bounds());
        // The layer may bring animations that were added while it was in no window.
        w->layerMayAnimate(*added);
    }
}

void Layer::removeFromSuperlayer()
{
    if (!superlayer_)
        return;
    // The parent may hold the last reference, and erasing it would destroy this layer in the
    // middle of the call. The layer must therefore be owned by a shared pointer.
    auto self = shared_from_this();
    Layer* old = superlayer_;
    const int at = old->indexOfSublayer(this);
    superlayer_ = nullptr;
    if (at >= 0)
        old->sublayers_.erase(old->sublayers_.begin() + at);
    // Sent through the old parent, as this layer no longer has a way up to the window.
    old->setNeedsDisplay();
}

int Layer::indexOfSublayer(const Layer* layer) const
{
    for (std::size_t i = 0; i < sublayers_.size(); ++i)
        if (sublayers_[i].get() == layer)
            return static_cast<int>(i);
    return -1;
}

// --- animations ---

void Layer::addAnimation(Animation animation, const QString& key)
{
    for (auto& c : animation.children)
        if (c.duration <= 0)
            c.duration = animation.duration;  // children span the group unless told otherwise
    // A key names one animation at a time: the earlier one ends unfinished. Animations with an
    // empty key never replace each other and run side by side.
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (!key.isEmpty() && running_[i].key == key) {
            endRunning(i, false);
            break;
        }
    // An unset `from` starts where the value is shown now.
    if (animation.kind == Animation::Kind::Basic && !animation.from.isValid())
        animation.from = presentationValue(animation.keyPath);
    for (auto& c : animation.children)
        if (c.kind == Animation::Kind::Basic && !c.from.isValid())
            c.from = presentationValue(c.keyPath);
    Running r;
    r.key = key;
    r.serial = ++g_serial;
    r.start = now() + animation.beginOffset;
    const double end = animation.beginOffset + animation.activeDuration();
    r.animation = std::move(animation);
    // An endless animation gets no finishing task and stays until it is removed or replaced.
    if (std::isfinite(end)) {
        core::WeakPtr<Layer> weak = weakFactory_.getWeakPtr();
        const std::uint64_t serial = r.serial;
        // The weak pointer covers a layer that is gone by then, and the serial an animation that
        // is no longer in the list, for which finish() does nothing.
        r.task = kit::core::RunLoop::main().after(std::max(0.0, end), [weak, serial] {
            if (Layer* self = weak.get())
                self->finish(serial);
        });
    }
    running_.push_back(std::move(r));
    if (Window* w = displayWindow()) {
        w->setNeedsDisplayInRect(w->bounds());
        w->layerMayAnimate(*this);
    }
}

void Layer::finish(std::uint64_t serial)
{
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].serial != serial)
            continue;
        // The task has run, so nothing may try to cancel it later.
        running_[i].task = 0;
        // Taken out before the call, because the callback may add or remove animations and so
        // shift running_. Clearing the stored one keeps an animation that stays in the list from
        // reporting again when it is removed.
        auto completion = running_[i].animation.completion;
        running_[i].animation.completion = nullptr;
        if (running_[i].animation.removedOnCompletion)
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        setNeedsDisplay();
        if (completion)
            completion(true);
        // Leaves at once: after the callback neither the index nor the layer itself can be relied
        // on.
        return;
    }
}

void Layer::endRunning(std::size_t index, bool finished)
{
    // Moved out of the list first, so that the rest works on a copy no change to running_ can
    // touch.
    Running r = std::move(running_[index]);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
    if (r.task)
        kit::core::RunLoop::main().cancel(r.task);
    setNeedsDisplay();
    if (r.animation.completion) {
        // Reported on the next turn, never from inside the call that replaced it.
        auto completion = std::move(r.animation.completion);
        kit::core::RunLoop::main().post([completion, finished] { completion(finished); });
    }
}

void Layer::removeAnimation(const QString& key)
{
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (running_[i].key == key) {
            endRunning(i, false);
            return;
        }
}

void Layer::removeAllAnimations()
{
    // Ends because completions are only posted: none can add a new animation while the loop runs.
    // Going from the back spares shifting the remaining entries.
    while (!running_.empty())
        endRunning(running_.size() - 1, false);
}

const Animation* Layer::animationForKey(const QString& key) const
{
    // The pointer returned leads into running_ and holds only until an animation is added or
    // removed.
    for (const auto& r : running_)
        if (r.key == key)
            return &r.animation;
    return nullptr;
}

QStringList Layer::animationKeys() const
{
    QStringList keys;
    for (const auto& r : running_)
        if (!r.key.isEmpty())
            keys << r.key;
    return keys;
}

// --- key paths ---

QVariant Layer::value(const QString& kp) const
{
    // Reads the model, never an animated value; an unknown path gives an invalid variant.
    if (kp == QLatin1String("position"))
        return position_;
    if (kp == QLatin1String("position.x"))
        return position_.x();
    if (kp == QLatin1String("position.y"))
        return position_.y();
    if (kp == QLatin1String("bounds"))
        return bounds_;
    if (kp == QLatin1String("bounds.size"))
        return bounds_.size();
    if (kp == QLatin1String("opacity"))
        return opacity_;
    if (kp == QLatin1String("transform"))
        return transformValue(transform_);
    if (kp == QLatin1String("transform.scale") || kp == QLatin1String("transform.scale.x"))
        return transform_.m[0][0];
    if (kp == QLatin1String("transform.scale.y"))
        return transform_.m[1][1];
    // The angle about z in radians, from -pi to pi. A quarter turn has 1 in m[0][1] and 0 in
    // m[0][0], which gives pi/2; an even positive scale cancels out.
    if (kp == QLatin1String("transform.rotation") || kp == QLatin1String("transform.rotation.z"))
        return std::atan2(transform_.m[0][1], transform_.m[0][0]);
    if (kp == QLatin1String("transform.translation.x"))
        return transform_.m[3][0];
    if (kp == QLatin1String("transform.translation.y"))
        return transform_.m[3][1];
    if (kp == QLatin1String("backgroundColor"))
        return background_;
    if (kp == QLatin1String("borderColor"))
        return borderColor_;
    if (kp == QLatin1String("borderWidth"))
        return borderWidth_;
    if (kp == QLatin1String("cornerRadius"))
        return cornerRadius_;
    if (kp == QLatin1String("zPosition"))
        return zPosition_;
    if (kp == QLatin1String("shadowOpacity"))
        return shadowOpacity_;
    return {};
}

bool Layer::setValue(const QString& kp, const QVariant& v)
{
    // Goes through the setters, so repainting and animation blocks work as for a direct call. A
    // single coordinate keeps the other one. Paths not listed here change nothing and return
    // false, even some that value() can read.
    if (kp == QLatin1String("position"))
        setPosition(v.toPointF());
    else if (kp == QLatin1String("position.x"))
        setPosition(QPointF(v.toDouble(), position_.y()));
    else if (kp == QLatin1String("position.y"))
        setPosition(QPointF(position_.x(), v.toDouble()));
    else if (kp == QLatin1String("bounds"))
        setBounds(v.toRectF());
    else if (kp == QLatin1String("opacity"))
        setOpacity(v.toDouble());
    else if (kp == QLatin1String("transform"))
        setTransform(v.value<Transform3D>());
    else if (kp == QLatin1String("backgroundColor"))
        setBackgroundColor(v.value<QColor>());
    else if (kp == QLatin1String("borderColor"))
        setBorderColor(v.value<QColor>());
    else if (kp == QLatin1String("borderWidth"))
        setBorderWidth(v.toDouble());
    else if (kp == QLatin1String("cornerRadius"))
        setCornerRadius(v.toDouble());
    else
        return false;
    return true;
}

bool Layer::sampleOne(const Animation& a, double t, const QString& kp, const Layer& layer, QVariant& out)
{
    // Before its start and from its end on, an animation has a say only if it fills in that
    // direction; otherwise out keeps what it held.
    if (t < 0 && !a.fillBackwards)
        return false;
    if (t >= a.activeDuration() && !a.fillForwards)
        return false;
    if (a.kind == Animation::Kind::Group) {
        // Children run on the group's time less their own offset, and that time stops at the
        // group's end: in a 2 second group held at 3, a child with offset 0.5 is sampled at 1.5.
        // Later children overwrite earlier ones for the same path.
        bool any = false;
        for (const auto& c : a.children)
            any |= sampleOne(c, std::min(t, a.activeDuration()) - c.beginOffset, kp, layer, out);
        return any;
    }
    // Transitions carry no value for a path; transitionProgress() reports them instead.
    if (a.kind != Animation::Kind::Basic || a.keyPath != kp)
        return false;
    // A time before the start gets here only with fillBackwards and shows the starting value.
    const double p = t < 0 ? 0 : a.progressAt(t);
    // Without a target the animation heads for the model value, read anew at each sample, so it
    // follows later changes of the model.
    const QVariant to = a.to.isValid() ? a.to : layer.value(kp);
    out = Animation::interpolate(a.from, to, p);
    return true;
}

bool Layer::sample(const QString& kp, QVariant& out) const
{
    if (running_.empty())
        return false;
    const double n = now();
    // Each running animation is asked, in the order they were added, without stopping at the first
    // hit; the one added last wins.
    bool any = false;
    for (const auto& r : running_)
        any |= sampleOne(r.animation, n - r.start, kp, *this, out);
    return any;
}

QVariant Layer::presentationValue(const QString& kp) const
{
    // Transform and position can also be animated through parts such as "position.x", so they are
    // put together by their own functions rather than by one sample.
    if (kp == QLatin1String("transform"))
        return transformValue(presentedTransform());
    if (kp == QLatin1String("position"))
        return presentedPosition();
    QVariant v = value(kp);
    // When nothing applies, v is left alone and the model value is returned.
    sample(kp, v);
    return v;
}

QRectF Layer::presentedBounds() const
{
    // Asked for every layer of every frame; a QRectF does not fit in a
    // QVariant's own storage, so build one only when something animates.
    if (running_.empty())
        return bounds_;
    QVariant v = bounds_;
    if (sample(QStringLiteral("bounds"), v))
        return v.toRectF();
    // Asked only when no animation sets the whole bounds; the origin then comes from the model.
    QVariant s;
    if (sample(QStringLiteral("bounds.size"), s))
        return QRectF(bounds_.topLeft(), s.toSizeF());
    return bounds_;
}

QPointF Layer::presentedPosition() const
{
    // The whole position comes first and single coordinates override it, so x can follow one
    // animation while y follows another.
    QVariant v = position_;
    sample(QStringLiteral("position"), v);
    QPointF p = v.toPointF();
    QVariant c;
    if (sample(QStringLiteral("position.x"), c))
        p.setX(c.toDouble());
    if (sample(QStringLiteral("position.y"), c))
        p.setY(c.toDouble());
    return p;
}

Transform3D Layer::presentedTransform() const
{
    if (running_.empty())
        return transform_;
    QVariant v = transformValue(transform_);
    sample(QStringLiteral("transform"), v);
    Transform3D t = v.value<Transform3D>();
    // The parts are applied on top of the whole transform, in the order scale, rotation,
    // translation. The order is part of the result, as matrix steps do not commute.
    QVariant s;
    if (sample(QStringLiteral("transform.scale"), s))
        t = t.scaled(s.toDouble(), s.toDouble());
    if (sample(QStringLiteral("transform.scale.x"), s))
        t = t.scaled(s.toDouble(), 1);
    if (sample(QStringLiteral("transform.scale.y"), s))
        t = t.scaled(1, s.toDouble());
    // Both paths mean the same turn about z, so the second is tried only when the first is not
    // animated; otherwise the layer would turn twice.
    if (sample(QStringLiteral("transform.rotation"), s) || sample(QStringLiteral("transform.rotation.z"), s))
        t = t.rotated(s.toDouble(), 0, 0, 1);
    if (sample(QStringLiteral("transform.translation.x"), s))
        t = t.translated(s.toDouble(), 0);
    if (sample(QStringLiteral("transform.translation.y"), s))
        t = t.translated(0, s.toDouble());
    return t;
}

double Layer::presentedOpacity() const
{
    QVariant v = opacity_;
    sample(QStringLiteral("opacity"), v);
    return v.toDouble();
}

QColor Layer::presentedBackgroundColor() const
{
    QVariant v = background_;
    sample(QStringLiteral("backgroundColor"), v);
    return v.value<QColor>();
}

double Layer::transitionProgress() const
{
    // Gives the progress of the first transition now under way, and -1 when there is none, which
    // stays distinct from 0 at the start of one.
    const double n = now();
    for (const auto& r : running_)
        if (r.animation.kind == Animation::Kind::Transition) {
            const double t = n - r.start;
            if (t >= 0 && t < r.animation.activeDuration())
                return r.animation.progressAt(t);
        }
    return -1;
}

QTransform Layer::toSuperlayer(bool presented) const
{
    const QRectF b = presented ? presentedBounds() : bounds_;
    const QPointF pos = presented ? presentedPosition() : position_;
    const Transform3D t = presented ? presentedTransform() : transform_;
    // The anchor in the layer's own coordinates, including the bounds origin; moving that origin
    // therefore shifts the content the other way.
    const double ax = b.x() + anchor_.x() * b.width();
    const double ay = b.y() + anchor_.y() * b.height();
    // The anchor is moved to zero, the transform turns or scales about it, and the position then
    // places it in the parent. With bounds 100 by 50, a centred anchor and position (60, 45), the
    // corner (0, 0) goes to (-50, -25) and on to (10, 20).
    QTransform m = QTransform::fromTranslate(-ax, -ay);
    if (!t.isIdentity())
        m *= t.isAffine() ? t.affine() : t.projected();
    m *= QTransform::fromTranslate(pos.x(), pos.y());
    return m;
}

// A plain layer adds no content of its own here; subclasses such as the gradient layer override
// this.
void Layer::drawContent(QPainter&) const {}

}  // namespace kit::ui
