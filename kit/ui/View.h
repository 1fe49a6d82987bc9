#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Responder.h"
#include "kit/ui/Types.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace kit::ui {

class GestureRecognizer;
class ViewController;
class Window;

// The node of the view tree. Geometry and appearance live in its layer
// (frame = the layer's transformed bounds around `center`); the view adds
// the tree, hit testing, touches, gesture recognisers and layout.
// Ownership is in the signatures: a superview owns its subviews.
class View : public Responder {
public:
    explicit View(const QRectF& frame = QRectF());
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name shown in hierarchy dumps.
    virtual QString className() const { return QStringLiteral("UIView"); }
    core::WeakPtr<View> weak() { return weakFactory_.getWeakPtr(); }

    // --- geometry ---
    QRectF frame() const { return layer_->frame(); }
    void setFrame(const QRectF& r);
    QRectF bounds() const { return layer_->bounds(); }
    void setBounds(const QRectF& r);
    QPointF center() const { return layer_->position(); }
    void setCenter(const QPointF& p) { layer_->setPosition(p); }
    QTransform transform() const { return layer_->transform().affine(); }
    void setTransform(const QTransform& t) { layer_->setTransform(Transform3D::fromAffine(t)); }

    // --- appearance ---
    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerRef() const { return layer_; }
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double a) { layer_->setOpacity(a); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool h) { layer_->setHidden(h); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
    QColor backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(const QColor& c) { layer_->setBackgroundColor(c); }
    bool isUserInteractionEnabled() const { return interaction_; }
    void setUserInteractionEnabled(bool e) { interaction_ = e; }
    bool isMultipleTouchEnabled() const { return multiTouch_; }
    void setMultipleTouchEnabled(bool e) { multiTouch_ = e; }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode m);

    // --- tree ---
    View* superview() const { return superview_; }
    std::size_t subviewCount() const { return subviews_.size(); }
    View* subviewAt(std::size_t i) const { return i < subviews_.size() ? subviews_[i].get() : nullptr; }
    std::vector<View*> subviews() const;
    int indexOfSubview(const View* v) const;
    // Adding a null view, the view itself or one of its ancestors, or a view
    // that another superview or a controller owns is a bug in the caller: it
    // stops the program with a message, in every build.
    View* addSubview(std::unique_ptr<View> v);
    View* insertSubview(std::unique_ptr<View> v, std::size_t index);
    View* insertSubviewBelow(std::unique_ptr<View> v, View* sibling);
    View* insertSubviewAbove(std::unique_ptr<View> v, View* sibling);
    // Moves an existing subview (no ownership change); nothing for a stranger.
    void bringSubviewToFront(View* v);
    void sendSubviewToBack(View* v);
    void exchangeSubviews(std::size_t a, std::size_t b);
    // Gives the view back to the caller; nullptr when it has no superview.
    std::unique_ptr<View> removeFromSuperview();
    Window* window() const;
    bool isDescendantOf(const View* v) const;
    // Depth first, the view itself included.
    View* viewWithTag(long tag);
    // Typed convenience: addSubview that keeps the concrete type.
    template <class T>
    T* add(std::unique_ptr<T> v)
    {
        T* raw = v.get();
        addSubview(std::move(v));
        return raw;
    }

    // --- conversion (nullptr: the window's, or the root's, coordinates) ---
    QPointF convertPointTo(const QPointF& p, const View* to) const;
    QPointF convertPointFrom(const QPointF& p, const View* from) const;
    QRectF convertRectTo(const QRectF& r, const View* to) const;
    QRectF convertRectFrom(const QRectF& r, const View* from) const;
    // This view's bounds coordinates to the root's.
    QTransform toRoot(bool presented = false) const;

    // --- layout ---
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return needsLayout_; }
    unsigned autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(unsigned m) { autoresizing_ = m; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }
    virtual QSizeF sizeThatFits(const QSizeF& size) const { return bounds().size().isEmpty() ? size : bounds().size(); }
    void sizeToFit();
    // Lays out every view below (and including) this one that asked for it.
    void layoutTree();

    // --- hit testing (point in this view's bounds coordinates) ---
    virtual View* hitTest(const QPointF& p);
    virtual bool pointInside(const QPointF& p) const;
    // Whether a recogniser of a view above this one may take touches that
    // start here or below (a control keeps its own single tap).
    virtual bool letsSuperviewsRecognize(const GestureRecognizer& /*g*/) const { return true; }

    // --- gestures ---
    GestureRecognizer* addGestureRecognizer(std::unique_ptr<GestureRecognizer> g);
    std::unique_ptr<GestureRecognizer> removeGestureRecognizer(GestureRecognizer* g);
    std::vector<GestureRecognizer*> gestureRecognizers() const;

    // --- drawing: own content over the background, under sublayers ---
    virtual void draw(QPainter& painter, const QRectF& bounds) const;
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }

    // Ends editing in this view or below it (the focused field resigns);
    // false when the field refused and `force` was not set.
    bool endEditing(bool force);
    // Gives up the window's focus without asking anyone (endEditing's force).
    virtual void forceResignFirstResponder();

    // --- responder chain ---
    Responder* nextResponder() const override;
    ViewController* viewController() const { return controller_.get(); }

    // --- block animations (forwarded to Animator) ---
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});
    static void animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                        std::function<void(bool)> completion = {});

protected:
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void willRemoveSubview(View* /*subview*/) {}
    virtual void didAddSubview(View* /*subview*/) {}

private:
    friend class ViewController;
    friend class Window;
    View* insertAt(std::unique_ptr<View> v, std::size_t index);
    void resizeSubviews(const QSizeF& oldSize);
    void notifyWindowChange();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::unique_ptr<View>> subviews_;
    std::vector<std::unique_ptr<GestureRecognizer>> recognizers_;
    core::WeakPtr<ViewController> controller_;
    Window* windowCache_ = nullptr;
    long tag_ = 0;
    unsigned autoresizing_ = AutoresizingNone;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool interaction_ = true;
    bool multiTouch_ = false;
    bool needsLayout_ = true;
    bool autoresizesSubviews_ = true;
    bool isWindow_ = false;
    core::WeakPtrFactory<View> weakFactory_{this};
};

}  // namespace kit::ui
