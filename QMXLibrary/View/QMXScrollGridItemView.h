#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Control.h"

#include <memory>

class QMXScrollGridItem;

namespace kit::ui {
class Button;
class Label;
}  // namespace kit::ui

// One cell of a scroll grid: a square icon button centred in the cell, the
// title below it. A selected cell draws its button 1.4 times as large.
class QMXScrollGridItemView : public kit::ui::Control {
public:
    static constexpr double kSelectedScale = 1.4;

    explicit QMXScrollGridItemView(std::shared_ptr<QMXScrollGridItem> item);
    ~QMXScrollGridItemView() override;
    QString className() const override { return QStringLiteral("QMXScrollGridItemView"); }

    const std::shared_ptr<QMXScrollGridItem>& item() const { return item_; }
    // The button made on the first pass stays; title, side and image follow.
    void setItem(std::shared_ptr<QMXScrollGridItem> item);
    kit::ui::Button* button() const;
    kit::ui::Label* titleView() const;
    long index() const { return index_; }
    void setIndex(long i) { index_ = i; }

    void layoutSubviews() override;
    // Sends the item's action with the item.
    void buttonPressed(kit::ui::Button& button);

protected:
    void stateDidChange() override;

private:
    std::shared_ptr<QMXScrollGridItem> item_;
    kit::core::WeakPtr<kit::ui::View> button_;
    kit::core::WeakPtr<kit::ui::View> titleView_;
    kit::core::Subscription buttonTap_;
    long index_ = 0;
    bool customButton_ = false;
};
