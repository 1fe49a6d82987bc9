#pragma once

#include "kit/core/WeakPtr.h"

#include <QDateTime>

// Receives the day chosen on the deposit calculators' calendar.
class CalendarViewDelegate {
public:
    virtual ~CalendarViewDelegate() = default;
    virtual void getSelectDate(const QDateTime& date) = 0;
    // The calendar holds its delegate through this.
    kit::core::WeakPtr<CalendarViewDelegate> calendarDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<CalendarViewDelegate> weakFactory_{this};
};
