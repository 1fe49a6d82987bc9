#pragma once

#include "QMXLibrary/View/QMXScrollGridItemView.h"
#include "kit/core/Subscription.h"

#include <memory>

namespace kit::ui {
class GestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace kit::ui

// A cell of the editable grid: in edit mode an editable cell shakes and a
// removable one shows its delete badge at the icon's top-left corner. A
// picked-up (selected) cell is enlarged, half clear and still.
class QMXScorllGridEditItemView : public QMXScrollGridItemView {
public:
    static const QString kShakeAnimationKey;

    explicit QMXScorllGridEditItemView(std::shared_ptr<QMXScrollGridItem> item);
    ~QMXScorllGridEditItemView() override;
    QString className() const override { return QStringLiteral("QMXScorllGridEditItemView"); }

    void layoutSubviews() override;
    // Switches the icon button's touch handling.
    void setEnabled(bool e) override;
    void setSelected(bool s) override;
    // In edit mode the grid's tap and pan see every touch on the cell.
    bool letsSuperviewsRecognize(const kit::ui::GestureRecognizer& g) const override;
    void startEditing();
    void endEditing();
    void showShakeAnimation();
    void removeShakeAnimation();

    bool isEditing() const { return editing_; }
    kit::ui::Button* buttonOfDelete() const;
    // The cell's long-press recognizer: attached to the cell, or held here
    // while edit mode has it detached.
    kit::ui::LongPressGestureRecognizer* longPressGestureRecognizer() const { return longPress_; }
    void setLongPressGestureRecognizer(std::unique_ptr<kit::ui::LongPressGestureRecognizer> recognizer);
    void detachLongPress();
    void attachLongPress();

private:
    bool editing_ = false;
    kit::core::WeakPtr<kit::ui::View> badge_;
    kit::ui::LongPressGestureRecognizer* longPress_ = nullptr;
    std::unique_ptr<kit::ui::GestureRecognizer> detachedLongPress_;
};
