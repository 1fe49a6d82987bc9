#pragma once

#include "kit/core/Subscription.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/TableViewCell.h"

#include <functional>

namespace kit::ui {
class Button;
class Label;
}  // namespace kit::ui

// One row of the editor: a tick and the menu's title. A locked row (a
// default favourite) takes no touches.
class QMXMenuSettingTableViewCell : public kit::ui::TableViewCell {
public:
    using SelectAction = std::function<void(kit::ui::IndexPath indexPath, bool selected)>;

    QMXMenuSettingTableViewCell(const QRectF& frame, const QString& cellID, const QString& title,
                                kit::ui::IndexPath indexPath, bool isSelect);
    QString className() const override { return QStringLiteral("QMXMenuSettingTableViewCell"); }

    void setSelectAction(SelectAction a) { onSelect_ = std::move(a); }
    // The tick's touch: flips it and reports the new state.
    void selectAction();

    const QString& getCellID() const { return strID_; }
    kit::ui::IndexPath indexPath() const { return indexPath_; }
    bool isSelected() const { return selected_; }
    kit::ui::Button* selectButton() const { return tick_; }
    kit::ui::Label* titleLabel() const { return title_; }

private:
    QString strID_;
    kit::ui::IndexPath indexPath_;
    bool selected_ = false;
    kit::ui::Button* tick_ = nullptr;
    kit::ui::Label* title_ = nullptr;
    SelectAction onSelect_;
    kit::core::Subscription tickTouch_;
};
