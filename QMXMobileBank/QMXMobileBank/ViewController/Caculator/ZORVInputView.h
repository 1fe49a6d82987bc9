#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <memory>

class KeyBoardViewDelegate;
class ZORVCalcWorkViewController;

// The work screen's container: builds the calculator view of a category and
// connects the screen's keypad to it.
class ZORVInputView : public kit::ui::View {
public:
    ZORVInputView(const QRectF& frame, int calculateCategory, ZORVCalcWorkViewController* pController);
    ~ZORVInputView() override;
    QString className() const override { return QStringLiteral("ZORVInputView"); }

    // The calculator view of a category; none outside the table or for a
    // calculator not built into this container.
    static std::unique_ptr<kit::ui::View> makeCalculatorView(int category);

    int calculateCategory() const { return calculateCategory_; }
    void setCalculateCategory(int category);
    kit::ui::View* viewOfInput() const { return viewOfInput_.get(); }
    KeyBoardViewDelegate* keyBoardDelegate() const;
    // The calendar a deposit calculator shows.
    kit::ui::View* tdView() const { return tdView_.get(); }
    void setTdView(kit::ui::View* v) { tdView_ = v ? v->weak() : kit::core::WeakPtr<kit::ui::View>(); }

private:
    int calculateCategory_ = 0;
    kit::core::WeakPtr<ZORVCalcWorkViewController> pController_;
    kit::core::WeakPtr<kit::ui::View> viewOfInput_;
    kit::core::WeakPtr<kit::ui::View> tdView_;
};
