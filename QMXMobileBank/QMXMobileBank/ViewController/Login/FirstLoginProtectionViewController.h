#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/TextFieldDelegate.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace kit::ui {
class Control;
class ImageView;
class Label;
class ScrollView;
class TextField;
}  // namespace kit::ui
class KembleReplyDocument;
class WaitLabel;
class YRTCustomBtn;

// Binds this phone to the user's identity by an SMS one-time code: the
// masked mobile number, a countdown button that asks the one-time-code
// service for a code, the code field and the submit button. A verified code
// is followed by the bind notice; a confirmed binding closes the side bar and
// pops the screen. It sets no session.
class FirstLoginProtectionViewController : public QMXBaseViewController,
                                           public QMXHTTPRequestDelegate,
                                           public kit::ui::TextFieldDelegate {
public:
    static constexpr const char* kTitle = "设备绑定";
    static constexpr const char* kBindNoticePath = "common/bindSuccNoticeServer.do";
    static constexpr int kCodeLength = 6;

    FirstLoginProtectionViewController();
    ~FirstLoginProtectionViewController() override;
    QString className() const override { return QStringLiteral("FirstLoginProtectionViewController"); }

    // The opener's record; its "MOBILE_NO" is the user name of the exchanges.
    const QVariantMap& dict() const { return dict_; }
    void setDict(const QVariantMap& d) { dict_ = d; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void creatControl();
    void initData();
    void GetCodeLabelAddAction();

    // --- actions ---
    void getCode();
    void SubMit();
    void ControllOnClick();

    // --- the end of the binding ---
    void sendThirdRequset();
    void loginsucFunction();

    static QString addXingToString(const QString& text);
    // A random whole number from `from` to `to`, both included; `from` when
    // the system's random source fails.
    static int getRandomNumber(int from, int to);
    // The serial text: the configured prefix, the number, the user name and
    // the configured template tag.
    static QString serialText(int number, const QString& userName);

    // --- the code field ---
    void textFieldDidBeginEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                         const QString& replacement) override;
    void textFieldDidEndEditing(kit::ui::TextField& field) override;

    // --- state ---
    const QString& user_name() const { return userName_; }
    const QString& timeStr() const { return timeStr_; }
    const QString& key_main() const { return keyMain_; }
    const QString& key_sec() const { return keySec_; }
    const QString& isNilStr() const { return isNilStr_; }
    const QString& passStr() const { return passStr_; }
    const QString& challenge_data() const { return challengeData_; }
    const QString& error_code() const { return errorCode_; }
    const QString& error_reason() const { return errorReason_; }
    const QString& verification_result() const { return verificationResult_; }
    // A challenge whose text came with keys that can answer it.
    bool hasUsableChallenge() const;

    QMXHTTPRequest* messageRequest() const { return messageRequest_.get(); }
    QMXHTTPRequest* messageRequestSubmit() const { return messageRequestSubmit_.get(); }
    QMXHTTPRequest* messageRequestThird() const { return messageRequestThird_.get(); }

    // --- views ---
    WaitLabel* CustomWaitLabel() const { return waitLabel_; }
    YRTCustomBtn* submitButton() const { return submitButton_; }
    kit::ui::Control* control() const { return control_; }
    kit::ui::ScrollView* scrollerView() const { return scrollerView_; }
    kit::ui::ImageView* logoImage() const { return logoImage_; }
    kit::ui::Label* phone() const { return phone_; }
    kit::ui::Label* phoneNumber() const { return phoneNumber_; }
    kit::ui::TextField* CodeTextField() const { return codeTextField_; }

private:
    enum class Road { Challenge, Response, Notice };

    void buildViews();
    std::unique_ptr<QMXHTTPRequest> makeRequest(const QString& url, Road road);
    void finished(Road road, QMXHTTPRequest* request);
    void challengeFinished(const KembleReplyDocument* reply);
    void responseFinished(const KembleReplyDocument* reply);
    void noticeFinished(QMXHTTPRequest* request);
    void moveCentre(const QPointF& centre, double duration);
    void moveCentreBack();
    double centreYWhileEditing() const;

    QVariantMap dict_;
    QString userName_;
    QString timeStr_;
    QString keyMain_;
    QString keySec_;
    QString isNilStr_;
    QString passStr_;
    QString challengeData_;
    QString errorCode_;
    QString errorReason_;
    QString verificationResult_;
    std::unique_ptr<QMXHTTPRequest> messageRequest_;
    std::unique_ptr<QMXHTTPRequest> messageRequestSubmit_;
    std::unique_ptr<QMXHTTPRequest> messageRequestThird_;
    WaitLabel* waitLabel_ = nullptr;
    YRTCustomBtn* submitButton_ = nullptr;
    kit::ui::Control* control_ = nullptr;
    kit::ui::ScrollView* scrollerView_ = nullptr;
    kit::ui::ImageView* logoImage_ = nullptr;
    kit::ui::Label* phone_ = nullptr;
    kit::ui::Label* phoneNumber_ = nullptr;
    kit::ui::TextField* codeTextField_ = nullptr;
    std::vector<kit::core::Subscription> subscriptions_;
    kit::core::WeakPtrFactory<FirstLoginProtectionViewController> weakFactory_{this};
};
