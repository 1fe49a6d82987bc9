#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Root/RootCellMenuCell.h"

// A row of the contact page: the more screen's row without its icon.
class ContactCell : public RootCellMenuCell {
public:
    static inline const QString kIdentifier = QStringLiteral("ContactCell");

    explicit ContactCell(double width);
    ~ContactCell() override;
    QString className() const override { return QStringLiteral("ContactCell"); }
};
