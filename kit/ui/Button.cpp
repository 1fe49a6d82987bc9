/*
 * Stores titles, colours and images per control state and shows those that fit the current state.
 * Setters write to the maps and call refresh only on a real change; refresh resolves the values
 * through pick and hands them to the label and image view. layoutSubviews then places those two,
 * while draw paints the background image and the highlight shade itself.
 */
#include "kit/ui/Button.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <QPainter>

namespace kit::ui {

Button::Button(const QRectF& frame) : Control(frame)
{
    auto img = std::make_unique<ImageView>();
    img->setContentMode(ContentMode::Center);
    image_ = add(std::move(img));
    auto label = std::make_unique<Label>();
    label->setFont(systemFont(15));
    label->setTextColor(Qt::white);
    label->setTextAlignment(TextAlignment::Center);
    title_ = add(std::move(label));
    // Written straight to the map, since the label was given the same white above and needs no
    // refresh.
    titleColors_[ControlState::Normal] = Qt::white;
}

Button::~Button() = default;

namespace {

// Keeps a state's own value, or drops it (the state falls back again);
// answers whether anything changed.
template <class Map, class T>
bool store(Map& values, ControlStates state, const T& value, bool drop = false)
{
    const auto it = values.find(state);
    if (drop) {
        if (it == values.end())
            return false;
        values.erase(it);
        return true;
    }
    // Only the state's own entry is compared, so a value equal to the fallback is still stored and
    // later stays put when the normal value changes.
    if (it != values.end() && it->second == value)
        return false;
    values[state] = value;
    return true;
}

// No image or no title takes no room (an empty QSizeF is -1 by -1, which
// would widen the title past the content by a point).
QSizeF roomOf(const QSizeF& size) { return size.isValid() ? size : QSizeF(0, 0); }

}  // namespace

// An exact match for the whole combination wins; otherwise the single flags are tried as Disabled,
// Highlighted, Selected, then Normal. For Highlighted with Selected, where only Selected and
// Normal have values, the Selected one is used. With no entry at all the result is a default-built
// T, such as an empty string.
template <class T>
T Button::pick(const StateMap<T>& m, ControlStates state)
{
    auto it = m.find(state);
    if (it != m.end())
        return it->second;
    if (state.testFlag(ControlState::Disabled))
        if ((it = m.find(ControlState::Disabled)) != m.end())
            return it->second;
    if (state.testFlag(ControlState::Highlighted))
        if ((it = m.find(ControlState::Highlighted)) != m.end())
            return it->second;
    if (state.testFlag(ControlState::Selected))
        if ((it = m.find(ControlState::Selected)) != m.end())
            return it->second;
    it = m.find(ControlState::Normal);
    return it != m.end() ? it->second : T();
}

void Button::setTitle(const QString& t, ControlStates s)
{
    if (store(titles_, s, t))
        refresh();
}
QString Button::titleForState(ControlStates s) const { return pick(titles_, s); }
void Button::setTitleColor(const QColor& c, ControlStates s)
{
    if (store(titleColors_, s, c))
        refresh();
}
QColor Button::titleColorForState(ControlStates s) const { return pick(titleColors_, s); }
void Button::setImage(const Image& img, ControlStates s)
{
    // A null image removes the state's own image.
    if (store(images_, s, img, img.isNull()))
        refresh();
}
Image Button::imageForState(ControlStates s) const { return pick(images_, s); }
void Button::setBackgroundImage(const Image& img, ControlStates s)
{
    if (store(backgrounds_, s, img, img.isNull()))
        refresh();
}
Image Button::backgroundImageForState(ControlStates s) const { return pick(backgrounds_, s); }

void Button::setContentEdgeInsets(const EdgeInsets& i)
{
    if (contentInsets_ == i)
        return;
    contentInsets_ = i;
    // Insets move only the subviews; the background ignores them, so a layout is enough.
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(const EdgeInsets& i)
{
    if (titleInsets_ == i)
        return;
    titleInsets_ = i;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(const EdgeInsets& i)
{
    if (imageInsets_ == i)
        return;
    imageInsets_ = i;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool v)
{
    if (dimOnHighlight_ == v)
        return;
    dimOnHighlight_ = v;
    setNeedsDisplay();
}

void Button::stateDidChange()
{
    // Control calls this after a flag has changed, so refresh already sees the new state().
    Control::stateDidChange();
    refresh();
}

void Button::refresh()
{
    const ControlStates s = state();
    // Overwrites text and colour set directly on titleLabel(); its font is left alone, so that can
    // be set there.
    title_->setText(titleForState(s));
    title_->setTextColor(titleColorForState(s));
    image_->setImage(imageForState(s));
    setNeedsLayout();
    // Needed besides the layout because draw paints the background and the shade from the current
    // state.
    setNeedsDisplay();
}

void Button::layoutSubviews()
{
    const QRectF content = contentInsets_.inset(bounds());
    const Image img = currentImage();
    const QSizeF is = roomOf(img.size());
    QSizeF ts = title_->text().isEmpty() ? QSizeF(0, 0) : roomOf(title_->sizeThatFits(QSizeF()));
    // The title gives way when space is short while the image keeps its size: with content 100
    // wide, an image of 30 and a title of 90, the title is cut to 70.
    ts.setWidth(std::min(ts.width(), std::max(0.0, content.width() - is.width())));
    ts.setHeight(std::min(ts.height(), content.height()));
    const double total = is.width() + ts.width();
    // Image and title are centred as one block: in content 200 wide, 30 + 70 starts 50 from its
    // left edge.
    const double x0 = content.center().x() - total / 2;
    const QRectF imageRect(x0, content.center().y() - is.height() / 2, is.width(), is.height());
    const QRectF titleRect(x0 + is.width(), content.center().y() - ts.height() / 2, ts.width(), ts.height());
    // Insets move the rectangles as on the phone: a positive left inset pushes
    // the left edge right, a negative right inset pushes the right edge right.
    auto shifted = [](const QRectF& r, const EdgeInsets& in) {
        // Only the centre of the inset box is used and the size is kept, so a left inset of 10
        // alone moves the rectangle by 5, and left 10 with right -10 by the full 10.
        const QRectF box = in.inset(r);
        return QRectF(box.center().x() - r.width() / 2, box.center().y() - r.height() / 2, r.width(), r.height());
    };
    image_->setFrame(shifted(imageRect, imageInsets_));
    image_->setHidden(img.isNull());
    title_->setFrame(shifted(titleRect, titleInsets_));
}

// Ignores the offered size and the title and image insets. The background is a minimum taken
// before the content insets are added: content of 70 by 20 over a 100 by 30 background, with 10
// left and right, gives 120 by 30.
QSizeF Button::sizeThatFits(const QSizeF&) const
{
    const QSizeF is = roomOf(currentImage().size());
    const QSizeF ts = title_->text().isEmpty() ? QSizeF(0, 0) : roomOf(title_->sizeThatFits(QSizeF()));
    QSizeF s(is.width() + ts.width(), std::max(is.height(), ts.height()));
    const QSizeF bg = roomOf(currentBackgroundImage().size());
    s = s.expandedTo(bg);
    return QSizeF(s.width() + contentInsets_.left + contentInsets_.right,
                  s.height() + contentInsets_.top + contentInsets_.bottom);
}

void Button::draw(QPainter& p, const QRectF& b) const
{
    const Image bg = currentBackgroundImage();
    if (!bg.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(b, bg.pixels());
    }
    // A button with only a title gets no shade; its highlight shows through the per-state values
    // alone.
    if (isHighlighted() && dimOnHighlight_ && (!bg.isNull() || !currentImage().isNull()))
        p.fillRect(b, QColor(0, 0, 0, 60));
}

}  // namespace kit::ui
