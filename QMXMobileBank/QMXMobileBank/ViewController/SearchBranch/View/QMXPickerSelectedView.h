#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/PickerViewDataSource.h"
#include "kit/ui/View.h"

#include <functional>

namespace kit::ui {
class Button;
class PickerView;
}  // namespace kit::ui

// The bottom picker sheet of the searches' filters: a toolbar with "确定"
// over a wheel picker whose wheels, rows, titles, initial rows and
// reactions are all the owner's blocks. It slides within its superview (the
// application's root view, where the owner puts it) and stays there, below
// the visible area, when hidden.
class QMXPickerSelectedView : public kit::ui::View, public kit::ui::PickerViewDataSource {
public:
    static constexpr double kHeight = 260;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kPickerHeight = 216;
    static constexpr double kSlideSeconds = 0.25;

    QMXPickerSelectedView();
    explicit QMXPickerSelectedView(const QRectF& frame);
    ~QMXPickerSelectedView() override;
    QString className() const override { return QStringLiteral("QMXPickerSelectedView"); }

    kit::ui::PickerView* pickerView() const { return pickerView_; }
    kit::ui::View* toolBar() const { return toolBar_; }
    kit::ui::Button* submitButton() const { return submitButton_; }
    bool isShow() const { return isShow_; }

    std::function<int()> component;
    std::function<int(int wheel)> row;
    std::function<QString(int row, int wheel)> title;
    std::function<int(int wheel)> selectedRow;
    std::function<void(int row, int wheel)> selected;
    std::function<void(kit::ui::PickerView& picker)> submit;
    std::function<void()> hadDissmiss;

    // Slide up from below the superview's bottom edge / back down below it.
    void show();
    void dissmiss();
    void reload();
    void submitButtonPressed();

    // PickerViewDataSource
    int numberOfComponents(kit::ui::PickerView&) override;
    int numberOfRows(kit::ui::PickerView&, int wheel) override;
    QString titleForRow(kit::ui::PickerView&, int row, int wheel) override;
    void didSelectRow(kit::ui::PickerView& picker, int row, int wheel) override;

    kit::core::WeakPtr<QMXPickerSelectedView> weakSheet() { return weakFactory_.getWeakPtr(); }

private:
    void setup();
    // Lays the parts out for the superview's width and slides to `y`.
    void slideTo(double y, bool showing);
    int initialRow(int wheel) const;

    kit::ui::PickerView* pickerView_ = nullptr;
    kit::ui::View* toolBar_ = nullptr;
    kit::ui::Button* submitButton_ = nullptr;
    kit::core::Subscription submitTap_;
    bool isShow_ = false;
    kit::core::WeakPtrFactory<QMXPickerSelectedView> weakFactory_{this};
};
