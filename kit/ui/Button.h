/*
 * Declares a control that keeps one map per kind of content, keyed by control state, and shows the
 * result in a label and an image view it creates itself. The current... getters look values up at
 * the moment of the call, so they follow the control's state without a cache.
 */
#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

#include <map>

namespace kit::ui {

class ImageView;
class Label;

// A button of the custom kind: per-state title, title colour, image and
// background image (a state without its own value shows the normal one),
// content/title/image insets, image left of the title, both centred.
class Button : public Control {
public:
    explicit Button(const QRectF& frame = QRectF());
    ~Button() override;
    QString className() const override { return QStringLiteral("UIButton"); }

    void setTitle(const QString& t, ControlStates state = ControlState::Normal);
    QString titleForState(ControlStates state) const;
    void setTitleColor(const QColor& c, ControlStates state = ControlState::Normal);
    QColor titleColorForState(ControlStates state) const;
    void setImage(const Image& img, ControlStates state = ControlState::Normal);
    Image imageForState(ControlStates state) const;
    void setBackgroundImage(const Image& img, ControlStates state = ControlState::Normal);
    Image backgroundImageForState(ControlStates state) const;

    QString currentTitle() const { return titleForState(state()); }
    Image currentImage() const { return imageForState(state()); }
    Image currentBackgroundImage() const { return backgroundImageForState(state()); }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& i);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& i);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& i);
    bool adjustsImageWhenHighlighted() const { return dimOnHighlight_; }
    void setAdjustsImageWhenHighlighted(bool a);

    // Returned for styling such as the font; text and colour belong in the per-state setters,
    // since a refresh writes them again.
    Label* titleLabel() const { return title_; }
    ImageView* imageView() const { return image_; }

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

protected:
    void stateDidChange() override;

private:
    // Orders states by their flag bits, which makes each combination a key of its own: Highlighted
    // with Selected is a separate entry from either one.
    struct StatesLess {
        bool operator()(ControlStates a, ControlStates b) const { return a.toInt() < b.toInt(); }
    };
    template <class T>
    using StateMap = std::map<ControlStates, T, StatesLess>;
    // Defined in Button.cpp, so code that calls it has to stay there.
    template <class T>
    static T pick(const StateMap<T>& m, ControlStates state);
    void refresh();

    // The maps hold only values set for a state; a missing entry means that pick falls back.
    StateMap<QString> titles_;
    StateMap<QColor> titleColors_;
    StateMap<Image> images_;
    StateMap<Image> backgrounds_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool dimOnHighlight_ = true;
    // Plain pointers set once in the constructor; add() took over the objects themselves.
    Label* title_ = nullptr;
    ImageView* image_ = nullptr;
};

}  // namespace kit::ui
