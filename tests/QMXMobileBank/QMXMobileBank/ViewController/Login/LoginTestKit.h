#pragma once

#include "kit/test/RecordingAlertPresenter.h"

#include <vector>

// What the login tests share.
namespace logintest {

// The alerts with a title: the key library's progress notes have none.
inline std::vector<kit::core::AlertSpec> titledAlerts(const kit::test::RecordingAlertPresenter& alerts)
{
    std::vector<kit::core::AlertSpec> out;
    for (const auto& a : alerts.shown())
        if (!a.alert.title.isEmpty())
            out.push_back(a.alert);
    return out;
}

}  // namespace logintest
