#pragma once

#include "QMXLibrary/View/VYKDatePickerYMD.h"

// A time of day in 10-minute steps: the calendar picker with time wheels.
class VYKDatePickerHM : public VYKDatePickerYMD {
public:
    static constexpr int kMinuteInterval = 10;

protected:
    std::unique_ptr<kit::ui::DatePicker> initDatePicker() override;
};
