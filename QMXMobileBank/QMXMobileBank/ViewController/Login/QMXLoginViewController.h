#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginModelDelegate.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/media/AudioRouteSource.h"
#include "kit/ui/Image.h"
#include "kit/ui/TextFieldDelegate.h"

#include <QString>

class kembleKeyBoard;

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class TextField;
class View;
}  // namespace kit::ui
class VYKRadioButton;

// The login panel, the right side bar of the root container: the sign-in
// view while nobody is signed in, the signed-in user's view while the global
// state holds a session. The key on the headset jack fills the two number
// fields; the login road itself is QMXLoginModel's.
class QMXLoginViewController : public QMXBaseViewController,
                               public QMXLoginModelDelegate,
                               public kit::ui::TextFieldDelegate {
public:
    static constexpr const char* kSignUpPage = "page/tolv/sign/signLists.html";
    static constexpr const char* kEnterpriseLicensePage = "page/tolv/qybank/mainLists.html";
    static constexpr const char* kMyAccountPage = "page/tolv/account/main/mainLists.html";
    // The head picture's user-default key (not the remembered login name).
    static constexpr const char* kHeadImageKey = "QMXLoginHeadImage";

    // Hands the chosen (edited) picture to `chosen`, or never calls it.
    using PhotoPicker = std::function<void(std::function<void(const kit::ui::Image&)> chosen)>;
    static void setPhotoPicker(PhotoPicker picker);
    // Makes the bank web screen showing a page of the server.
    using BankScreenMaker = std::function<std::unique_ptr<kit::ui::ViewController>(const QString& page)>;
    static void setBankScreenMaker(BankScreenMaker maker);
    static std::unique_ptr<kit::ui::ViewController> bankWebScreen(const QString& page);

    QMXLoginViewController();
    ~QMXLoginViewController() override;
    QString className() const override { return QStringLiteral("QMXLoginViewController"); }

    void setup() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- signing key and certificate ---
    bool isHeadsetPluggedIn();
    void outputDeviceChanged(kit::media::AudioRouteChange reason);
    void listener();

    // --- sign-in, result, logout ---
    void loginButtonPressed();
    void check() { model_.check(); }
    void ExitSafely();
    void reshowView() override;
    void clearTxtFiledContent() { model_.clearTxtFiledContent(); }
    void writeLoginInfo(const QMXLoginSession& session) override;

    // --- check-code row ---
    void showCheckCode();
    void hiddenImageCode() override;
    void initRadioButton();
    void imageCodeButtonPressed();

    // --- links ---
    void regiestButtonPressed();
    void EnterpriseLicense() { pushToBankWebViewController(QString::fromLatin1(kEnterpriseLicensePage)); }
    void myAccount() { pushToBankWebViewController(QString::fromLatin1(kMyAccountPage)); }
    void pushToBankWebViewController(const QString& page);
    void BankTel();

    // --- head picture, login type ---
    void getQRcodeFromPhoto();
    void saveHeaderImage(const kit::ui::Image& image);
    void changeLoginTypeButtonPressed();
    bool LoginType() const { return loginType_; }

    // --- keyboards and fields ---
    void hideKeyboard();
    // A secure keyboard for the password field, with the server's time.
    void creatKembleKeyBoard();
    kembleKeyBoard* showKeyboard() const { return showKeyboard_.get(); }
    void keyboardWillShow();
    bool textFieldShouldBeginEditing(kit::ui::TextField&) override { return false; }
    bool textFieldShouldChangeCharacters(kit::ui::TextField& field, kit::ui::TextRange range,
                                         const QString& replacement) override;

    // --- further operations ---
    bool checkInput();
    static QString addXingToString(const QString& text);
    // The device-binding screen with the login reply's record, pushed onto
    // the navigation stack that holds the panel.
    void gotoFirstLoginProtectionViewController(const QVariantMap& result) override;

    QMXLoginModel& model() { return model_; }
    kit::ui::View* loginView() const { return loginView_; }
    kit::ui::View* usrIfnoView() const { return usrIfnoView_; }
    kit::ui::TextField* txtUserName() const { return txtUserName_; }
    kit::ui::TextField* txtPassword() const { return txtPassword_; }
    kit::ui::TextField* txtCheckCode() const { return txtCheckCode_; }
    kit::ui::Button* btnImageCode() const { return btnImageCode_; }
    kit::ui::Button* headImage() const { return headImage_; }
    kit::ui::Button* btnUsrNameType() const { return btnUsrNameType_; }
    kit::ui::Button* SelfRegistration() const { return selfRegistration_; }
    kit::ui::Button* loginButton() const { return loginButton_; }
    kit::ui::Button* logoutButton() const { return logoutButton_; }
    kit::ui::View* fourBtnView() const { return fourBtnView_; }
    // The row's buttons: sign-up, enterprise licence, my account, hotline.
    kit::ui::Button* linkButton(int i) const { return links_[static_cast<std::size_t>(i)]; }
    kit::ui::Label* userName() const { return userName_; }
    kit::ui::Label* EnterpriseName() const { return enterpriseName_; }
    kit::ui::Label* lastLoginTime() const { return lastLoginTime_; }
    kit::ui::Label* device() const { return device_; }
    VYKRadioButton* radioButton() const { return radioButton_; }

private:
    // QMXLoginModelDelegate
    void loginFieldsChanged(QMXLoginModel& model) override;
    void hideSidebar() override;
    void openBankPage(const QString& page) override;

    void buildViews();
    void reloadSomeView();
    void initPasswordInput();
    void seclectLoginType();
    void setTextPlaceHolder();
    void registerUserNotifications();
    void showStoredHeadImage(bool fallback);
    kit::ui::Button* addButton(kit::ui::View& parent, const QRectF& frame, const QString& title,
                               std::function<void()> action, double fontSize = 17);

    QMXLoginModel model_;
    bool loginType_ = false;
    bool checkButtonMoved_ = false;
    kit::ui::View* loginView_ = nullptr;
    kit::ui::View* usrIfnoView_ = nullptr;
    kit::ui::TextField* txtUserName_ = nullptr;
    kit::ui::TextField* txtPassword_ = nullptr;
    kit::ui::ImageView* iconPassword_ = nullptr;
    kit::ui::ImageView* underLineImagePassword_ = nullptr;
    kit::ui::TextField* txtCheckCode_ = nullptr;
    kit::ui::ImageView* iconCheckCode_ = nullptr;
    kit::ui::ImageView* underLineImageCheckCode_ = nullptr;
    kit::ui::Button* btnImageCode_ = nullptr;
    VYKRadioButton* radioButton_ = nullptr;
    kit::ui::Button* headImage_ = nullptr;
    kit::ui::Button* headButton_ = nullptr;
    kit::ui::Button* btnUsrNameType_ = nullptr;
    kit::ui::Button* selfRegistration_ = nullptr;
    kit::ui::Button* loginButton_ = nullptr;
    kit::ui::Button* logoutButton_ = nullptr;
    kit::ui::View* fourBtnView_ = nullptr;
    std::array<kit::ui::Button*, 4> links_{};
    kit::ui::Label* userName_ = nullptr;
    kit::ui::Label* enterpriseName_ = nullptr;
    kit::ui::Label* lastLoginTime_ = nullptr;
    kit::ui::Label* device_ = nullptr;
    std::unique_ptr<kembleKeyBoard> showKeyboard_;
    std::vector<kit::core::Subscription> subscriptions_;
    kit::core::WeakPtrFactory<QMXLoginViewController> weakFactory_{this};
};
