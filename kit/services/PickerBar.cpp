/*
 * Lays out the title and end buttons of a bar from the width it is given, and keeps the tap
 * subscriptions as long as the bar lives.
 */
#include "kit/services/PickerBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace kit::services {

PickerBar::PickerBar(double width, const QString& title) : kit::ui::View(QRectF(0, 0, width, kHeight))
{
    setBackgroundColor(QColor(247, 247, 247));
    // A button takes a margin of 6 and a width of 64, so 70 stays free at each end.
    auto label = std::make_unique<kit::ui::Label>(QRectF(70, 20, width - 140, 44));
    label->setText(title);
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setFont(kit::ui::systemFont(17, true));
    add(std::move(label));
}

PickerBar::~PickerBar() = default;

kit::ui::Button* PickerBar::addButton(Side side, const QString& title, std::function<void()> action)
{
    // At width 320 the right button spans 250 to 314. Buttons added to the same side share one
    // place.
    const double x = side == Side::Left ? 6 : bounds().width() - 70;
    auto button = std::make_unique<kit::ui::Button>(QRectF(x, 20, 64, 44));
    button->setTitle(title);
    button->setTitleColor(QColor(0, 122, 255));
    taps_.push_back(button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                                      [action = std::move(action)](kit::ui::Control&) { action(); }));
    return add(std::move(button));
}

}  // namespace kit::services
