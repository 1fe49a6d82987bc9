#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class Label;
}

// A row of the branch search: name with its kind, address and distance.
class QMXBranchCell : public kit::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QMXBranchCellIdentifier";
    static constexpr double kDistanceWidth = 100;

    QMXBranchCell();
    QString className() const override { return QStringLiteral("QMXBranchCell"); }

    kit::ui::Label* lbBankName() const { return lbBankName_; }
    kit::ui::Label* lbBankType() const { return lbBankType_; }
    kit::ui::Label* lbDistance() const { return lbDistance_; }
    kit::ui::Label* lbAddress() const { return lbAddress_; }
    // The distance label's width (its width constraint): 0 hides its room.
    double distanceLbWidth() const { return distanceWidth_; }
    void setDistanceLbWidth(double width);

    void layoutSubviews() override;

private:
    kit::ui::Label* lbBankName_ = nullptr;
    kit::ui::Label* lbBankType_ = nullptr;
    kit::ui::Label* lbDistance_ = nullptr;
    kit::ui::Label* lbAddress_ = nullptr;
    double distanceWidth_ = kDistanceWidth;
};
