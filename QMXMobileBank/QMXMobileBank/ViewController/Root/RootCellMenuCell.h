#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
class View;
}

// A row of the more screen: icon, title, detail, arrow and a bottom line.
// Touched or selected it turns red with a white title and arrow; touching
// one row clears the table's selected row, so that one row at most is red.
class RootCellMenuCell : public kit::ui::TableViewCell {
public:
    static inline const QString kIdentifier = QStringLiteral("RootCellMenuCell");
    static constexpr double kHeight = 49;

    explicit RootCellMenuCell(double width, const QString& identifier = kIdentifier);
    ~RootCellMenuCell() override;
    QString className() const override { return QStringLiteral("RootCellMenuCell"); }

    kit::ui::ImageView* imgViewIcon() const { return imgViewIcon_; }
    kit::ui::Label* lbTitle() const { return lbTitle_; }
    kit::ui::Label* lbDetail() const { return lbDetail_; }
    kit::ui::ImageView* imgViewArrow() const { return imgViewArrow_; }
    kit::ui::View* viewSparator() const { return viewSparator_; }
    // The look shown: on (red) or off (white).
    bool isMarked() const { return marked_; }

    void setSelected(bool s, bool animated = false) override;
    void setHighlighted(bool h) override;

private:
    void mark(bool on);

    kit::ui::ImageView* imgViewIcon_ = nullptr;
    kit::ui::Label* lbTitle_ = nullptr;
    kit::ui::Label* lbDetail_ = nullptr;
    kit::ui::ImageView* imgViewArrow_ = nullptr;
    kit::ui::View* viewSparator_ = nullptr;
    bool marked_ = false;
};
