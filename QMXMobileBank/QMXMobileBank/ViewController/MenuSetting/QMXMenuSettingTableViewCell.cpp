/*
 * Lays out one editor row, a tick and a title, and reports ticks to its owner. The tick's touch
 * runs selectAction, which flips the button, copies its state and passes it on with the index path
 * given at construction. The cell does not change the menu record; that is the callback's work.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingTableViewCell.h"

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Types.h"

using namespace kit::ui;

QMXMenuSettingTableViewCell::QMXMenuSettingTableViewCell(const QRectF& frame, const QString& cellID,
                                                         const QString& title, IndexPath indexPath, bool isSelect)
    : strID_(cellID), indexPath_(indexPath), selected_(isSelect)
{
    setFrame(frame);
    // The tick shows the choice, so the row itself has no selected look.
    setSelectionStyle(SelectionStyle::None);
    const double h = frame.height();
    View* content = contentView();
    // Centred in height: a row 60 high puts the 50 high tick at 5.
    auto tick = std::make_unique<Button>(QRectF(25, (h - 50) / 2, 38, 50));
    tick->setBackgroundImage(Image::named(QStringLiteral("Menu_UnSelected.png")));
    tick->setBackgroundImage(Image::named(QStringLiteral("Menu_Selected.png")), ControlState::Selected);
    tick->setAdjustsImageWhenHighlighted(false);
    tick->setSelected(isSelect);
    tickTouch_ = tick->addTarget(ControlEvent::TouchUpInside, [this](Control&) { selectAction(); });
    tick_ = content->add(std::move(tick));
    auto label = std::make_unique<Label>(QRectF(130, (h - 35) / 2, 160, 35));
    label->setText(title);
    label->setFont(systemFont(14));
    label->setTextColor(Qt::black);
    label->setBackgroundColor(Qt::transparent);
    title_ = content->add(std::move(label));
}

void QMXMenuSettingTableViewCell::selectAction()
{
    tick_->setSelected(!tick_->isSelected());
    selected_ = tick_->isSelected();
    // The path is not updated later, so a cell stands for the position it was made for.
    if (onSelect_)
        onSelect_(indexPath_, selected_);
}
