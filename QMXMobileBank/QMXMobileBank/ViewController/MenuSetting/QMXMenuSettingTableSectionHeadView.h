#pragma once

#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

#include <functional>

namespace kit::ui {
class Button;
class Label;
}  // namespace kit::ui

// The header of one editor section: a tick that adds the group's own menu to
// the favourites, and the header's background that opens or closes the
// section's rows.
class QMXMenuSettingTableSectionHeadView : public kit::ui::View {
public:
    // (section, now selected) and (section, now opened).
    using SelectAction = std::function<void(int section, bool selected)>;
    using ToggleAction = std::function<void(int section, bool opened)>;

    QMXMenuSettingTableSectionHeadView(const QRectF& frame, const QString& sectionID, const QString& title,
                                       const QString& detail, int section, bool opened, bool isSelect);
    QString className() const override { return QStringLiteral("QMXMenuSettingTableSectionHeadView"); }

    void setSelectAction(SelectAction a) { onSelect_ = std::move(a); }
    void setToggleAction(ToggleAction a) { onToggle_ = std::move(a); }
    // The tick's touch: flips it and reports the new state.
    void selectAction();
    // The background's touch: flips the open state and reports it.
    void toggleAction();

    const QString& getSectionViewID() const { return strID_; }
    int section() const { return section_; }
    bool isOpened() const { return opened_; }
    bool isSelected() const { return selected_; }
    kit::ui::Button* selectButton() const { return tick_; }
    kit::ui::Button* backgroundButton() const { return background_; }
    kit::ui::Label* titleLabel() const { return title_; }

private:
    QString strID_;
    int section_ = 0;
    bool opened_ = true;
    bool selected_ = false;
    kit::ui::Button* background_ = nullptr;
    kit::ui::Button* tick_ = nullptr;
    kit::ui::Label* title_ = nullptr;
    SelectAction onSelect_;
    ToggleAction onToggle_;
    kit::core::Subscription tickTouch_;
    kit::core::Subscription backgroundTouch_;
};
