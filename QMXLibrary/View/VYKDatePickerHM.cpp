#include "QMXLibrary/View/VYKDatePickerHM.h"

#include "kit/ui/DatePicker.h"

// Replaces the inherited date wheels with time wheels in kMinuteInterval steps; showing and
// confirming stay in the base class.
std::unique_ptr<kit::ui::DatePicker> VYKDatePickerHM::initDatePicker()
{
    auto picker = std::make_unique<kit::ui::DatePicker>();
    picker->setMode(kit::ui::DatePicker::Mode::Time);
    picker->setMinuteInterval(kMinuteInterval);
    return picker;
}
