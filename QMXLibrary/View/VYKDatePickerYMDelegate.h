#pragma once

#include "kit/core/WeakPtr.h"

#include <QDateTime>

#include <optional>

class VYKDatePickerYM;

// Hears the year (or year and month) a year-month picker confirmed: the
// date parsed from the chosen text, none when it does not parse. Not owned
// by the picker: a receiver that dies is skipped.
class VYKDatePickerYMDelegate {
public:
    virtual ~VYKDatePickerYMDelegate() = default;
    virtual void datePickerYM(VYKDatePickerYM& picker, const std::optional<QDateTime>& dateResult) = 0;
    kit::core::WeakPtr<VYKDatePickerYMDelegate> delegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<VYKDatePickerYMDelegate> weakFactory_{this};
};
