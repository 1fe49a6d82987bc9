#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class Label;
}

// A framed detail row (address, phone, arrow) of the branch search's
// folder; the detail screen draws its own panel instead.
class QMXBranchDetailCell : public kit::ui::TableViewCell {
public:
    QMXBranchDetailCell();
    QString className() const override { return QStringLiteral("QMXBranchDetailCell"); }

    kit::ui::View* BgView() const { return bgView_; }
    kit::ui::Label* labelPhone() const { return labelPhone_; }
    kit::ui::Label* labelAddress() const { return labelAddress_; }
    kit::ui::Label* arrowImageView() const { return arrow_; }

    void layoutSubviews() override;

private:
    kit::ui::View* bgView_ = nullptr;
    kit::ui::Label* labelPhone_ = nullptr;
    kit::ui::Label* labelAddress_ = nullptr;
    kit::ui::Label* arrow_ = nullptr;
};
