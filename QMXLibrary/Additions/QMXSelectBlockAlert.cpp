/*
 * Hands the alert to the shared presenter and passes its answer on to the callback, with
 * presenterId_ marking the time in between.
 */
#include "QMXLibrary/Additions/QMXSelectBlockAlert.h"

QMXSelectBlockAlert::QMXSelectBlockAlert(kit::core::AlertSpec alert) : spec_(std::move(alert)) {}

QMXSelectBlockAlert::~QMXSelectBlockAlert() = default;

void QMXSelectBlockAlert::show()
{
    // shared_from_this() needs an object already owned by a shared_ptr.
    presenterId_ = kit::core::AlertPresenter::shared().present(spec_, [self = shared_from_this()](int index) {
        // Cleared first, so the callback sees the alert as no longer shown and may show it again.
        self->presenterId_ = 0;
        self->clickedButtonAtIndex(index);
    });
}

void QMXSelectBlockAlert::dismiss()
{
    if (presenterId_ == 0)
        return;
    const int id = presenterId_;
    presenterId_ = 0;
    kit::core::AlertPresenter::shared().dismiss(id);
}

void QMXSelectBlockAlert::clickedButtonAtIndex(int buttonIndex)
{
    if (selectBlock_)
        selectBlock_(buttonIndex);
}
