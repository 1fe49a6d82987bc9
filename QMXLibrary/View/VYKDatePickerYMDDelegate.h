#pragma once

#include "kit/core/WeakPtr.h"

#include <QDateTime>

class VYKDatePickerYMD;

// Hears the date a calendar or time picker confirmed. Not owned by the
// picker: a receiver that dies is skipped.
class VYKDatePickerYMDDelegate {
public:
    virtual ~VYKDatePickerYMDDelegate() = default;
    virtual void datePickerYMD(VYKDatePickerYMD& picker, const QDateTime& dateResult) = 0;
    kit::core::WeakPtr<VYKDatePickerYMDDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<VYKDatePickerYMDDelegate> weakFactory_{this};
};
