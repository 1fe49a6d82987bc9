#pragma once

#include "ZozurEvoLib/SafeKeyBaord/QWVPinEntry.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextFieldDelegate.h"

#include <cstdint>
#include <functional>

// The PIN field: it shows one "*" per typed character and keeps the typed
// characters enciphered in its entry. Characters arrive only from the PIN
// pad's keys (keyTouched, backspace, clear); text from a physical keyboard or
// the edit menu is refused.
class QWVPasswordTextField final : public kit::ui::TextField, private kit::ui::TextFieldDelegate {
public:
    explicit QWVPasswordTextField(const QRectF& frame = QRectF());
    ~QWVPasswordTextField() override;

    std::int64_t maxTextLength() const { return entry_.maxTextLength(); }
    void setMaxTextLength(std::int64_t n) { entry_.setMaxTextLength(n); }

    // Called with the field after every change of the typed text.
    void setActionForTextLengthChanged(std::function<void(QWVPasswordTextField&)> action);

    // The pad's key actions.
    void keyTouched(char c);
    void backspaceTouched();
    void clearTouched();

    // The typed text in plain, into a buffer that is wiped when it goes.
    bool plainText(QWVPinEntry::PlainText& out) const { return entry_.plainText(out); }
    std::size_t length() const { return entry_.count(); }

    int caretLocation() const { return selectedRange().location; }
    void setCaretLocation(int offset) { setSelectedRange({offset, 0}); }

private:
    bool textFieldShouldChangeCharacters(kit::ui::TextField&, kit::ui::TextRange, const QString&) override;
    void afterEdit(QWVPinEntry::Edit edit, int caret);

    QWVPinEntry entry_;
    std::function<void(QWVPasswordTextField&)> lengthChanged_;
};
