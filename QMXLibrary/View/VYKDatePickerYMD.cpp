/*
 * Runs a platform date picker inside the shared sheet. setPickerWithDate makes sure a panel
 * exists, loads the bounds and the date into its wheel and shows it; submitDate reads the date
 * back from that wheel, as no copy of the choice is kept here. A subclass changes the kind of
 * wheel through initDatePicker, which makeWheel calls.
 */
#include "QMXLibrary/View/VYKDatePickerYMD.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/DatePicker.h"

using kit::ui::DatePicker;

namespace {

constexpr double kButtonWidth = 60;

QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(kit::core::RunLoop::main().clock().now() * 1000));
}

}  // namespace

VYKDatePickerYMD::VYKDatePickerYMD() : VYKPickerSheet(kButtonWidth) {}

VYKDatePickerYMD::~VYKDatePickerYMD() = default;

std::unique_ptr<DatePicker> VYKDatePickerYMD::initDatePicker()
{
    auto picker = std::make_unique<DatePicker>();
    picker->setMode(DatePicker::Mode::Date);
    return picker;
}

std::unique_ptr<kit::ui::View> VYKDatePickerYMD::makeWheel()
{
    return initDatePicker();
}

DatePicker* VYKDatePickerYMD::datePicker() const
{
    return static_cast<DatePicker*>(wheel());
}

bool VYKDatePickerYMD::setPickerWithDate(const std::optional<QDateTime>& date, const std::optional<QDateTime>& maxDate,
                                         const std::optional<QDateTime>& minDate)
{
    ensurePanel();
    DatePicker* picker = datePicker();
    // An invalid QDateTime stands for a missing bound. Both bounds are set on every call, so those
    // of an earlier call do not linger on a reused wheel.
    const QDateTime earliest = minDate && minDate->isValid() ? *minDate : QDateTime();
    QDateTime latest = maxDate && maxDate->isValid() ? *maxDate : QDateTime();
    if (earliest.isValid() && latest.isValid() && earliest > latest)
        latest = QDateTime();
    // Bounds go in before the date, which the wheels then keep inside them.
    picker->setMinimumDate(earliest);
    picker->setMaximumDate(latest);
    picker->setDate(date && date->isValid() ? *date : now(), true);
    return showSheet();
}

void VYKDatePickerYMD::submitDate()
{
    DatePicker* picker = datePicker();
    // No panel means no wheel to read, so the delegate hears nothing.
    if (!picker)
        return;
    const QDateTime chosen = picker->date();
    if (auto* d = delegate_.get())
        d->datePickerYMD(*this, chosen);
    dismissSheet();
}
