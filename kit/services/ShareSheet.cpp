/*
 * Shows a dimmed overlay with a panel of share targets and a cancel button, and reports how the
 * choice ended. show sizes the sheet, builds its contents and gives it to the parent. A tap closes
 * the sheet first and then either runs the item's own action or sends the content through the
 * platform's connector. closed_ lets just one tap or cancel take effect, and the sheet leaves the
 * view tree later, from the run loop.
 */
#include "kit/services/ShareSheet.h"

#include "kit/core/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace kit::services {

using kit::ui::Button;
using kit::ui::ControlEvent;
using kit::ui::Label;

namespace {
constexpr double kIconSide = 50;
}

ShareSheet::ShareSheet(std::vector<Item> items, ShareConnector::Content content, const QString& cancelTitle)
    : items_(std::move(items)), content_(std::move(content))
{
    // One subscription for each item and one for the cancel button.
    taps_.reserve(items_.size() + 1);
    cancelTitle_ = cancelTitle;
}

ShareSheet::~ShareSheet() = default;

ShareSheet* ShareSheet::show(std::unique_ptr<ShareSheet> sheet, kit::ui::View& parent)
{
    // The frame has to be set before build, which lays everything out from bounds and does not run
    // again here.
    sheet->setFrame(parent.bounds());
    sheet->build(sheet->cancelTitle_);
    // The parent takes ownership; the returned pointer is valid only until the sheet is removed.
    return parent.add(std::move(sheet));
}

void ShareSheet::build(const QString& cancelTitle)
{
    setBackgroundColor(QColor(0, 0, 0, 100));
    const QRectF area = bounds();
    // Rounds up to whole rows: kColumns items need one row, one more item needs two, and an empty
    // list needs none.
    const int rows = (int(items_.size()) + kColumns - 1) / kColumns;
    const double panelHeight = 10 + rows * kItemHeight + kCancelHeight;
    auto panel = std::make_unique<kit::ui::View>(
        QRectF(0, area.height() - panelHeight, area.width(), panelHeight));
    panel->setBackgroundColor(QColor(242, 242, 242));
    const double column = area.width() / kColumns;
    auto weak = weakFactory_.getWeakPtr();
    for (int i = 0; i < int(items_.size()); ++i) {
        // The 10 is the panel's top margin, also counted in panelHeight, so the last row ends
        // where the cancel button begins.
        const QRectF cell((i % kColumns) * column, 10 + (i / kColumns) * kItemHeight, column, kItemHeight);
        auto entry = std::make_unique<Button>(cell);
        // Centred across the cell, from 6 to 56 in height, which leaves 4 above the title at 60.
        auto icon = std::make_unique<kit::ui::ImageView>(
            QRectF((column - kIconSide) / 2, 6, kIconSide, kIconSide));
        icon->setImage(items_[std::size_t(i)].image);
        icon->setBackgroundColor(QColor(255, 255, 255));
        icon->layer().setCornerRadius(10);
        icon->setClipsToBounds(true);
        entry->add(std::move(icon));
        auto title = std::make_unique<Label>(QRectF(0, 60, column, 22));
        title->setText(items_[std::size_t(i)].title);
        title->setFont(kit::ui::systemFont(12));
        title->setTextColor(QColor(51, 51, 51));
        title->setTextAlignment(kit::ui::TextAlignment::Center);
        entry->add(std::move(title));
        // The handler keeps an index and a weak pointer, so a tap reaches the sheet only while it
        // exists.
        taps_.push_back(entry->addTarget(ControlEvent::TouchUpInside, [weak, i](kit::ui::Control&) {
            if (auto* self = weak.get())
                self->tapItem(i);
        }));
        panel->add(std::move(entry));
    }
    auto cancelButton = std::make_unique<Button>(QRectF(0, panelHeight - kCancelHeight, area.width(), kCancelHeight));
    cancelButton->setBackgroundColor(Qt::white);
    cancelButton->setTitle(cancelTitle);
    cancelButton->setTitleColor(QColor(51, 51, 51));
    taps_.push_back(cancelButton->addTarget(ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->cancel();
    }));
    panel->add(std::move(cancelButton));
    add(std::move(panel));
}

void ShareSheet::tapItem(int index)
{
    if (closed_ || index < 0 || index >= int(items_.size()))
        return;
    // Item, handler and content are copied because the action or the report may destroy the sheet;
    // nothing below close reads a member.
    const Item item = items_[std::size_t(index)];
    const ResultHandler report = onResult_;
    const ShareConnector::Content content = content_;
    close();
    // An item without a platform is handled by its own action, and the result handler is not
    // called for it.
    if (item.platform.isEmpty()) {
        if (item.action)
            item.action();
        return;
    }
    ShareConnector& connector = ShareConnector::shared(item.platform);
    State state = State::Success;
    QString error;
    // Checks run in this order so that the error names the first obstacle, and send is tried only
    // on an installed, supported application.
    if (!connector.isInstalled()) {
        state = State::Fail;
        error = QStringLiteral("ERROR_NOT_INSTALLED");
    } else if (!connector.isSupported()) {
        state = State::Fail;
        error = QStringLiteral("ERROR_NOT_SUPPORTED");
    } else if (!connector.send(content, item.scene)) {
        state = State::Fail;
        error = connector.lastError();
        // The connector may not know the reason, so a general code keeps a failure from being
        // reported with an empty error.
        if (error.isEmpty())
            error = QStringLiteral("ERROR_SEND_FAILED");
    }
    if (report)
        report(state, error);
}

void ShareSheet::cancel()
{
    // A cancel after a tap, or a second cancel, reports nothing.
    if (closed_)
        return;
    const ResultHandler report = onResult_;
    close();
    if (report)
        report(State::Cancel, QString());
}

void ShareSheet::close()
{
    closed_ = true;
    // Hidden at once, since the removal below waits for the run loop.
    setHidden(true);
    // Leaves the tree after the tap that closed it has unwound.
    kit::core::RunLoop::main().post([weak = weakFactory_.getWeakPtr()] {
        // By now the sheet may have been destroyed or taken out by its owner, so both are checked.
        // removeFromSuperview hands back ownership, and gone destroys the sheet as it leaves
        // scope.
        if (auto* self = weak.get(); self && self->superview())
            std::unique_ptr<kit::ui::View> gone = self->removeFromSuperview();
    });
}

}  // namespace kit::services
