#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace kit::ui {
class Button;
class Label;
class Switch;
}  // namespace kit::ui

// Receives the button presses of a MyAlertView; not owned by the view.
class MyAlertViewDelegate {
public:
    virtual ~MyAlertViewDelegate() = default;
    virtual void Pin_buttonClicked(kit::ui::Button& /*button*/) {}
    kit::core::WeakPtr<MyAlertViewDelegate> alertDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<MyAlertViewDelegate> weakFactory_{this};
};

// The key library's own alert box over a dimmed screen, in three forms:
// progress (with the display-flip switch), PIN (two buttons) and message (one
// button). The caller adds it to a window and removes it again.
class MyAlertView final : public kit::ui::View {
public:
    // Button tags, so that one delegate can tell the buttons apart.
    static constexpr long kPinCancelTag = 10001;
    static constexpr long kPinOtherTag = 10002;
    static constexpr long kMessageButtonTag = 10021;

    static std::unique_ptr<MyAlertView> Init_Inprogress(const QString& title, const QString& message);
    // The delegate is set afterwards with setDelegate.
    static std::unique_ptr<MyAlertView> initWithTitle(const QString& title, const QString& message,
                                                      const QString& cancelButtonTitle,
                                                      const QString& otherButtonTitles);
    static std::unique_ptr<MyAlertView> showMessage(const QString& title, const QString& message,
                                                    const QString& okButtonTitle);

    MyAlertView();
    ~MyAlertView() override;

    // A light-grey filled rectangle added to `view`.
    static void drawLine(kit::ui::View& view, const QRectF& rect);

    void Pin_buttonClicked(kit::ui::Button& button);
    // The display-flip switch's value-changed handler.
    void changSwitchValue();

    kit::ui::Label* titleLabel() const { return titleLabel_; }
    kit::ui::Label* messageLabel() const { return messageLabel_; }
    kit::ui::View* alertView() const { return alertView_; }
    kit::ui::View* myView() const { return myView_; }
    MyAlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(MyAlertViewDelegate* delegate);

    kit::core::WeakPtr<MyAlertView> weak() { return weakFactory_.getWeakPtr(); }

private:
    // The dimming view and the box; answers the dimming view.
    kit::ui::View* begin(const QRectF& boxFrame);
    kit::ui::Label* addTitle(double width, double height);
    void addButton(const QRectF& frame, const QString& title, long tag);

    kit::ui::Label* titleLabel_ = nullptr;
    kit::ui::Label* messageLabel_ = nullptr;
    kit::ui::View* alertView_ = nullptr;
    kit::ui::View* myView_ = nullptr;
    kit::core::WeakPtr<MyAlertViewDelegate> delegate_;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<MyAlertView> weakFactory_{this};
};

// The display-flip state, shared with the key-press wait of the card commands
// and with the signing flow. The switch is touched on the main thread only;
// the flags are read and written whole by the main thread and the worker.
extern kit::core::WeakPtr<kit::ui::Switch> QWVSignSwitch;
extern std::atomic<std::uint8_t> QWVSignSwitchIsOn;
