#pragma once

#include "QMXLibrary/View/VYKDatePickerYMDDelegate.h"
#include "QMXLibrary/View/VYKPickerSheet.h"

#include <QDateTime>

#include <optional>

namespace kit::ui {
class DatePicker;
}

// A calendar date on the platform's date wheels, in a bottom sheet.
class VYKDatePickerYMD : public VYKPickerSheet {
public:
    VYKDatePickerYMD();
    ~VYKDatePickerYMD() override;

    // Sets the bounds that are given, puts the date on the wheels and shows
    // the sheet. No date means today; a date outside the bounds is moved
    // inside them; an earliest date after the latest drops the latest.
    // False when there is no key window to show in.
    bool setPickerWithDate(const std::optional<QDateTime>& date, const std::optional<QDateTime>& maxDate,
                           const std::optional<QDateTime>& minDate);
    void submitDate() override;
    // Accepted and ignored.
    void setPickerTitle(const QString&) {}

    kit::ui::DatePicker* datePicker() const;
    VYKDatePickerYMDDelegate* datePickerYMDDelegate() const { return delegate_.get(); }
    void setDatePickerYMDDelegate(VYKDatePickerYMDDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }

protected:
    // The wheel; the time picker replaces it.
    virtual std::unique_ptr<kit::ui::DatePicker> initDatePicker();
    std::unique_ptr<kit::ui::View> makeWheel() override;

private:
    kit::core::WeakPtr<VYKDatePickerYMDDelegate> delegate_;
};
