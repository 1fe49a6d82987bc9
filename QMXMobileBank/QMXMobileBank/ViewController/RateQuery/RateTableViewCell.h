#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class Label;
}

// A row of the rate table: the kind and its basis on the left, the rate on
// the right in the table's blue.
class RateTableViewCell : public kit::ui::TableViewCell {
public:
    static inline const QString kIdentifier = QStringLiteral("RateTableViewCellIdentified");

    RateTableViewCell();
    ~RateTableViewCell() override;
    QString className() const override { return QStringLiteral("RateTableViewCell"); }

    kit::ui::Label* labTitle() const { return labTitle_; }
    kit::ui::Label* labRate() const { return labRate_; }

    void layoutSubviews() override;

private:
    kit::ui::Label* labTitle_ = nullptr;
    kit::ui::Label* labRate_ = nullptr;
};
