/*
 * Declares a list row that gets its content and size through the constructor and afterwards
 * exposes its title and icon views for reading or adjustment.
 */
#pragma once

#include "kit/ui/Image.h"
#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
}

// An entry of the finance-tools list: icon, title and arrow.
class FinanceTableCell : public kit::ui::TableViewCell {
public:
    static inline const QString kIdentifier = QStringLiteral("FinanceTableCellIDenTi");

    FinanceTableCell(const QString& title, const kit::ui::Image& icon, const QRectF& frame);
    ~FinanceTableCell() override;
    QString className() const override { return QStringLiteral("FinanceTableCell"); }

    kit::ui::Label* labTitle() const { return labTitle_; }
    kit::ui::ImageView* imgViewIcon() const { return imgViewIcon_; }

private:
    // Both views belong to the content view, so these pointers must not be deleted here.
    kit::ui::Label* labTitle_ = nullptr;
    kit::ui::ImageView* imgViewIcon_ = nullptr;
};
