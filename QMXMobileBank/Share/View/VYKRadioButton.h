#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <concepts>
#include <functional>

namespace kit::ui {
class Button;
}

// A check box with a title; its tick survives restarts (user defaults
// "radioChecked" hold the negation of the tick).
class VYKRadioButton : public kit::ui::View {
public:
    // The radio button's own code for touch-up-inside.
    static constexpr int kEventTouchUpInside = 0;

    explicit VYKRadioButton(const QRectF& frame = QRectF());
    ~VYKRadioButton() override;
    QString className() const override { return QStringLiteral("VYKRadioButton"); }

    bool radioChecked() const { return checked_; }
    void setRadioChecked(bool c) { checked_ = c; }
    const QString& radioTitle() const { return title_; }
    void setRadioTitle(const QString& t);
    const kit::ui::Image& radioImageNormal() const { return imageNormal_; }
    void setRadioImageNormal(const kit::ui::Image& i);
    const kit::ui::Image& radioImageChecked() const { return imageChecked_; }
    void setRadioImageChecked(const kit::ui::Image& i);
    int radioTextAlign() const { return align_; }
    void setRadioTextAlign(int a);

    // Only the code 0 registers; the target is not owned. `action` is a
    // member of T taking the radio button.
    template <class T>
    void addTarget(kit::core::WeakPtr<T> target, void (T::*action)(VYKRadioButton&), int eventCode)
    {
        if (eventCode != kEventTouchUpInside)
            return;
        action_ = [target, action](VYKRadioButton& sender) {
            if (T* t = target.get())
                (t->*action)(sender);
        };
    }
    bool hasAction() const { return static_cast<bool>(action_); }

    void radioChangeState();
    void radioChangeStateImage();

    kit::ui::Button* imageButton() const { return imageButton_; }
    kit::ui::Button* titleButton() const { return titleButton_; }
    void layoutSubviews() override;

private:
    bool checked_ = false;
    QString title_;
    kit::ui::Image imageNormal_;
    kit::ui::Image imageChecked_;
    kit::ui::Image inUseNormal_;
    kit::ui::Image inUseChecked_;
    int align_ = 1;
    std::function<void(VYKRadioButton&)> action_;
    kit::ui::Button* imageButton_ = nullptr;
    kit::ui::Button* titleButton_ = nullptr;
    kit::core::Subscription imageTap_;
    kit::core::Subscription titleTap_;
};
