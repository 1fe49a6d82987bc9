/*
 * Holds one line of text with its selection and runs the editing session around it. Gaining and
 * losing first responder status asks the delegate, updates the window and editing_, and then tells
 * the delegate, the keyboard observers and the control's targets, in that order. Typed changes
 * pass through edit(), which checks the range and asks the delegate before touching the text.
 * Callbacks may destroy the field, so the session methods hold a weak pointer to it and test that
 * before using members again.
 */
#include "kit/ui/TextField.h"

#include "kit/ui/KeyboardNotice.h"
#include "kit/ui/Window.h"

#include <QPainter>

#include <algorithm>

namespace kit::ui {

TextField::TextField(const QRectF& frame) : Control(frame), font_(systemFont(17)) {}

TextField::~TextField() = default;

void TextField::setText(const QString& t)
{
    if (text_ == t)
        return;
    text_ = t;
    // The old selection might lie beyond the new text, so it collapses to a caret at the end.
    selection_ = TextRange{static_cast<int>(text_.size()), 0};
    setNeedsDisplay();
}

void TextField::setPlaceholder(const QString& p)
{
    if (placeholder_ == p)
        return;
    placeholder_ = p;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool s)
{
    if (secure_ == s)
        return;
    secure_ = s;
    setNeedsDisplay();
}

void TextField::setFont(const QFont& f)
{
    if (font_ == f)
        return;
    font_ = f;
    setNeedsDisplay();
}

void TextField::setTextColor(const QColor& c)
{
    if (color_ == c)
        return;
    color_ = c;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment a)
{
    if (alignment_ == a)
        return;
    alignment_ = a;
    setNeedsDisplay();
}

void TextField::setDrawsText(bool d)
{
    if (drawsText_ == d)
        return;
    drawsText_ = d;
    setNeedsDisplay();
}

void TextField::setSelectedRange(TextRange r)
{
    const int n = static_cast<int>(text_.size());
    r.location = std::clamp(r.location, 0, n);
    // The length limit depends on the clamped location, so location goes first. In a five-unit
    // text, location 3 with length 10 becomes location 3 with length 2.
    r.length = std::clamp(r.length, 0, n - r.location);
    selection_ = r;
}

QString TextField::displayText() const
{
    // One bullet per UTF-16 unit keeps the drawn string as long as text_, so selection offsets fit
    // both.
    return secure_ ? QString(text_.size(), QChar(0x2022)) : text_;
}

void TextField::setPlaceholderColor(const QColor& c)
{
    placeholderColor_ = c;
    setNeedsDisplay();
}

bool TextField::becomeFirstResponder()
{
    if (editing_)
        return true;
    if (!isEnabled() || (delegate() && !delegate()->textFieldShouldBeginEditing(*this)))
        return false;
    Window* w = window();
    if (w) {
        // The current responder must let go first; if it refuses, this field returns false with
        // its own text and editing state unchanged.
        if (View* other = w->firstResponder(); other && other != this)
            if (!other->resignFirstResponder())
                return false;
        w->setFirstResponder(this);
    }
    // Set before the callbacks, so a nested call to becomeFirstResponder() returns true at once
    // and does not announce the start twice.
    editing_ = true;
    if (clearsOnBegin_)
        text_.clear();
    selection_ = TextRange{static_cast<int>(text_.size()), 0};
    auto self = weak();
    if (TextFieldDelegate* d = delegate())
        d->textFieldDidBeginEditing(*this);
    KeyboardNotice::postWillShow();
    if (self)
        sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    if (self)
        setNeedsDisplay();  // a callback may have removed the field
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!editing_)
        return true;
    // forcing_ skips this question, so the delegate cannot keep the field in editing, though it is
    // still told of the end below.
    if (!forcing_ && delegate() && !delegate()->textFieldShouldEndEditing(*this))
        return false;
    editing_ = false;
    // Clears the window's responder only if it is still this field, so another view that has taken
    // over is not dropped.
    if (Window* w = window(); w && w->firstResponder() == this)
        w->setFirstResponder(nullptr);
    auto self = weak();
    if (TextFieldDelegate* d = delegate())
        d->textFieldDidEndEditing(*this);
    KeyboardNotice::postWillHide();
    if (self)
        sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    if (self)
        setNeedsDisplay();
    return true;
}

void TextField::forceResignFirstResponder()
{
    forcing_ = true;
    resignFirstResponder();
    forcing_ = false;
}

bool TextField::edit(TextRange range, const QString& replacement)
{
    const int n = static_cast<int>(text_.size());
    // Comparing the length with n - range.location avoids adding location and length, a sum that
    // could overflow for huge values.
    if (range.location < 0 || range.length < 0 || range.location > n || range.length > n - range.location)
        return false;  // a range outside the text is refused, never clamped into a different edit
    auto self = weak();
    if (delegate() && !delegate()->textFieldShouldChangeCharacters(*this, range, replacement)) {
        // The filter may have rewritten the text itself.
        if (self)
            setNeedsDisplay();
        return false;
    }
    if (!self)
        return false;
    text_.replace(range.location, range.length, replacement);
    // The caret lands just after the inserted text: replacing two units at location 3 with four
    // units puts it at 7. An empty replacement leaves it at range.location.
    selection_ = TextRange{range.location + static_cast<int>(replacement.size()), 0};
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    return true;
}

// Removes the selection if there is one, otherwise the single unit before the caret. At the start
// of the text there is nothing to remove, so the delegate is not asked.
bool TextField::deleteBackward()
{
    TextRange r = selection_;
    if (r.length == 0) {
        if (r.location == 0)
            return false;
        r = TextRange{r.location - 1, 1};
    }
    return edit(r, QString());
}

bool TextField::pressReturn()
{
    if (delegate() && !delegate()->textFieldShouldReturn(*this))
        return false;
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    return true;
}

void TextField::touchesEnded(const Touches& t)
{
    // Read before the base class handles the touch, since that call may change the tracking state
    // or destroy the field.
    const bool wasTracking = isTracking();
    auto self = weak();
    Control::touchesEnded(t);
    if (!self)
        return;  // a target removed the field
    if (wasTracking && !t.empty() && bounds().contains(t.front()->locationIn(this)))
        becomeFirstResponder();
}

void TextField::draw(QPainter& p, const QRectF& b) const
{
    if (!drawsText_)
        return;
    // Emptiness is judged on the real text, and it picks both the colour and the string, so a
    // placeholder is drawn readable even in secure mode.
    const bool empty = text_.isEmpty();
    if (empty && placeholder_.isEmpty())
        return;
    p.setFont(font_);
    p.setPen(empty ? placeholderColor_ : color_);
    int flags = Qt::AlignVCenter;
    flags |= alignment_ == TextAlignment::Center ? Qt::AlignHCenter
           : alignment_ == TextAlignment::Right  ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    p.drawText(b, flags, empty ? placeholder_ : displayText());
}

}  // namespace kit::ui
