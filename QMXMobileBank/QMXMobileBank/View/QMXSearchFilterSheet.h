#pragma once

#include "kit/core/WeakPtr.h"

#include <QPointF>

#include <initializer_list>
#include <memory>

namespace kit::ui {
class View;
}
class QMXPickerSelectedView;

// The one picker sheet of a search screen's filters: made on first use,
// moved into the application's root view (above every screen and bar) and
// taken out of it with its screen.
class QMXSearchFilterSheet {
public:
    QMXSearchFilterSheet();
    ~QMXSearchFilterSheet();
    QMXSearchFilterSheet(const QMXSearchFilterSheet&) = delete;
    QMXSearchFilterSheet& operator=(const QMXSearchFilterSheet&) = delete;

    // The sheet, nullptr before its first use.
    QMXPickerSelectedView* sheet() const;
    // The sheet, made when there is none and put into the root view when
    // there is one.
    QMXPickerSelectedView* ensure();
    // The outside-touch rule: a touch (in `from`'s coordinates) outside the
    // shown sheet and outside each of the header's filter buttons closes it.
    void closeOnOutsideTouch(const kit::ui::View& from, const QPointF& point, const kit::ui::View& header,
                             std::initializer_list<const kit::ui::View*> buttons);

private:
    std::unique_ptr<QMXPickerSelectedView> parked_;
    kit::core::WeakPtr<QMXPickerSelectedView> placed_;
};
