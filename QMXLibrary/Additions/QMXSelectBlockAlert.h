#pragma once

#include "kit/core/AlertPresenter.h"

#include <functional>
#include <memory>

// An alert or action sheet that reports the tapped button's index to one
// callback, held under "__SelectBlock" (the one key of both kinds). While
// shown, the presentation keeps the object alive.
class QMXSelectBlockAlert : public std::enable_shared_from_this<QMXSelectBlockAlert> {
public:
    using SelectBlock = std::function<void(int buttonIndex)>;
    static constexpr const char* kSelectBlockKey = "__SelectBlock";

    virtual ~QMXSelectBlockAlert();
    QMXSelectBlockAlert(const QMXSelectBlockAlert&) = delete;
    QMXSelectBlockAlert& operator=(const QMXSelectBlockAlert&) = delete;

    const kit::core::AlertSpec& alertSpec() const { return spec_; }
    const SelectBlock& selectBlock() const { return selectBlock_; }
    void setSelectBlock(SelectBlock block) { selectBlock_ = std::move(block); }

    // Shows it through the shared alert presenter.
    void show();
    // Takes it away unanswered.
    void dismiss();
    bool isShown() const { return presenterId_ != 0; }

protected:
    explicit QMXSelectBlockAlert(kit::core::AlertSpec alert);
    // The delegate answer: runs the callback with the index, when one is held.
    void clickedButtonAtIndex(int buttonIndex);

private:
    kit::core::AlertSpec spec_;
    SelectBlock selectBlock_;
    int presenterId_ = 0;
};
