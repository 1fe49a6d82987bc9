/*
 * Lays out a section header whose full-size background button toggles the section and whose tick
 * button selects the group. The two touches end in toggleAction and selectAction, which change the
 * header's own state first and then report section number and new state to the owner's callbacks.
 * The header does not touch the table or the menus itself.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/MenuSetting/QMXMenuSettingTableSectionHeadView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Types.h"

using namespace kit::ui;

QMXMenuSettingTableSectionHeadView::QMXMenuSettingTableSectionHeadView(const QRectF& frame, const QString& sectionID,
                                                                       const QString& title, const QString& detail,
                                                                       int section, bool opened, bool isSelect)
    : View(frame), strID_(sectionID), section_(section), opened_(opened), selected_(isSelect)
{
    const double w = frame.width();
    const double h = frame.height();
    setBackgroundColor(Qt::white);
    auto background = std::make_unique<Button>(QRectF(0, 0, w, h));
    background->setBackgroundImage(Image::named(QStringLiteral("Menu_Cell_Bg.png")));
    // The subscription is kept in a member so that it lasts as long as the header.
    backgroundTouch_ = background->addTarget(ControlEvent::TouchUpInside, [this](Control&) { toggleAction(); });
    background_ = add(std::move(background));

    // Added after the background, so it lies on top and takes the touches in its own area. With a
    // width of 320 it covers 240 to 278.
    auto tick = std::make_unique<Button>(QRectF(w - 80, (h - 50) / 2, 38, 50));
    tick->setBackgroundImage(Image::named(QStringLiteral("Menu_UnSelected.png")));
    tick->setBackgroundImage(Image::named(QStringLiteral("Menu_Selected.png")), ControlState::Selected);
    tick->setAdjustsImageWhenHighlighted(false);
    tick->setSelected(isSelect);
    tickTouch_ = tick->addTarget(ControlEvent::TouchDown, [this](Control&) { selectAction(); });
    tick_ = add(std::move(tick));

    auto titleLabel = std::make_unique<Label>(QRectF(80, (h - 25) / 2, w - 100, 25));
    titleLabel->setText(title);
    titleLabel->setFont(systemFont(16));
    titleLabel->setTextColor(QColor(51, 51, 51));
    titleLabel->setBackgroundColor(Qt::transparent);
    // At a width of 320 the label spans 80 to 300 and lies over the tick; refusing touches lets
    // them through to the buttons beneath.
    titleLabel->setUserInteractionEnabled(false);
    title_ = add(std::move(titleLabel));

    auto detailLabel = std::make_unique<Label>(QRectF(100, title_->frame().bottom(), w - 100, 25));
    detailLabel->setText(detail);
    detailLabel->setFont(systemFont(12));
    detailLabel->setTextColor(Qt::gray);
    detailLabel->setBackgroundColor(Qt::transparent);
    detailLabel->setUserInteractionEnabled(false);
    add(std::move(detailLabel));
}

void QMXMenuSettingTableSectionHeadView::selectAction()
{
    tick_->setSelected(!tick_->isSelected());
    // Read back from the button, so that the flag and the picture cannot differ. The flip stands
    // even when no callback is set.
    selected_ = tick_->isSelected();
    if (onSelect_)
        onSelect_(section_, selected_);
}

void QMXMenuSettingTableSectionHeadView::toggleAction()
{
    opened_ = !opened_;
    if (onToggle_)
        onToggle_(section_, opened_);
}
