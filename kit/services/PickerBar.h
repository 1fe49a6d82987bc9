#pragma once

#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit::ui {
class Button;
}

namespace kit::services {

// The top bar of the service screens (pickers, composer): a centred title
// and a text button at either end.
class PickerBar final : public kit::ui::View {
public:
    enum class Side { Left, Right };
    static constexpr double kHeight = 64;

    PickerBar(double width, const QString& title);
    ~PickerBar() override;

    // The action runs on a tap for as long as the bar lives.
    kit::ui::Button* addButton(Side side, const QString& title, std::function<void()> action);

private:
    std::vector<kit::core::Subscription> taps_;
};

}  // namespace kit::services
