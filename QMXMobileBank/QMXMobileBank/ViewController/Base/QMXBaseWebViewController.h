#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuSheetDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXHandCode.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/VYKDatePickerDO.h"
#include "QMXLibrary/View/VYKDatePickerYMDDelegate.h"
#include "QMXLibrary/View/VYKDatePickerYMDelegate.h"
#include "QMXLibrary/ViewController/QMXViewController.h"
#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"
#include "kit/ui/WebViewDelegate.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMXActiveMenuSheet;
class QMXBarButton;
class VYKDatePickerYM;
class VYKDatePickerYMD;

namespace kit::ui {
class WebView;
}

// The screen that shows one bank page and answers it through the page
// bridge: while the screen is visible the page is read ten times a second
// for its pending event (getWebkitEventCode(), and getWebkitEvent() for the
// bare form), and the event's code picks the handler registered for it.
// Handlers answer by calling a function of the page.
//
// Script answers come later (the engine is asynchronous), so every read and
// every evaluation continues in a callback; a callback that finds the screen
// gone does nothing. Only pages on the configured server base (scheme, host,
// port and path) or on a host the settings allow ("web.bridgeHosts") are
// read or given scripts: a page of another origin gets no answer.
//
// Subclasses add handlers by overriding HandCodeNN (the base ones run
// otherwise) and, for codes the base has none for, actionNamed().
class QMXBaseWebViewController : public QMXViewController,
                                 public kit::ui::WebViewDelegate,
                                 public VYKDatePickerYMDDelegate,
                                 public VYKDatePickerYMDelegate,
                                 public QMXActiveMenuSheetDelegate {
public:
    static constexpr double kPollInterval = 0.1;
    static constexpr double kLoadTimeout = 60;
    static constexpr int kFirstCode = 1;
    static constexpr int kLastCode = 34;
    // Alert tags of the alert-button table.
    static constexpr int kAlertTagPage = 1;
    static constexpr int kAlertTagMessage = 2;
    static constexpr int kAlertTagOpened = 3;
    static constexpr int kAlertTagStay = 4;
    static constexpr int kAlertTagPop = 1024;

    // The second read of the bare form: the code read again and, when one is
    // pending, its argument, in one script so that no page timer runs in
    // between. Answers the JSON list [code] or [code, argument]; a code read
    // that gives a JSON-form event (raised between the reads) is [event].
    static const QString kBareEventScript;

    QMXBaseWebViewController();
    ~QMXBaseWebViewController() override;
    QString className() const override { return QStringLiteral("QMXBaseWebViewController"); }
    kit::core::WeakPtr<QMXBaseWebViewController> weakWebScreen() { return weakFactory_.getWeakPtr(); }

    // --- life cycle ---
    void setup() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- loading ---
    virtual void loadRequest();
    // The address of a page; the base has none (a plain base screen loads nothing).
    virtual QString getServerURL(const QString& path);
    void cancleLoading();
    void stopTimer();
    // The screen's own pops: loading and reading stop first.
    void popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    void loginOut();
    // Called by code 13's handler; empty here.
    virtual void loginOutToLoginView() {}

    const QString& requestURL() const { return requestURL_; }
    void setRequestURL(const QString& url) { requestURL_ = url; }
    bool isNeedReload() const { return isNeedReload_; }
    void setNeedReload(bool reload) { isNeedReload_ = reload; }
    bool IsUseFullURL() const { return isUseFullURL_; }
    void setIsUseFullURL(bool full) { isUseFullURL_ = full; }
    kit::ui::WebView* baseWebView() const { return webView_; }
    bool isPolling() const { return static_cast<bool>(timer_); }

    // --- the bridge ---
    // Appends a registration; the earliest one of a code is the one used.
    void registerWithCode(const QString& code, QMXHandCode::Action action);
    // The same with the handler found by its name ("HandCode05:").
    void registerWithCodeActionName(const QString& code, const QString& actionName);
    const std::vector<QMXHandCode>& arrayHandCodes() const { return arrayHandCodes_; }

    // Evaluates the script in the page; `done` gets its text, "" for
    // undefined or a throw, none when there is no page or the page may not
    // be served. Never called once the screen is gone.
    void evalJs(const QString& script, std::function<void(const std::optional<QString>&)> done = {});
    void getEventCode(std::function<void(const QString&)> done);
    void getEventName(std::function<void(const QString&)> done);
    // One reading of the page; skipped while the previous one runs.
    // `finished` runs once the reading (and the handler it ran) ended.
    void doRequest(std::function<void()> finished = {});
    // Whether the bridge serves a page at this address.
    static bool servesPage(const QUrl& url);

    // --- the callback forms; every quoted value escaped for a script literal ---
    // "%@('%@')", "%@('%@','%@')", "%@('%@','%@','%@')" by the number of values;
    // numbers and lengths ('%d', '%ld') are given as their decimal text.
    static QString callbackCall(const QString& function, const QStringList& values);
    // "%@(%@)": a JSON text, as it stands.
    static QString callbackJsonCall(const QString& function, const QString& json);
    // "%@('%@','%@');"
    static QString callbackStatement(const QString& function, const QString& first, const QString& second);
    // Code 09's answer: every "@" of the callback replaced by the quoted date.
    static QString dateCallback(const QString& callback, const QString& date);
    // "%@%@%@": a day with hyphens cut to its year and month.
    static QString dateFormateHandle(const QString& text);

    // --- handlers (argument: the event's text) ---
    virtual void HandCode01(const QString& argument);
    virtual void HandCode02(const QString& argument);
    virtual void HandCode03(const QString&) {}
    virtual void HandCode04(const QString& argument);
    virtual void HandCode05(const QString& argument);
    virtual void HandCode06(const QString&) {}
    virtual void HandCode07(const QString&) {}
    virtual void HandCode08(const QString&) {}
    virtual void HandCode09(const QString& argument);
    virtual void HandCode10(const QString& argument);
    virtual void HandCode11(const QString& argument);
    virtual void HandCode12(const QString&) {}
    virtual void HandCode13(const QString& argument);
    virtual void HandCode14(const QString& argument);
    virtual void HandCode15(const QString&) {}
    virtual void HandCode16(const QString&) {}
    virtual void HandCode17(const QString&) {}
    virtual void HandCode19(const QString&) {}
    virtual void HandCode20(const QString&) {}
    virtual void HandCode21(const QString& argument);

    // --- bar and alert buttons ---
    virtual void leftBarButtonPressed();
    virtual void rightBarButtonPressed();
    // The scripts an alert of code 05 was shown with: they stay with it.
    struct AlertScripts {
        bool twoButtons = false;
        QString ok;
        QString cancel;
    };
    virtual void alertViewClickedButtonAtIndex(int tag, int buttonIndex, const AlertScripts& scripts);
    const QString& navLeftButtonFun() const { return navLeftButtonFun_; }
    const QString& navRightButtonFun() const { return navRightButtonFun_; }
    const QString& alertOKFun() const { return alertOKFun_; }
    const QString& alertCancelFun() const { return alertCancelFun_; }

    // --- pickers and the action menu ---
    void datePickerYMD(VYKDatePickerYMD& picker, const QDateTime& dateResult) override;
    void datePickerYM(VYKDatePickerYM& picker, const std::optional<QDateTime>& dateResult) override;
    const VYKDatePickerDO& baseDatePickerDO() const { return baseDatePickerDO_; }
    VYKDatePickerYMD* datePickerYMD() const { return datePickerYMD_.get(); }
    VYKDatePickerYM* datePickerYM() const { return datePickerYM_.get(); }
    // Made on first use, held by the root screen's view.
    QMXActiveMenuSheet* activeMenuSheet() const { return activeMenuSheet_.get(); }
    void showActiveMenu();
    void hideActiveMenu();
    void menuFuncBtnPressed() override;
    void menuCancelBtnPressed() override;

    // --- the web view's delegate ---
    bool webViewShouldStartLoad(kit::ui::WebView&, const QUrl&, kit::ui::WebViewNavigationType) override;
    void webViewDidStartLoad(kit::ui::WebView& webView) override;
    void webViewDidFinishLoad(kit::ui::WebView& webView) override;
    void webViewDidFailLoad(kit::ui::WebView& webView, const QString& error) override;

protected:
    // The handler operation of that name; none when the screen has none.
    // Subclasses answer the names of their own handlers and ask the base for
    // the rest.
    virtual QMXHandCode::Action actionNamed(const QString& name) const;
    // Evaluates a callback call, the result unused.
    void callPage(const QString& function, const QStringList& values);
    void callPageJson(const QString& function, const QString& json);
    void callPageStatement(const QString& function, const QString& first, const QString& second);
    // An alert whose buttons come back to alertViewClickedButtonAtIndex.
    void showAlert(int tag, const QString& title, const QString& message, const QString& cancelTitle,
                   const std::optional<QString>& otherTitle, const AlertScripts& scripts);
    void showAlert(int tag, const QString& title, const QString& message, const QString& cancelTitle,
                   const std::optional<QString>& otherTitle);
    // Runs a page script, or closes the screen for "backHome()".
    void runScriptOrClose(const QString& script);
    // Screens that build their own bars keep the bar's scripts here.
    void setNavLeftButtonFun(const QString& script) { navLeftButtonFun_ = script; }
    void setNavRightButtonFun(const QString& script) { navRightButtonFun_ = script; }
    // Loads an address as it stands, with the load time-out.
    void loadAddress(const QString& address);
    // While held (holds count), the poll reads nothing, so a handler that
    // waits with the run loop turning is not overtaken by the page's next
    // event; that event stays in the page for the first tick after release.
    void holdReading() { ++readingHolds_; }
    void releaseReading() { --readingHolds_; }

private:
    void startTimer();
    void dispatch(const QVariant& code, const QVariant& argument);
    void endTick(const std::function<void()>& finished, const QVariant& code, const QVariant& argument);
    void armLoadTimeout();
    void loadTimedOut();
    void showLoadWait();
    void hideLoadWait();
    void answerDate(const QString& date);

    kit::ui::WebView* webView_ = nullptr;
    QString requestURL_;
    bool isNeedReload_ = false;
    bool isUseFullURL_ = false;
    std::unique_ptr<kit::core::Timer> timer_;
    bool tickRunning_ = false;
    int readingHolds_ = 0;
    // Counts the stops of reading: a tick begun before a stop reads no more.
    unsigned readingStops_ = 0;
    std::vector<QMXHandCode> arrayHandCodes_;
    QString navLeftButtonFun_;
    QString navRightButtonFun_;
    QString alertOKFun_;
    QString alertCancelFun_;
    VYKDatePickerDO baseDatePickerDO_;
    std::unique_ptr<VYKDatePickerYMD> datePickerYMD_;
    std::unique_ptr<VYKDatePickerYM> datePickerYM_;
    kit::core::WeakPtr<QMXActiveMenuSheet> activeMenuSheet_;
    kit::core::RunLoop::TaskId loadTimeout_ = 0;
    bool loadWaitShown_ = false;
    kit::core::WeakPtrFactory<QMXBaseWebViewController> weakFactory_{this};
};
