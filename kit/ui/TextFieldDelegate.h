#pragma once

#include "kit/core/WeakPtr.h"

#include <QString>

namespace kit::ui {

class TextField;

// A stretch of a field's text, in UTF-16 units.
struct TextRange {
    int location = 0;
    int length = 0;
};

// Not owned by the field; a delegate that dies is skipped. Every operation
// is optional: the defaults allow everything and do nothing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    // May refuse a user edit, and may rewrite the text itself meanwhile.
    virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, const QString& /*replacement*/) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}

    // The field holds its delegate through this.
    core::WeakPtr<TextFieldDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    core::WeakPtrFactory<TextFieldDelegate> weakFactory_{this};
};

}  // namespace kit::ui
