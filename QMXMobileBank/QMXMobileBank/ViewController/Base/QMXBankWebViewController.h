#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseWebViewController.h"
#include "kembleKeyBoard/KembleView.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/TextFieldDelegate.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMXHTTPRequest;
class QMXSmsCodeCommands;
class kembleKeyBoard;
class shoppingAlert;

namespace kit::ui {
class Button;
class NavigationController;
class TextField;
class View;
}  // namespace kit::ui

// The screen every page of the bank's server runs in. Beyond the bridge of
// its base it builds the bar a page asks for (ordinary, coloured, the
// merchant search with its city and QR buttons, the ticket search), answers
// the wait panel and the action sheet, and the session commands: 14 drops the
// session, 29 remembers the page to come back to, both bring up the login
// side bar; 25 and 30 hand back what 29 remembered.
class QMXBankWebViewController : public QMXBaseWebViewController, public kit::ui::TextFieldDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "QMXBankWebViewController";
    static constexpr const char* kMainListPage = "page/tolv/qybank/mainLists.html";
    static constexpr const char* kSessionTimeOut = "sessionTimeOut";
    static constexpr const char* kHiddenKeyBoard = "hiddenKeyBoard";
    static constexpr const char* kO2OTitle = "searchSelectO2O";
    static constexpr const char* kTicketTitle = "searchSelectTicket";
    static constexpr const char* kHomeCitySetting = "bankWeb.homeCity";
    static constexpr double kShortScreen = 500;
    static constexpr double kShortScreenMargin = 110;
    static constexpr double kSheetDuration = 0.25;
    static constexpr double kFieldWidth = 160;
    static constexpr double kControlHeight = 30;
    // The orange of the coloured bars.
    static QColor barColor();

    // A bank screen for a page of the server, ready to push.
    static std::unique_ptr<QMXBankWebViewController> screenForPage(const QString& page);
    // An opener for screens that open pages: pushes a bank screen with the
    // page onto the navigation controller `from` is on, while it lives.
    static std::function<void(const QString& page)> pageOpener(kit::ui::ViewController& from);

    QMXBankWebViewController();
    ~QMXBankWebViewController() override;
    QString className() const override { return QStringLiteral("QMXBankWebViewController"); }
    kit::core::WeakPtr<QMXBankWebViewController> weakBankScreen() { return weakFactory_.getWeakPtr(); }

    // --- life cycle ---
    void viewDidLoad() override;
    void Iphone4Or4s();
    void initNavBar() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void registerUserNotificationWebs();

    // --- the page's address ---
    // requestFullURL when set; the request address as it stands for a
    // full-URL screen (for the screen's life); else the server's path.
    void loadRequest() override;
    // Always the server address of a path: later addresses of a full-URL
    // screen (code 25's page) are server pages.
    QString getServerURL(const QString& path) override;
    const QString& requestFullURL() const { return requestFullURL_; }
    void setRequestFullURL(const QString& url) { requestFullURL_ = url; }

    // --- keyboards and the product sheet ---
    void keyboardWillShowInWeb(const kit::core::Notification& notice);
    void keyboardWillHideInWeb(const kit::core::Notification& notice);
    void hideKeyBoard();
    shoppingAlert* SAlert() const;
    void setSAlert(shoppingAlert* sheet);
    kembleKeyBoard* showKeyboardFinance() const { return showKeyboardFinance_.get(); }
    kembleKeyBoard* showKeyboardPassword() const { return showKeyboardPassword_.get(); }
    kembleKeyBoard* showKeyboardNumber() const { return showKeyboardNumber_.get(); }
    void setShowKeyboardFinance(std::unique_ptr<kembleKeyBoard> k);
    void setShowKeyboardPassword(std::unique_ptr<kembleKeyBoard> k);
    void setShowKeyboardNumber(std::unique_ptr<kembleKeyBoard> k);

    // --- the server time ---
    // Asks the server for its time for the password keyboard; the answer
    // goes to the password keyboard open when it arrives.
    void getServerTimer(kembleKeyBoard* keyboard);
    bool isServerTimeLoading() const;
    const QString& ServerTime() const { return ServerTime_; }

    // --- the bar ---
    kit::ui::TextField* SearchView() const;
    kit::ui::Button* SearchButon() const;
    kit::ui::Button* cityName() const;
    kit::ui::Button* QRcoder() const;
    const QString& searchContext() const { return searchContext_; }
    const QString& callMethod() const { return callMethod_; }
    void setCallMethod(const QString& name) { callMethod_ = name; }
    const QString& selectedElementId() const { return selectedElementId_; }
    void setSelectedElementId(const QString& id) { selectedElementId_ = id; }

    void leftBarButtonPressed() override;
    void rightBarButtonPressed() override;
    void AddressleftBarButtonPressed();
    void JumpIntoQRPayScanViewController();
    void textFieldDidBeginEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;

    // The element's frame in the page, to `done`; the zero rectangle when
    // the page gives fewer than four numbers.
    void getFrameOfElement(const QString& elementId, std::function<void(const QRectF&)> done);
    static QString frameOfElementScript(const QString& elementId);
    static QRectF frameFromText(const QString& text);

    // --- commands ---
    void HandCode02(const QString& argument) override;
    void HandCode04(const QString& argument) override;
    void HandCode10(const QString& argument) override;
    void HandCode12(const QString& argument) override;
    void HandCode13(const QString& argument) override;
    void HandCode14(const QString& argument) override;
    void HandCode25(const QString& argument);
    void HandCode29(const QString& argument);
    void HandCode30(const QString& argument);
    // --- one-time-code commands 27 and 28 ---
    // 27 asks for an SMS code, 28 answers it; each reply calls the callback
    // its own command named (callMethod is set as by the other commands).
    void HandCode27(const QString& argument);
    void HandCode28(const QString& argument);
    // The commands' attempt: its time text, keys, texts and requests.
    QMXSmsCodeCommands& smsCodeCommands();

    // --- signing, QR and envelope commands 15, 22, 23, 24, 26 ---
    static constexpr const char* kNameCardSiteSetting = "bankWeb.nameCardSite";
    // The key in the jack signs the page's text when it is the login's key;
    // the poll reads nothing while the key works.
    void HandCode15(const QString& argument) override;
    // The account name card for the page's "name", RSA-enciphered.
    void HandCode22(const QString& argument);
    // The cash order of the page's script result.
    void HandCode23(const QString& argument);
    // The page's "oldReq" in the request envelope; "" when none can be made.
    void HandCode24(const QString& argument);
    // A scanner for the page; the scan goes back without a reload.
    void HandCode26(const QString& argument);
    // "true <name> 请到链接地址下载 <site>/".
    static QString nameCardText(const QString& encipheredName);
    // --- sharing, shop and contact commands: 11, 31, 32, 33, 34 ---
    // 11: the contact picker; a pick calls the page with the element id, the
    // name and the cleaned number, the page staying as it is.
    void HandCode11(const QString& argument) override;
    // 31: the share sheet for the share text stored under the page's "id".
    void HandCode31(const QString& argument);
    // 32 and 33: the product sheet; 32 hands back the quantity, 33 the
    // choice {"num", "productId"} of the product the page sends.
    void HandCode32(const QString& argument);
    void HandCode33(const QString& argument);
    // 34: the last position as {"latitude", "longitude"} texts.
    void HandCode34(const QString& argument);
    // The open sheet with its quantity back at "1", else a new one; either
    // way on top of the root screen's view. None without a root screen.
    shoppingAlert* shareshoppingAlert();
    const QString& shareText() const { return shareText_; }

protected:
    QMXHandCode::Action actionNamed(const QString& name) const override;

private:
    void removeSearchControls();
    kit::ui::TextField* addSearchField(double barWidth, double barHeight);
    kit::ui::Button* addSearchButton(const QRectF& field);
    void colourBar();
    void applyNavigator(const QVariant& record);
    void moveSheet(double y);
    void openAmountKeyboard(const QString& id, const QString& callback);
    void openPasswordKeyboard(const QString& id, const QString& callback, int maxLen, int minLen);
    void openNumberKeyboard(const QString& id, const QString& callback, int maxLen);
    using KeyboardAnswer = std::function<void(QMXBankWebViewController&, KembleView&, long, const QString&)>;
    KembleView::Block keyboardBlock(KembleView& view, KeyboardAnswer answer);
    // Adds the keyboard's view to the root screen's view and slides it in.
    static void showOnRoot(kembleKeyBoard& keyboard);
    // Slides the login side bar in when the root is the container's stack.
    static void bringUpLoginPanel();

    QString requestFullURL_;
    bool fullURLMode_ = false;
    kit::core::WeakPtr<kit::ui::View> searchView_;
    kit::core::WeakPtr<kit::ui::View> searchButon_;
    kit::core::WeakPtr<kit::ui::View> cityName_;
    kit::core::WeakPtr<kit::ui::View> qrCoder_;
    std::vector<kit::core::Subscription> controlTargets_;
    QString searchContext_;
    QString callMethod_;
    QString selectedElementId_;
    std::unique_ptr<kembleKeyBoard> showKeyboardFinance_;
    std::unique_ptr<kembleKeyBoard> showKeyboardPassword_;
    std::unique_ptr<kembleKeyBoard> showKeyboardNumber_;
    kit::core::WeakPtr<kit::ui::View> sAlert_;
    std::shared_ptr<QMXHTTPRequest> getServerTime_;
    QString ServerTime_;
    std::vector<kit::core::Subscription> notices_;
    // Signing, QR and envelope commands.
    // The page's answer to a scan, with the callMethod of the moment.
    void answerScan(const QString& text);
    std::unique_ptr<kit::core::Timer> signErrorTimer_;
    QString shareText_;
    std::unique_ptr<QMXSmsCodeCommands> smsCodeCommands_;
    kit::core::WeakPtrFactory<QMXBankWebViewController> weakFactory_{this};
};
