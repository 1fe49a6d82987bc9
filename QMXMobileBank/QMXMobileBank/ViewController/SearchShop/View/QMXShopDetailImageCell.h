#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
}  // namespace kit::ui

// The merchant detail's first row: picture, business name, description.
class QMXShopDetailImageCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QMXShopDetailImageCell";
    static constexpr double kTextWidth = 280;

    QMXShopDetailImageCell();
    QString className() const override { return QStringLiteral("QMXShopDetailImageCell"); }

    // The row height for that description: measured in the 14 pt system
    // font, 280 pt wide, plus 40 pt, at least 140 pt.
    static double heightWithString(const QString& text);

    kit::ui::Label* lbTitle() const { return lbTitle_; }
    kit::ui::Label* textView() const { return textView_; }
    kit::ui::ImageView* imageViewIcon() const { return imageViewIcon_; }

    void layoutSubviews() override;

private:
    kit::ui::Label* lbTitle_ = nullptr;
    kit::ui::Label* textView_ = nullptr;
    kit::ui::ImageView* imageViewIcon_ = nullptr;
};
