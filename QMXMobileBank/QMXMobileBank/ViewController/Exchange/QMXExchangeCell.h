#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class ImageView;
class Label;
}

class QMXExchangeDO;

// One currency's card on the exchange-rate board: the pair and its unit,
// the four prices under fixed captions, and the flag. The card is a rounded
// rectangle drawn by the cell, light when the cell is selected or
// highlighted.
class QMXExchangeCell : public kit::ui::TableViewCell {
public:
    static inline const QString kIdentifier = QStringLiteral("QMXExchangeCellIdentifier");
    static constexpr double kHeight = 80;

    explicit QMXExchangeCell(double width);
    ~QMXExchangeCell() override;
    QString className() const override { return QStringLiteral("QMXExchangeCell"); }

    // Fills the card from a row (labels and flag).
    void show(const QMXExchangeDO& row);

    kit::ui::Label* lbType() const { return lbType_; }
    kit::ui::Label* lbUnitl() const { return lbUnitl_; }
    kit::ui::Label* lbMidPrice() const { return lbMidPrice_; }
    kit::ui::Label* lbBuyPrice() const { return lbBuyPrice_; }
    kit::ui::Label* lbCashBuyPrice() const { return lbCashBuyPrice_; }
    kit::ui::Label* lbSellPrice() const { return lbSellPrice_; }
    kit::ui::ImageView* flagImg() const { return flagImg_; }
    // The flag image's name that was shown ("unknown.png" when the row's is missing).
    const QString& flagImageName() const { return flagName_; }

    // A reused card shows nothing of its last row.
    void prepareForReuse() override;

    bool cardHighlighted() const { return highlighted_ || selected_; }
    // The flags are the card's; the plain cell's look is not used.
    void setSelected(bool s, bool animated = false) override;
    void setHighlighted(bool h) override;
    void draw(QPainter& painter, const QRectF& bounds) const override;

private:
    kit::ui::Label* lbType_ = nullptr;
    kit::ui::Label* lbUnitl_ = nullptr;
    kit::ui::Label* lbMidPrice_ = nullptr;
    kit::ui::Label* lbBuyPrice_ = nullptr;
    kit::ui::Label* lbCashBuyPrice_ = nullptr;
    kit::ui::Label* lbSellPrice_ = nullptr;
    kit::ui::ImageView* flagImg_ = nullptr;
    QString flagName_;
    bool highlighted_ = false;
    bool selected_ = false;
};
