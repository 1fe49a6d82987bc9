#pragma once

#include "kit/core/AlertPresenter.h"

#include <map>

namespace kit::ui {

class AlertView;

// Shows AlertPresenter requests as AlertViews over the key window. With no
// key window nothing is shown and the handler is never called.
class WindowAlertPresenter final : public kit::core::AlertPresenter {
public:
    int present(const kit::core::AlertSpec& request, TapHandler onTap) override;
    void dismiss(int id) override;
    // Installs a fresh one as AlertPresenter::shared().
    static void install();
    static WindowAlertPresenter* installed();
    AlertView* alertView(int id) const;

private:
    int nextId_ = 1;
};

}  // namespace kit::ui
