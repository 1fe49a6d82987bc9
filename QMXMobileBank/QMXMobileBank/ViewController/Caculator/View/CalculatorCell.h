#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
}

// A row of the calculator hub: title, arrow and separator, restyled when
// selected or highlighted.
class CalculatorCell : public kit::ui::TableViewCell {
public:
    // Corners to round, or-ed together.
    using Corners = unsigned;
    static constexpr Corners kTopLeft = 1;
    static constexpr Corners kTopRight = 2;
    static constexpr Corners kBottomLeft = 4;
    static constexpr Corners kBottomRight = 8;

    static inline const QString kIdentifier = QStringLiteral("CalculatorCell");

    explicit CalculatorCell(const QRectF& frame);
    ~CalculatorCell() override;
    QString className() const override { return QStringLiteral("CalculatorCell"); }

    kit::ui::Label* lbOfTitle() const { return title_; }
    kit::ui::ImageView* imgViewArrow() const { return arrow_; }
    kit::ui::View* viewSparator() const { return separator_; }

    void setSelected(bool s, bool animated = false) override;
    void setHighlighted(bool h) override;
    void layoutSubviews() override;

    // Rounds the given corners (radius 8) with a mask of the cell's bounds;
    // none: no mask.
    void roundCorners(Corners corners);

private:
    void restyle(bool lit);

    kit::ui::Label* title_ = nullptr;
    kit::ui::ImageView* arrow_ = nullptr;
    kit::ui::View* separator_ = nullptr;
    Corners corners_ = 0;
};
