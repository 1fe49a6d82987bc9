#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
}  // namespace kit::ui

// A titled text row of the merchant detail, with a disclosure arrow when
// the row does something.
class QMXShopDetaiTextCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QMXShopDetaiTextCell";
    static constexpr double kTextWidth = 260;
    static constexpr double kArrowWidth = 12;

    QMXShopDetaiTextCell();
    QString className() const override { return QStringLiteral("QMXShopDetaiTextCell"); }

    // Measured in the 14 pt system font, 260 pt wide, plus 30 pt, at least 54 pt.
    static double heightWithString(const QString& text);

    kit::ui::Label* lbTitle() const { return lbTitle_; }
    kit::ui::Label* textView() const { return textView_; }
    kit::ui::View* arrowImageView() const { return arrow_; }
    double arrowWidth() const { return arrowWidth_; }
    void setArrowWidth(double w);

    void layoutSubviews() override;

private:
    kit::ui::Label* lbTitle_ = nullptr;
    kit::ui::Label* textView_ = nullptr;
    kit::ui::View* arrow_ = nullptr;
    double arrowWidth_ = kArrowWidth;
};
