/*
 * Gives a new recording presenter to the shared slot and keeps a raw pointer to it, which is valid
 * only while that presenter stays installed.
 */
#include "kit/test/RecordingAlertScope.h"

#include <memory>

namespace kit::test {

RecordingAlertScope::RecordingAlertScope()
{
    auto presenter = std::make_unique<RecordingAlertPresenter>();
    presenter_ = presenter.get();
    kit::core::AlertPresenter::setShared(std::move(presenter));
}

RecordingAlertScope::~RecordingAlertScope()
{
    kit::core::AlertPresenter::setShared(nullptr);
}

}  // namespace kit::test
