#pragma once

#include "kit/ui/Button.h"

#include <QString>

// One attribute value of the product sheet. Its tag is 100 x row + column,
// so a row holds at most 100 values.
class shop_select_button : public kit::ui::Button {
public:
    explicit shop_select_button(const QRectF& frame = QRectF());
    QString className() const override { return QStringLiteral("shop_select_button"); }

    const QString& attributeId() const { return attributeId_; }
    void setAttributeId(const QString& id) { attributeId_ = id; }
    const QString& attributeValueId() const { return attributeValueId_; }
    void setAttributeValueId(const QString& id) { attributeValueId_ = id; }
    // The sheet shows the name as the title and leaves this empty.
    const QString& attributeValueName() const { return attributeValueName_; }
    void setAttributeValueName(const QString& n) { attributeValueName_ = n; }
    // True once the customer has tapped this value and it is the row's choice.
    bool selectState() const { return selectState_; }
    void setSelectState(bool s) { selectState_ = s; }

    // Draws the value as chosen (white on red, no border) or not (grey on
    // white with a thin border); independent of selectState, because a row's
    // default value is drawn chosen before any tap.
    void showSelected(bool selected);
    bool showsSelected() const { return showsSelected_; }

private:
    QString attributeId_;
    QString attributeValueId_;
    QString attributeValueName_;
    bool selectState_ = false;
    bool showsSelected_ = false;
};
