#pragma once

#include "kit/core/WeakPtr.h"

// Told by the calculators' keypad after every key that changed its field.
class KeyBoardViewDelegate {
public:
    virtual ~KeyBoardViewDelegate() = default;
    virtual void keyBoardDidChanged() = 0;
    // The keypad holds its delegate through this.
    kit::core::WeakPtr<KeyBoardViewDelegate> keyBoardDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<KeyBoardViewDelegate> weakFactory_{this};
};
