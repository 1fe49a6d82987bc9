/*
 * Turns touches on the pad's keys into edits of the enciphered entry and redraws the field as
 * stars from the entry's count. The field is its own delegate, which lets it refuse edits offered
 * by other ways. The length callback runs last, when text and caret already match the entry.
 */
#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"

#include <algorithm>

QWVPasswordTextField::QWVPasswordTextField(const QRectF& frame) : TextField(frame)
{
    setDelegate(this);
}

QWVPasswordTextField::~QWVPasswordTextField() = default;

void QWVPasswordTextField::setActionForTextLengthChanged(std::function<void(QWVPasswordTextField&)> action)
{
    lengthChanged_ = std::move(action);
}

bool QWVPasswordTextField::textFieldShouldChangeCharacters(kit::ui::TextField&, kit::ui::TextRange, const QString&)
{
    return false;
}

void QWVPasswordTextField::afterEdit(QWVPinEntry::Edit edit, int caret)
{
    if (edit != QWVPinEntry::Edit::Changed)
        return;
    setText(QString(qsizetype(entry_.count()), QLatin1Char('*')));
    setCaretLocation(std::clamp(caret, 0, int(entry_.count())));
    if (lengthChanged_)
        lengthChanged_(*this);
}

void QWVPasswordTextField::keyTouched(char c)
{
    const int caret = std::max(caretLocation(), 0);
    // The entry is edited before afterEdit reads its count: a touch at caret 2 of four characters
    // draws five stars with the caret at 3.
    afterEdit(entry_.insert(c, std::size_t(caret)), caret + 1);
}

void QWVPasswordTextField::backspaceTouched()
{
    const int caret = std::max(caretLocation(), 0);
    afterEdit(entry_.removeBefore(std::size_t(caret)), caret - 1);
}

void QWVPasswordTextField::clearTouched()
{
    afterEdit(entry_.clear(), 0);
}
