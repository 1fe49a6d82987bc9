#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginModelDelegate.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginInfo.h"
#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace kit::ui {
class Button;
}

// The login road without its screen: the key's certificate fills the two
// number fields, the key signs the login message, the signed record goes to
// "login.do" in the hybrid envelope, and a good reply becomes the global
// session (and the web pages' cookies). The panel shows the fields and runs
// the steps through its delegate. Main thread only; the key's calls block
// while the run loop turns, so the model may be gone when they return.
class QMXLoginModel final : public QMXHTTPRequestDelegate {
public:
    static constexpr const char* kWelcomePage = "page/tolv/welcome.html";

    // The enterprise customer number and the user number of a certificate
    // subject.
    struct Numbers {
        QString customerNo;
        QString userNo;
    };
    // Subject split at "@", part 2 split at "|": parts 0 and 1. None when
    // either is missing or empty, or holds markup characters that would
    // break the signed message.
    static std::optional<Numbers> numbersFromSubject(const QString& subject);
    // The message the key signs, built character for character.
    static QString loginMessage(const QString& customerNo, const QString& userNo);

    QMXLoginModel();
    ~QMXLoginModel() override;
    QMXLoginModel(const QMXLoginModel&) = delete;
    QMXLoginModel& operator=(const QMXLoginModel&) = delete;

    void setDelegate(QMXLoginModelDelegate* d) { delegate_ = d ? d->delegateWeakPtr() : nullptr; }

    // The panel's three fields (the user types none of the number fields).
    const QString& txtUserName() const { return userName_; }
    const QString& txtPassword() const { return password_; }
    const QString& txtCheckCode() const { return checkCode_; }
    void setTxtCheckCode(const QString& code) { checkCode_ = code; }
    const QString& passStr() const { return passStr_; }
    void setPassStr(const QString& s) { passStr_ = s; }
    const QString& originData() const { return originData_; }
    const QString& SignResult() const { return signResult_; }

    // Reads the key's certificate into the fields; true when they were filled.
    bool listener();
    void clearTxtFiledContent();
    // The login button: fields checked, message signed, record sent.
    void check();
    // Sends the record with the message and signature held now.
    void login();
    void loginsucFunction(const QVariantMap& result);
    // The reply's first-login or binding-again flag is the text "1".
    static bool needsBinding(const QVariantMap& result);
    // The logout: sent without waiting; the session is cleared at once.
    void ExitSafely();

    static QString imageCodeURL();
    // A new check-code image into the button (never from a cache).
    static void imageCodeButtonPressed(kit::ui::Button& button);

    QMXHTTPRequest* requestOfLogin() const { return requestOfLogin_.get(); }
    QMXHTTPRequest* requestOfLoginOut() const { return requestOfLoginOut_.get(); }
    // A signing error waits this long before its alert.
    static constexpr double kSignErrorPause = 1.0;
    bool signErrorPending() const { return signErrorTimer_ != nullptr; }

private:
    void loginFinished(QMXHTTPRequest* request);
    void fieldsChanged();
    QMXLoginInfo loginInfo() const;

    kit::core::WeakPtr<QMXLoginModelDelegate> delegate_;
    QString userName_;
    QString password_;
    QString checkCode_;
    QString passStr_;
    QString originData_;
    QString signResult_;
    std::unique_ptr<QMXHTTPRequest> requestOfLogin_;
    std::unique_ptr<QMXHTTPRequest> requestOfLoginOut_;
    std::unique_ptr<kit::core::Timer> signErrorTimer_;
    kit::core::WeakPtrFactory<QMXLoginModel> weakFactory_{this};
};
