/*
 * Declares a table row whose two labels are built once in the constructor and filled by the code
 * that uses the cell.
 */
#pragma once

#include "kit/ui/TableViewCell.h"

namespace kit::ui {
class Label;
}

// A row of a bank-message list: the message's title and date.
class QMXInformationCell : public kit::ui::TableViewCell {
public:
    static inline const QString kIdentifier = QStringLiteral("QMXInformationCellIdentifier");
    static constexpr double kHeight = 50;

    explicit QMXInformationCell(double width);
    ~QMXInformationCell() override;
    QString className() const override { return QStringLiteral("QMXInformationCell"); }

    kit::ui::Label* lbTitle() const { return lbTitle_; }
    kit::ui::Label* lbDate() const { return lbDate_; }

private:
    // Not owned: the content view holds both labels, so these pointers are good for the cell's
    // lifetime.
    kit::ui::Label* lbTitle_ = nullptr;
    kit::ui::Label* lbDate_ = nullptr;
};
