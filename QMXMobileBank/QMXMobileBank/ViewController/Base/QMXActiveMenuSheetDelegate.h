#pragma once

#include "kit/core/WeakPtr.h"

// Hears the action-menu sheet's taps. Not owned by the sheet: a receiver
// that dies is skipped.
class QMXActiveMenuSheetDelegate {
public:
    virtual ~QMXActiveMenuSheetDelegate() = default;
    // An entry was tapped; its script is the sheet's selectedFuncName().
    virtual void menuFuncBtnPressed() = 0;
    virtual void menuCancelBtnPressed() = 0;
    kit::core::WeakPtr<QMXActiveMenuSheetDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXActiveMenuSheetDelegate> weakFactory_{this};
};
