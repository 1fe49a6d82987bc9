/*
 * Draws a twelve-key pad and applies its keys to the current target field. Both a key press and a
 * text change offered by the field are worked out by KeyBoardEditing, written to the field and
 * then, if the edit asks for it, announced to the delegate. Target and delegate are held weakly,
 * so each use checks that they still exist.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/KeyBoardEditing.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"

using namespace kit::ui;

namespace {

QString keyTitle(int tag)
{
    if (tag == KeyBoardView::kPointKey)
        return QStringLiteral(".");
    if (tag == KeyBoardView::kDeleteKey)
        return QStringLiteral("删除");
    return QString::number(tag);
}

// Keys in reading order: 1 2 3 / 4 5 6 / 7 8 9 / . 0 delete.
constexpr int kOrder[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, KeyBoardView::kPointKey, 0, KeyBoardView::kDeleteKey};

}  // namespace

KeyBoardView::KeyBoardView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(QColor(210, 213, 219));
    // Indexed by tag, not by position. kOrder holds every tag from 0 to 11 once, so the loop fills
    // all the slots.
    keys_.resize(12, nullptr);
    for (int tag : kOrder) {
        auto button = std::make_unique<Button>();
        button->setTag(tag);
        button->setTitle(keyTitle(tag));
        button->setTitleColor(Qt::black);
        button->setTitleColor(Qt::white, ControlState::Highlighted);
        button->setBackgroundColor(Qt::white);
        button->titleLabel()->setFont(systemFont(tag == kDeleteKey ? 16 : 22));
        button->layer().setCornerRadius(4);
        Button* placed = add(std::move(button));
        keys_[static_cast<std::size_t>(tag)] = placed;
        targets_.push_back(placed->addTarget(ControlEvent::TouchUpInside, [this, tag](Control&) { doButton(tag); }));
    }
    // Places the keys at once; it must follow the loop, since it dereferences all twelve.
    layoutSubviews();
}

KeyBoardView::~KeyBoardView() = default;

void KeyBoardView::layoutSubviews()
{
    // Three columns leave four gaps and four rows leave five. In a 320 by 216 frame a key is about
    // 98.7 by 46.5; key 0, at position 10, falls in column 1, row 3, at about (110.7, 163.5).
    const double gap = 6;
    const double w = (bounds().width() - gap * 4) / 3;
    const double h = (bounds().height() - gap * 5) / 4;
    for (int i = 0; i < 12; ++i) {
        const int column = i % 3;
        const int row = i / 3;
        keys_[static_cast<std::size_t>(kOrder[i])]->setFrame(
            QRectF(gap + column * (w + gap), gap + row * (h + gap), w, h));
    }
}

TextField* KeyBoardView::tfTarget() const
{
    // The cast holds because setTfTarget(), which accepts only a TextField, is the one place that
    // sets target_.
    return static_cast<TextField*>(target_.get());
}

void KeyBoardView::setTfTarget(TextField* field)
{
    target_ = field ? field->weak() : kit::core::WeakPtr<View>();
}

Button* KeyBoardView::key(int tag) const
{
    return tag >= 0 && tag < 12 ? keys_[static_cast<std::size_t>(tag)] : nullptr;
}

void KeyBoardView::notify()
{
    if (auto* d = delegate_.get())
        d->keyBoardDidChanged();
}

void KeyBoardView::doButton(int key)
{
    TextField* field = tfTarget();
    if (!field)
        return;
    // The field's tag decides which editing rules apply to the key.
    const auto edit = KeyBoardEditing::doButton(field->text(), key, KeyBoardEditing::kindForTag(static_cast<int>(field->tag())));
    // Written before notify(), because a delegate may read the field's text in its callback, as
    // ForeignExchangeView does.
    field->setText(edit.text);
    if (edit.notify)
        notify();
}

bool KeyBoardView::textFieldShouldChangeCharacters(TextField& field, TextRange range, const QString& replacement)
{
    const auto edit = KeyBoardEditing::shouldChangeCharacters(field.text(), range.location, range.length, replacement);
    // A refused change shows its alert and leaves the field's text alone.
    if (!edit.alertMessage.isEmpty()) {
        KeyBoardEditing::showAlert(edit);
        return false;
    }
    field.setText(edit.text);
    if (edit.notify)
        notify();
    // False even on success: the edited text is already in the field, and true would let the field
    // insert the replacement again.
    return false;
}
