#pragma once

#include "kit/core/AlertPresenter.h"
#include "kit/core/Subscription.h"
#include "kit/ui/View.h"

#include <functional>
#include <vector>

namespace kit::ui {

class Button;
class Label;

// An alert or action sheet over the whole window (a dimmed backdrop that
// takes every touch). Buttons carry the phone's indices (AlertSpec); a tap
// removes the alert first, then reports the index.
class AlertView : public View {
public:
    using TapHandler = std::function<void(int buttonIndex)>;
    AlertView(const kit::core::AlertSpec& request, TapHandler onTap);
    ~AlertView() override;
    QString className() const override
    {
        return spec_.style == kit::core::AlertSpec::Style::Alert ? QStringLiteral("UIAlertView") : QStringLiteral("UIActionSheet");
    }

    const kit::core::AlertSpec& request() const { return spec_; }
    QStringList buttonTitles() const { return spec_.buttonTitles(); }
    int cancelButtonIndex() const { return spec_.cancelButtonIndex(); }
    Button* buttonAt(int index) const;
    Label* titleLabel() const { return title_; }
    Label* messageLabel() const { return message_; }
    View* box() const { return box_; }

    // Adds itself on top of the window.
    void show(View& window);
    // Removes itself (this object dies) and then calls the handler; false
    // when the index does not exist.
    bool tapButton(int index);
    // Removes itself without reporting anything.
    void dismiss();

    void layoutSubviews() override;
    // The presenter's number for this alert (0: not shown by a presenter).
    int presenterId() const { return presenterId_; }
    void setPresenterId(int id) { presenterId_ = id; }

private:
    kit::core::AlertSpec spec_;
    TapHandler onTap_;
    View* box_ = nullptr;
    Label* title_ = nullptr;
    Label* message_ = nullptr;
    std::vector<Button*> buttons_;
    std::vector<kit::core::Subscription> taps_;
    int presenterId_ = 0;
};

}  // namespace kit::ui
