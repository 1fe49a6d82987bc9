#pragma once

#include "ZozurEvoLib/QWVSignFlow.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVPinEntry.h"
#include "ZozurEvoLib/baseAPI/QWVPublicInfo.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/ViewController.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace kit::ui {
class Button;
}
class QWVPasswordTextField;
class QWVSafeKeyboard;

// Runs one signing for SafeSign: the key information through the cache, the
// certificate's validity, the PIN dialog, VERIFY, the signature with the
// user's confirmation on the key and the SignedData around it. Never shown as
// a screen: it owns the dialog and the worker threads. The main thread turns
// its run loop while the workers run; the workers reach the interface only by
// handing work to the main thread and waiting.
class QWVdoSignViewController final : public kit::ui::ViewController, public QWVSignFlow {
public:
    static constexpr std::uint32_t kMessageCapacity = 10240;
    static constexpr std::uint32_t kResultCapacity = 4096;
    static constexpr long kPinFieldTag = 10001;

    QWVdoSignViewController();
    ~QWVdoSignViewController() override;

    // Registers this controller as the flow SafeSign runs.
    static void registerAsSignFlow();

    int QWVdoSign(const QString& message, QString* signResult) override;

    // Dialog actions.
    void okBtnClicked();
    void cancelBtnClicked();
    void getTheTextFieldLength(QWVPasswordTextField& field);

    // The dialog while it is up, else nullptr.
    kit::ui::View* pinDialog() const { return bgView_.get(); }
    QWVPasswordTextField* pinField() const { return tf0_; }
    QWVSafeKeyboard* keyboard() const { return keyboard_; }
    kit::ui::Button* okButton() const { return okBtn_; }
    kit::ui::Button* cancelButton() const { return cancelBtn_; }

private:
    void Initdosign();
    void beginDoSign();
    // Builds the dialog; false when there is no screen to put it on.
    bool customAlertView();
    void removeDialog();
    // The application quits: the flow ends without the user.
    void endForQuit();
    void end(std::int32_t code);
    void returnSignResult();
    static void showInprogress(const QString& text);
    static void hideInprogress();

    QByteArray QWVSignOri_;
    QByteArray QWVSignResult_;
    _PUBLIC_INFO_ST pPublic_info_;
    std::unique_ptr<QWVPinEntry::PlainText> pin_;
    std::atomic<std::uint8_t> end1_{0};
    std::vector<std::thread> workers_;

    kit::core::WeakPtr<kit::ui::View> bgView_;
    QWVPasswordTextField* tf0_ = nullptr;
    QWVSafeKeyboard* keyboard_ = nullptr;
    kit::ui::Button* cancelBtn_ = nullptr;
    kit::ui::Button* okBtn_ = nullptr;
    std::vector<kit::core::Subscription> targets_;
    kit::core::WeakPtrFactory<QWVdoSignViewController> weakFactory_{this};
};
