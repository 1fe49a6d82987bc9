#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class View;
}
class QMXActionSheet;

// What the date pickers share: a 260-point panel with a toolbar of "取消"
// and "确定" above the picker's wheel, carried by a bottom sheet. The picker
// owns the sheet until it is shown; the window owns it while shown, and a
// dismissed sheet is gone, so the next showing builds a fresh panel.
class VYKPickerSheet {
public:
    static constexpr double kPanelHeight = 260;
    static constexpr double kToolbarHeight = 44;

    virtual ~VYKPickerSheet();
    VYKPickerSheet(const VYKPickerSheet&) = delete;
    VYKPickerSheet& operator=(const VYKPickerSheet&) = delete;

    // "确定": reports the choice, then dismisses.
    virtual void submitDate() = 0;
    // "取消": dismisses; nobody hears anything.
    void dismissPicker();

    // The sheet and its panel's parts; nullptr while there is no panel.
    QMXActionSheet* bottomActionSheet() const;
    kit::ui::View* toolBar() const;
    kit::ui::Button* cancelButton() const;
    kit::ui::Button* confirmButton() const;

protected:
    explicit VYKPickerSheet(double buttonWidth);
    virtual std::unique_ptr<kit::ui::View> makeWheel() = 0;
    // Builds the panel when there is none (virtual calls are safe here).
    void ensurePanel();
    kit::ui::View* wheel() const;
    // False (and the panel is gone) when there is no key window to show in.
    bool showSheet();
    void dismissSheet();

private:
    bool hasPanel() const;

    double buttonWidth_;
    std::unique_ptr<QMXActionSheet> parked_;
    kit::core::WeakPtr<QMXActionSheet> sheet_;
    kit::ui::View* toolBar_ = nullptr;
    kit::ui::View* wheel_ = nullptr;
    kit::ui::Button* cancel_ = nullptr;
    kit::ui::Button* confirm_ = nullptr;
    std::vector<kit::core::Subscription> taps_;
    kit::core::WeakPtrFactory<VYKPickerSheet> weakFactory_{this};
};
