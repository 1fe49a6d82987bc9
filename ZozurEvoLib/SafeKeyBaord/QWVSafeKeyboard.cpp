/*
 * Lays out the PIN pad and routes its key touches to the bound field. The constructor builds only
 * the title bar and an empty pad area; rebuildPads must run before there are keys. It builds three
 * pads that lie over one another, with showPad hiding two of them. Each key's handler acts by the
 * kind given to addKey: characters and deletions go to the field, while the other kinds change the
 * case or the pad. Field and keyboard are held weakly by the handlers, so a touch after either is
 * gone does nothing.
 */
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"

#include "ZozurEvoLib/SafeKeyBaord/QWVPadCharacters.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"
#include "kit/core/Device.h"
#include "kit/core/Settings.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/Types.h"

#include <optional>

using namespace kit::ui;

namespace {

const QColor kKeyNormal(0, 0, 0, 51);
const QColor kKeyHighlighted(255, 255, 255, 102);
const QColor kTintNormal(255, 255, 255);
const QColor kTintHighlighted(0, 0, 102);
// U+FE0E asks for the text form of the glyph instead of the emoji form.
const QString kDelete = QString::fromUtf8("\u2716\uFE0E");
const QString kHide = QString::fromUtf8("\u2B07\uFE0E");
const QString kShift = QString::fromUtf8("\u21EA");
constexpr int kGap = 4;  // 4.5 truncated

// Gives null both when the field has been destroyed and when the view is of another type, so
// callers need one test.
QWVPasswordTextField* fieldOf(const kit::core::WeakPtr<View>& weak)
{
    return dynamic_cast<QWVPasswordTextField*>(weak.get());
}

}  // namespace

QWVSafeKeyboard::QWVSafeKeyboard(QWVPasswordTextField& field)
    : View(QRectF(0, 0, kit::core::Device::profile().screenWidth, kKeyboardHeight)), field_(field.weak())
{
    const double w = frame().width();
    setBackgroundColor(QColor(0, 0, 0, 128));

    auto bar = std::make_unique<View>(QRectF(0, 0, w, kBarHeight));
    bar->layer().setBorderWidth(1);
    bar->layer().setBorderColor(Qt::lightGray);
    auto hide = std::make_unique<Button>(QRectF(w - kBarHeight + 2, 2, kBarHeight - 4, kBarHeight - 4));
    hide->setTitle(kHide);
    hide->setTitleColor(kTintNormal);
    // This must stay the first subscription stored: rebuildPads keeps index 0 and drops the rest.
    targets_.push_back(hide->addTarget(ControlEvent::TouchUpInside, [weak = field_](Control&) {
        if (auto* f = fieldOf(weak))
            f->resignFirstResponder();
    }));
    // The label ends where the hide key starts: at width 320 it runs from 10 to 287 and the key
    // from 287 to 318.
    auto title = std::make_unique<Label>(QRectF(10, 2, w - 10 - (kBarHeight - 4) - 2, kBarHeight - 4));
    title->setTextColor(kTintNormal);
    title->setBackgroundColor(Qt::transparent);
    // No product's name on the pad unless the build gives one.
    title->setText(kit::core::Settings::shared().string(QStringLiteral("zozur.keyboard.barTitle")));
    titleLabel_ = bar->add(std::move(title));
    bar->add(std::move(hide));
    add(std::move(bar));

    auto pad = std::make_unique<View>(QRectF(0, kBarHeight, w, kKeyboardHeight - kBarHeight));
    pad->layer().setBorderWidth(1);
    pad->layer().setBorderColor(Qt::lightGray);
    padView_ = add(std::move(pad));
}

QWVSafeKeyboard::~QWVSafeKeyboard() = default;

QRectF QWVSafeKeyboard::frameFromGrid(const GridConfig& g, const GridRect& r, const QSizeF& size)
{
    // A span that is empty or larger than the grid, or a negative position, gives an empty
    // rectangle.
    if (r.rowSpan < 1 || r.columnSpan < 1 || r.row < 0 || r.column < 0 || r.rowSpan > g.rowCount
        || r.columnSpan > g.columnCount)
        return {};
    // Half a gap is taken off each side of the key, so neighbours stand a whole gap apart. On a
    // 360 by 185 pad with 6 columns, 4 rows and gaps of 4, a cell is 60 by 46.25; the key at row
    // 1, column 2, two columns wide, gets x 122, y 48.25, width 116 and height 42.25.
    const int halfH = g.hSpace / 2;
    const int halfV = g.vSpace / 2;
    const double cellW = size.width() / g.columnCount;
    const double cellH = size.height() / g.rowCount;
    return QRectF(halfH + r.column * cellW, halfV + r.row * cellH, r.columnSpan * cellW - 2 * halfH,
                  r.rowSpan * cellH - 2 * halfV);
}

Button* QWVSafeKeyboard::addKey(View& pad, const GridConfig& grid, const GridRect& rect, const QString& title,
                                KeyKind kind)
{
    auto key = std::make_unique<Button>(frameFromGrid(grid, rect, pad.frame().size()));
    // onShiftInOut finds the letter and shift keys again by this tag.
    key->setTag(kind);
    key->setTitle(title);
    key->setTitleColor(kTintNormal);
    key->setTitleColor(kTintHighlighted, ControlState::Highlighted);
    key->setBackgroundColor(kKeyNormal);
    key->setBackgroundImage(Image::filled(key->frame().size(), kKeyHighlighted), ControlState::Highlighted);
    key->layer().setBorderWidth(1);
    key->layer().setBorderColor(Qt::lightGray);
    key->layer().setCornerRadius(grid.hSpace);
    Button* raw = pad.add(std::move(key));
    auto weak = weakFactory_.getWeakPtr();
    // The raw key pointer is usable here because the handler runs only for an event of that key.
    // The keyboard itself is reached through the weak pointer.
    targets_.push_back(raw->addTarget(ControlEvent::TouchUpInside, [weak, raw, kind](Control&) {
        QWVSafeKeyboard* self = weak.get();
        if (!self)
            return;
        QWVPasswordTextField* f = fieldOf(self->field_);
        switch (kind) {
        case Letter:
        case Digit:
        case Symbol: self->onKeyTouched(*raw); break;
        case Delete:
            if (f)
                f->backspaceTouched();
            break;
        case Shift: self->onShiftInOut(); break;
        case ToNumbers: self->switchTo(Pad::Numbers); break;
        case ToLetters: self->switchTo(Pad::Letters); break;
        case ToSymbols: self->switchTo(Pad::Symbols); break;
        }
    }));
    // A short touch on the delete key removes one character through the handler above; holding it
    // clears the whole entry.
    if (kind == Delete) {
        auto press = std::make_unique<LongPressGestureRecognizer>([weak](GestureRecognizer& g) {
            // Reported at its start and at later changes; a cleared entry finds nothing more.
            if (g.state() != GestureRecognizer::State::Began && g.state() != GestureRecognizer::State::Changed)
                return;
            if (QWVSafeKeyboard* self = weak.get())
                if (QWVPasswordTextField* f = fieldOf(self->field_))
                    f->clearTouched();
        });
        press->setMinimumPressDuration(kLongPressDuration);
        raw->addGestureRecognizer(std::move(press));
    }
    return raw;
}

std::unique_ptr<View> QWVSafeKeyboard::buildPad(Pad which, const QString& chars)
{
    auto pad = std::make_unique<View>(QRectF(QPointF(0, 0), padView_->frame().size()));
    View& p = *pad;
    switch (which) {
    case Pad::Numbers: {
        const GridConfig g{4, 6, kGap, kGap};
        // Three digits a row, each two columns wide: i = 7 lands at row 2, column 2. The tenth
        // digit goes between the pad keys and delete in the last row.
        for (int i = 0; i < 9; ++i)
            addKey(p, g, {i / 3, (i % 3) * 2, 1, 2}, chars.mid(i, 1), Digit);
        addKey(p, g, {3, 0, 1, 1}, QStringLiteral("符"), ToSymbols);
        addKey(p, g, {3, 1, 1, 1}, QStringLiteral("ABC"), ToLetters);
        addKey(p, g, {3, 2, 1, 2}, chars.mid(9, 1), Digit);
        addKey(p, g, {3, 4, 1, 2}, kDelete, Delete);
        break;
    }
    case Pad::Letters: {
        const GridConfig g{4, 20, kGap, kGap};
        for (int i = 0; i < 10; ++i)
            addKey(p, g, {0, i * 2, 1, 2}, chars.mid(i, 1), Letter);
        // The 26 letters are split 10, 9 and 7. Keys are two columns wide, so starting this row at
        // column 1 shifts it by half a key.
        for (int i = 0; i < 9; ++i)
            addKey(p, g, {1, 1 + i * 2, 1, 2}, chars.mid(10 + i, 1), Letter);
        // Seven letters fill columns 3 to 16, between shift on columns 0 to 2 and delete on 17 to
        // 19.
        for (int i = 0; i < 7; ++i)
            addKey(p, g, {2, 3 + i * 2, 1, 2}, chars.mid(19 + i, 1), Letter);
        addKey(p, g, {2, 0, 1, 3}, kShift, Shift);
        addKey(p, g, {2, 17, 1, 3}, kDelete, Delete);
        addKey(p, g, {3, 0, 1, 10}, QStringLiteral("123"), ToNumbers);
        addKey(p, g, {3, 10, 1, 10}, QStringLiteral("符"), ToSymbols);
        break;
    }
    case Pad::Symbols: {
        const GridConfig g{4, 10, kGap, kGap};
        // Thirty symbols fill the first three rows; the last two take columns 0 and 1 of row 3, so
        // the keys below start at column 2. The count must match symbolPadCharacters.
        for (int i = 0; i < 32; ++i)
            addKey(p, g, {i / 10, i % 10, 1, 1}, chars.mid(i, 1), Symbol);
        addKey(p, g, {3, 2, 1, 3}, QStringLiteral("123"), ToNumbers);
        addKey(p, g, {3, 5, 1, 3}, QStringLiteral("ABC"), ToLetters);
        addKey(p, g, {3, 8, 1, 2}, kDelete, Delete);
        break;
    }
    }
    return pad;
}

bool QWVSafeKeyboard::rebuildPads()
{
    const QString sets[3] = {QWVPadCharacters::numPadCharacters(), QWVPadCharacters::alphabetPadCharacters(),
                             QWVPadCharacters::symbolPadCharacters()};
    std::optional<QString> shuffled[3];
    // The three shuffles are drawn before anything is changed, so a failure leaves the existing
    // pads and their handlers as they were.
    for (int i = 0; i < 3; ++i) {
        shuffled[i] = QWVPadCharacters::randomStringWithString(sets[i]);
        if (!shuffled[i])
            return false;
    }
    targets_.resize(1);  // the hide key's
    upper_ = false;
    // The order of the sets, the Pad values and the slots of pads_ must agree, since one index
    // serves the three.
    for (int i = 0; i < 3; ++i)
        replacePad(Pad(i), *shuffled[i]);
    showPad(Pad::Numbers);
    return true;
}

void QWVSafeKeyboard::replacePad(Pad which, const QString& chars)
{
    // A reference to the slot, so the assignment below replaces the stored pointer to the pad just
    // destroyed.
    View*& slot = pads_[int(which)];
    if (slot)
        slot->removeFromSuperview();  // destroys the old pad
    slot = padView_->addSubview(buildPad(which, chars));
}

void QWVSafeKeyboard::showPad(Pad which)
{
    current_ = which;
    for (int i = 0; i < 3; ++i)
        if (pads_[i])
            pads_[i]->setHidden(i != int(which));
}

void QWVSafeKeyboard::switchTo(Pad which)
{
    // Every change of pad shuffles the arriving pad anew.
    const QString sets[3] = {QWVPadCharacters::numPadCharacters(), QWVPadCharacters::alphabetPadCharacters(),
                             QWVPadCharacters::symbolPadCharacters()};
    const std::optional<QString> chars = QWVPadCharacters::randomStringWithString(sets[int(which)]);
    if (!chars)
        return;
    // A pad has no key that leads to itself, so the pad destroyed here is never the one whose key
    // handler is still running.
    replacePad(which, *chars);
    // buildPad puts the letters in lower case, so the flag has to return to match them.
    if (which == Pad::Letters)
        upper_ = false;
    showPad(which);
}

void QWVSafeKeyboard::onShiftInOut()
{
    upper_ = !upper_;
    View* letters = pads_[int(Pad::Letters)];
    if (!letters)
        return;
    // The titles themselves change case, and onKeyTouched types whatever the title says at that
    // moment.
    for (View* v : letters->subviews()) {
        auto* key = dynamic_cast<Button*>(v);
        if (!key)
            continue;
        if (key->tag() == Letter)
            key->setTitle(upper_ ? key->currentTitle().toUpper() : key->currentTitle().toLower());
        else if (key->tag() == Shift)
            key->setBackgroundColor(upper_ ? kKeyHighlighted : kKeyNormal);
    }
}

void QWVSafeKeyboard::onKeyTouched(Button& key)
{
    QWVPasswordTextField* f = fieldOf(field_);
    const QByteArray title = key.titleForState(ControlState::Normal).toUtf8();
    // The pads' characters are ASCII, so the first UTF-8 byte is the whole character.
    if (f && !title.isEmpty())
        f->keyTouched(title.at(0));
}

Button* QWVSafeKeyboard::keyTitled(const QString& title) const
{
    View* pad = pads_[int(current_)];
    if (!pad)
        return nullptr;
    // The comparison respects case: after shift, "Q" is found and "q" is not.
    for (View* v : pad->subviews())
        if (auto* b = dynamic_cast<Button*>(v); b && b->titleForState(ControlState::Normal) == title)
            return b;
    return nullptr;
}
