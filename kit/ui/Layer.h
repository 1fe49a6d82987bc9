#pragma once

#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Image.h"
#include "kit/ui/Transform3D.h"
#include "kit/ui/Types.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace kit::ui {

class View;
class Window;

// The appearance and geometry node under every view (and free-standing
// shape and gradient layers). Model values are what was set; presented
// values include running animations at the clock's time.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry (model).
    QRectF bounds() const { return bounds_; }
    void setBounds(const QRectF& r);
    QPointF position() const { return position_; }
    void setPosition(const QPointF& p);
    QPointF anchorPoint() const { return anchor_; }
    void setAnchorPoint(const QPointF& p);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);
    Transform3D transform() const { return transform_; }
    void setTransform(const Transform3D& t);
    // The box of the transformed bounds in the superlayer.
    QRectF frame() const;
    void setFrame(const QRectF& r);

    // Appearance (model).
    double opacity() const { return opacity_; }
    void setOpacity(double v);
    bool isHidden() const { return hidden_; }
    void setHidden(bool v);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool v);
    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& c);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& c);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& c);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double v);
    QSizeF shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QSizeF& s);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r);
    const Image& contents() const { return contents_; }
    void setContents(const Image& img);
    ContentMode contentsGravity() const { return gravity_; }
    void setContentsGravity(ContentMode m);
    // The mask's alpha (its shape) clips this layer; geometry in this layer's space.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);

    // Tree. Sublayers are shared (a view's layer is also held by its view).
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Adding a layer that already has a superlayer moves it (so adding twice keeps one).
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    int indexOfSublayer(const Layer* layer) const;
    // The view this layer backs, or nullptr.
    View* view() const { return view_; }

    // Keyed animations. Adding under a key in use replaces (the old one
    // completes with false); reading back gives the added animation.
    void addAnimation(Animation animation, const QString& key);
    void removeAnimation(const QString& key);
    void removeAllAnimations();
    const Animation* animationForKey(const QString& key) const;
    QStringList animationKeys() const;
    bool hasAnimations() const { return !running_.empty(); }

    // Key-path access: "position", "position.x", "position.y", "bounds",
    // "bounds.size", "opacity", "transform", "backgroundColor", "borderColor",
    // "borderWidth", "cornerRadius", "zPosition", "shadowOpacity".
    QVariant value(const QString& keyPath) const;
    bool setValue(const QString& keyPath, const QVariant& v);
    // The value as shown now (animations applied).
    QVariant presentationValue(const QString& keyPath) const;
    // While one lives, presentation values are read at the moment it was
    // made: every layer of a painted frame shows the same instant, however
    // long the painting takes (views moved by one animation stay together).
    // Nested frames keep the outer one's moment.
    class PresentationFrame {
    public:
        PresentationFrame();
        ~PresentationFrame();
        PresentationFrame(const PresentationFrame&) = delete;
        PresentationFrame& operator=(const PresentationFrame&) = delete;
    };
    QRectF presentedBounds() const;
    QPointF presentedPosition() const;
    Transform3D presentedTransform() const;
    double presentedOpacity() const;
    QColor presentedBackgroundColor() const;
    // The fade transition running on this layer: progress 0..1, or -1.
    double transitionProgress() const;

    // Maps this layer's coordinates into its superlayer's.
    QTransform toSuperlayer(bool presented = false) const;

    // Extra content of shape and gradient layers, in bounds coordinates.
    virtual void drawContent(QPainter& painter) const;

    // Repaint requests travel up the tree to the window this layer shows in
    // (Window::setNeedsDisplayInRect); a layer outside every window's tree
    // tells nobody. setNeedsDisplay asks for all this layer's subtree may
    // cover, which is the whole window; setNeedsDisplayInRect for a part of
    // this layer's own area, in its bounds coordinates.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const QRectF& r);
    // Whether an animation in this subtree (masks included) has not yet
    // reached its end at the clock's time.
    bool hasActiveAnimationsInTree() const;

protected:
    // For changes painted only inside the bounds (and the shadow beside them).
    void ownAreaChanged();

private:
    friend class View;
    enum class Reach { Subtree, OwnArea };
    // The window whose tree holds this layer (through masks too), or nullptr.
    Window* displayWindow() const;
    bool hasActiveAnimationsAt(double time) const;
    struct Running {
        QString key;
        Animation animation;
        double start = 0;
        std::uint64_t serial = 0;
        kit::core::RunLoop::TaskId task = 0;
    };
    template <class T, class Apply>
    void change(const char* keyPath, const T& current, const T& next, Reach reach, Apply apply);
    bool sample(const QString& keyPath, QVariant& out) const;
    static bool sampleOne(const Animation& a, double t, const QString& keyPath, const Layer& layer, QVariant& out);
    void finish(std::uint64_t serial);
    void endRunning(std::size_t index, bool finished);

    QRectF bounds_;
    QPointF position_;
    QPointF anchor_{0.5, 0.5};
    double zPosition_ = 0;
    Transform3D transform_;
    double opacity_ = 1;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    QColor background_;
    QColor borderColor_{Qt::black};
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    QColor shadowColor_{Qt::black};
    double shadowOpacity_ = 0;
    QSizeF shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    Image contents_;
    ContentMode gravity_ = ContentMode::ScaleToFill;
    std::shared_ptr<Layer> mask_;
    Layer* superlayer_ = nullptr;
    // The layer this one masks (a mask has no superlayer).
    Layer* maskedLayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    View* view_ = nullptr;
    std::vector<Running> running_;
    core::WeakPtrFactory<Layer> weakFactory_{this};
};

}  // namespace kit::ui
