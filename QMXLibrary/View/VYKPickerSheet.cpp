/*
 * Builds the toolbar and wheel panel on demand and hands it to a bottom sheet. A sheet starts out
 * parked, owned here, and showSheet gives that ownership away; from then on sheet_ merely observes
 * it. The raw pointers to the panel's parts are valid just as long as one of the two still reaches
 * the sheet, so the accessors check hasPanel before returning them. Both buttons end in
 * dismissSheet, the confirm button by way of the subclass's submitDate.
 */
#include "QMXLibrary/View/VYKPickerSheet.h"

#include "QMXLibrary/View/QMXActionSheet.h"
#include "kit/core/Device.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

VYKPickerSheet::VYKPickerSheet(double buttonWidth) : buttonWidth_(buttonWidth) {}

VYKPickerSheet::~VYKPickerSheet() = default;

bool VYKPickerSheet::hasPanel() const
{
    return parked_ || sheet_;
}

QMXActionSheet* VYKPickerSheet::bottomActionSheet() const
{
    return parked_ ? parked_.get() : sheet_.get();
}

View* VYKPickerSheet::toolBar() const
{
    return hasPanel() ? toolBar_ : nullptr;
}

Button* VYKPickerSheet::cancelButton() const
{
    return hasPanel() ? cancel_ : nullptr;
}

Button* VYKPickerSheet::confirmButton() const
{
    return hasPanel() ? confirm_ : nullptr;
}

View* VYKPickerSheet::wheel() const
{
    return hasPanel() ? wheel_ : nullptr;
}

void VYKPickerSheet::ensurePanel()
{
    if (hasPanel())
        return;
    const double width = kit::core::Device::profile().screenWidth;
    auto panel = std::make_unique<View>(QRectF(0, 0, width, kPanelHeight));
    panel->setBackgroundColor(QColor::fromRgbF(0.9, 0.9, 0.9, 1));

    auto bar = std::make_unique<View>(QRectF(0, 0, width, kToolbarHeight));
    bar->setBackgroundColor(QColor(0x1c, 0x1c, 0x1e));
    auto makeButton = [&](const QString& title, double x, bool done) {
        auto b = std::make_unique<Button>(QRectF(x, 7, buttonWidth_, 30));
        b->setTitle(title);
        b->setTitleColor(Qt::white);
        b->titleLabel()->setFont(systemFont(16, done));
        b->layer().setCornerRadius(4);
        b->layer().setBorderWidth(done ? 0 : 1);
        b->layer().setBorderColor(QColor(255, 255, 255, 90));
        return b;
    };
    cancel_ = bar->add(makeButton(QStringLiteral("取消"), 6, false));
    // Mirrors the 6-point margin on the left: on a 320-point screen a 60-point button starts at
    // 254.
    confirm_ = bar->add(makeButton(QStringLiteral("确定"), width - 6 - buttonWidth_, true));
    // Drops the subscriptions made for the previous panel's buttons.
    taps_.clear();
    // The window may keep the sheet longer than the picker lives, so the handlers hold a weak
    // pointer and do nothing once the picker is gone.
    taps_.push_back(cancel_->addTarget(ControlEvent::TouchUpInside, [weak = weakFactory_.getWeakPtr()](Control&) {
        if (auto* self = weak.get())
            self->dismissPicker();
    }));
    taps_.push_back(confirm_->addTarget(ControlEvent::TouchUpInside, [weak = weakFactory_.getWeakPtr()](Control&) {
        if (auto* self = weak.get())
            self->submitDate();
    }));
    toolBar_ = panel->addSubview(std::move(bar));

    auto wheel = makeWheel();
    wheel->setFrame(QRectF(0, kToolbarHeight, 320, 216));
    wheel_ = panel->addSubview(std::move(wheel));

    parked_ = std::make_unique<QMXActionSheet>(std::move(panel));
    // Taken while the sheet is still owned here, so that it can be followed after ownership moves
    // on.
    sheet_ = parked_->weakSheet();
}

bool VYKPickerSheet::showSheet()
{
    ensurePanel();
    // The move empties parked_, so from here on hasPanel depends on sheet_ alone.
    if (parked_)
        return QMXActionSheet::show(std::move(parked_)) != nullptr;
    auto* shown = sheet_.get();
    if (shown)
        shown->show();
    return shown != nullptr;
}

void VYKPickerSheet::dismissSheet()
{
    // A parked sheet was never shown; it is left in place for the next showSheet.
    if (auto* shown = sheet_.get(); shown && !parked_)
        shown->dismissModalView();
}

void VYKPickerSheet::dismissPicker()
{
    dismissSheet();
}
