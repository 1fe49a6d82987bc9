/*
 * Shows a web page and lets it drive the native screen. While the screen is visible a repeating
 * timer asks the page for a pending event; its code is looked up in the registered list and the
 * matching handler runs with the event's name, often a script whose result describes a bar, an
 * alert or a date picker. Answers go back as function calls. Scripts pass through evalJs, which
 * checks the page's address before and after evaluation. Appearing normally starts the load and
 * the timer, disappearing stops both, and late callbacks are dropped once the screen is gone.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseWebViewController.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXActiveMenuSheet.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXNavigatorDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/VYKAlertDO.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/VYKDatePickerHM.h"
#include "QMXLibrary/View/VYKDatePickerYM.h"
#include "QMXLibrary/View/VYKDatePickerYMD.h"
#include "QMXLibrary/View/WaittingView.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/Types.h"
#include "kit/ui/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>

#include <utility>

namespace {

// For the left bar button and runScriptOrClose this text closes the screen instead of going to the
// page.
const QString kBackHome = QStringLiteral("backHome()");
const QString kShowWait = QStringLiteral("showWaitPanel()");
const QString kCloseWait = QStringLiteral("closeWaitPanel()");
const QString kCodeScript = QStringLiteral("getWebkitEventCode()");
const QString kEventScript = QStringLiteral("getWebkitEvent()");
const QString kHiddenKeyBoard = QStringLiteral("hiddenKeyBoard");
const QString kOK = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
const QString kTipTitle = QStringLiteral("提示");
// Compared with the whole text the page sends in HandCode11, so the wording must match exactly.
const QString kOpenedMessage = QStringLiteral("您已开通手机银行服务!");
// Component counts that choose the picker in HandCode09: 3 gives the day picker, 4 the time
// picker, anything else the year-month picker. The 3 is also the number of parts dateFormateHandle
// needs before it shortens a date.
constexpr int kDayComponents = 3;
constexpr int kTimeComponents = 4;

// A number, a missing field and an empty string all fail this test.
bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString && !v.toString().isEmpty(); }

// The path of `base` as a folder: "/ent_bank/" for "/ent_bank".
QString folderOf(const QUrl& base)
{
    // The closing slash makes the prefix test in servesPage stop at a folder boundary: /ent_bank/a
    // matches, /ent_bank2/a does not.
    QString path = base.path();
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

int defaultPort(const QString& scheme)
{
    // Lets an address without a port equal one that spells out the usual port, so https with and
    // without :443 compare the same. Other schemes give -1, which QUrl itself uses for "no port".
    if (scheme == QLatin1String("https"))
        return 443;
    return scheme == QLatin1String("http") ? 80 : -1;
}

}  // namespace

// Reads code and name in one evaluation, so that the page can't change the event between them. An
// exception or undefined becomes the empty text. The name function is called only for a bare code:
// an empty code, "0" or one starting with "{" comes back alone, as in ["0"], while a bare event
// comes back as a pair.
const QString QMXBaseWebViewController::kBareEventScript = QStringLiteral(
    "(function(){"
    "function read(f){try{var v=f();return v===undefined?\"\":String(v);}catch(e){return \"\";}}"
    "var c=read(function(){return getWebkitEventCode();});"
    "if(c===\"\"||c===\"0\"||c.charAt(0)===\"{\")return JSON.stringify([c]);"
    "return JSON.stringify([c,read(function(){return getWebkitEvent();})]);"
    "})()");

QMXBaseWebViewController::QMXBaseWebViewController() = default;

QMXBaseWebViewController::~QMXBaseWebViewController()
{
    // Zero stands for no armed time-out.
    if (loadTimeout_)
        kit::core::RunLoop::main().cancel(loadTimeout_);
    // A screen leaves through viewWillDisappear, which took its wait view
    // away; one destroyed with its window must not reach the root view.
    if (webView_)
        webView_->setDelegate(nullptr);
}

// --- life cycle -----------------------------------------------------------

void QMXBaseWebViewController::setup()
{
    QMXViewController::setup();
    // Clearing first keeps a repeated setup from listing the codes twice. Codes are padded to two
    // digits, so 2 becomes "02" and is tied to the action named "HandCode02:".
    arrayHandCodes_.clear();
    for (int i = kFirstCode; i <= kLastCode; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        registerWithCodeActionName(code, QStringLiteral("HandCode%1:").arg(code));
    }
}

void QMXBaseWebViewController::loadView()
{
    QMXViewController::loadView();
    // The page fills the screen below the bar; subclasses may move it.
    const QRectF bounds = view()->bounds();
    // With bounds 480 high and a bar of 64 the page gets 416; a bar taller than the view gives
    // height 0, not a negative one.
    auto web = std::make_unique<kit::ui::WebView>(
        QRectF(0, navHeight(), bounds.width(), std::max(0.0, bounds.height() - navHeight())));
    web->setAutoresizingMask(kit::ui::FlexibleWidth | kit::ui::FlexibleHeight);
    webView_ = view()->add(std::move(web));
}

void QMXBaseWebViewController::viewDidLoad()
{
    QMXViewController::viewDidLoad();
    // The page decides about the left button (code 02).
    setNavShowBack(false);
    if (webView_) {
        webView_->setDelegate(this);
        webView_->setBackgroundColor(Qt::transparent);
    }
}

void QMXBaseWebViewController::viewWillAppear(bool animated)
{
    QMXViewController::viewWillAppear(animated);
    // A load left over is stopped even when the next step skips loading.
    if (webView_ && webView_->isLoading())
        webView_->stopLoading();
    // A set isNeedReload_ skips the load once: the page stays as it is for this appearance, the
    // flag is cleared, and the next appearance loads again.
    if (!isNeedReload_)
        loadRequest();
    isNeedReload_ = false;
    // Disappearing drops the timer, so a returning screen gets a new one; a timer that is still
    // there is kept, so two never poll side by side.
    if (!timer_)
        startTimer();
}

void QMXBaseWebViewController::viewWillDisappear(bool animated)
{
    QMXViewController::viewWillDisappear(animated);
    cancleLoading();
}

void QMXBaseWebViewController::startTimer()
{
    auto weak = weakWebScreen();
    timer_ = std::make_unique<kit::core::Timer>(kPollInterval, true, [weak] {
        if (QMXBaseWebViewController* self = weak.get())
            self->doRequest();
    });
}

void QMXBaseWebViewController::stopTimer()
{
    timer_.reset();
    // Tells a doRequest whose first read is still out that polling stopped meanwhile; it compares
    // the count it saved with this one.
    ++readingStops_;
}

// --- loading ----------------------------------------------------------------

QString QMXBaseWebViewController::getServerURL(const QString&)
{
    // The base has no address, and loadAddress ignores an empty one, so loadRequest does nothing
    // until a subclass supplies an address.
    return QString();
}

void QMXBaseWebViewController::loadRequest()
{
    loadAddress(getServerURL(requestURL_));
}

void QMXBaseWebViewController::loadAddress(const QString& address)
{
    if (!webView_ || address.isEmpty())
        return;
    webView_->loadRequest(QUrl(address));
    // Armed with the request itself; webViewDidStartLoad arms it afresh when the start is
    // reported.
    armLoadTimeout();
}

void QMXBaseWebViewController::cancleLoading()
{
    QMXHTTPRequest::setNetworkActivity(false);
    if (webView_ && webView_->isLoading())
        webView_->stopLoading();
    // A stopped load reports nothing more: its time-out and wait view end here.
    if (loadTimeout_) {
        kit::core::RunLoop::main().cancel(loadTimeout_);
        loadTimeout_ = 0;
    }
    hideLoadWait();
    stopTimer();
}

void QMXBaseWebViewController::popViewControllerAnimated(bool)
{
    // Load and polling end before the pop. The argument is ignored: the pop is animated either
    // way.
    cancleLoading();
    if (kit::ui::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void QMXBaseWebViewController::popToRootViewControllerAnimated(bool)
{
    // Ends load and polling but leaves the navigation stack alone. loginOut and the kAlertTagStay
    // alert come through here.
    cancleLoading();
}

void QMXBaseWebViewController::loginOut()
{
    popToRootViewControllerAnimated(true);
}

void QMXBaseWebViewController::armLoadTimeout()
{
    auto& loop = kit::core::RunLoop::main();
    // At most one time-out is pending: each new start cancels the earlier one, so kLoadTimeout
    // counts from the latest start.
    if (loadTimeout_)
        loop.cancel(loadTimeout_);
    auto weak = weakWebScreen();
    loadTimeout_ = loop.after(kLoadTimeout, [weak] {
        if (QMXBaseWebViewController* self = weak.get())
            self->loadTimedOut();
    });
}

void QMXBaseWebViewController::loadTimedOut()
{
    // This time-out has just fired, so its handle is dropped first; webViewDidFailLoad below would
    // otherwise cancel a spent one.
    loadTimeout_ = 0;
    if (!webView_ || !webView_->isLoading())
        return;
    // Stopping reports nothing, so the time-out is this load's one failure.
    webView_->stopLoading();
    webViewDidFailLoad(*webView_, QStringLiteral("timed out after %1 s").arg(kLoadTimeout));
}

void QMXBaseWebViewController::showLoadWait()
{
    // Without a root view nothing is shown and the flag is not set, so hideLoadWait has nothing to
    // undo.
    if (kit::ui::View* root = WaittingView::rootView()) {
        WaittingView::showInView(*root);
        loadWaitShown_ = true;
    }
}

void QMXBaseWebViewController::hideLoadWait()
{
    // When no load of this screen put up the wait view, one the page asked for through code 04 is
    // left standing.
    if (!loadWaitShown_)
        return;
    loadWaitShown_ = false;
    if (kit::ui::View* root = WaittingView::rootView())
        WaittingView::hiddenInView(*root);
}

bool QMXBaseWebViewController::webViewShouldStartLoad(kit::ui::WebView&, const QUrl&, kit::ui::WebViewNavigationType)
{
    return true;
}

void QMXBaseWebViewController::webViewDidStartLoad(kit::ui::WebView&)
{
    QMXUtil::showLog2(QStringLiteral("开始加载页面"));
    QMXHTTPRequest::setNetworkActivity(true);
    showLoadWait();
    // Navigations the page starts itself have the same time-out.
    armLoadTimeout();
}

void QMXBaseWebViewController::webViewDidFinishLoad(kit::ui::WebView&)
{
    QMXUtil::showLog2(QStringLiteral("页面加载完成"));
    QMXHTTPRequest::setNetworkActivity(false);
    if (loadTimeout_) {
        kit::core::RunLoop::main().cancel(loadTimeout_);
        loadTimeout_ = 0;
    }
    hideLoadWait();
}

void QMXBaseWebViewController::webViewDidFailLoad(kit::ui::WebView&, const QString& error)
{
    // Called by loadTimedOut as well as by the web view; in the first case the handle is already
    // 0.
    if (loadTimeout_) {
        kit::core::RunLoop::main().cancel(loadTimeout_);
        loadTimeout_ = 0;
    }
    hideLoadWait();
    QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("客户端页面加载失败\n请检查网络环境"));
    QMXUtil::showLog(QStringLiteral("%1 webView didFailLoadWithError errorCode:%2,errorDes:%3")
                         .arg(className())
                         .arg(0)
                         .arg(error));
}

// --- the bridge -------------------------------------------------------------

void QMXBaseWebViewController::registerWithCode(const QString& code, QMXHandCode::Action action)
{
    // Appended at the end, and dispatch stops at the first match, so registering a code again
    // doesn't replace its earlier action.
    arrayHandCodes_.emplace_back(code, std::move(action));
}

void QMXBaseWebViewController::registerWithCodeActionName(const QString& code, const QString& actionName)
{
    registerWithCode(code, actionNamed(actionName));
}

// Turns a name into a callable by searching a table built on first use. The callable receives the
// screen as an argument instead of storing it, so it holds no pointer that could outlive the
// screen. A name without a row, such as "HandCode18:", gives an empty action, which dispatch tests
// for before calling.
QMXHandCode::Action QMXBaseWebViewController::actionNamed(const QString& name) const
{
    using Handler = void (QMXBaseWebViewController::*)(const QString&);
    static const std::vector<std::pair<QString, Handler>> handlers = {
        {QStringLiteral("HandCode01:"), &QMXBaseWebViewController::HandCode01},
        {QStringLiteral("HandCode02:"), &QMXBaseWebViewController::HandCode02},
        {QStringLiteral("HandCode03:"), &QMXBaseWebViewController::HandCode03},
        {QStringLiteral("HandCode04:"), &QMXBaseWebViewController::HandCode04},
        {QStringLiteral("HandCode05:"), &QMXBaseWebViewController::HandCode05},
        {QStringLiteral("HandCode06:"), &QMXBaseWebViewController::HandCode06},
        {QStringLiteral("HandCode07:"), &QMXBaseWebViewController::HandCode07},
        {QStringLiteral("HandCode08:"), &QMXBaseWebViewController::HandCode08},
        {QStringLiteral("HandCode09:"), &QMXBaseWebViewController::HandCode09},
        {QStringLiteral("HandCode10:"), &QMXBaseWebViewController::HandCode10},
        {QStringLiteral("HandCode11:"), &QMXBaseWebViewController::HandCode11},
        {QStringLiteral("HandCode12:"), &QMXBaseWebViewController::HandCode12},
        {QStringLiteral("HandCode13:"), &QMXBaseWebViewController::HandCode13},
        {QStringLiteral("HandCode14:"), &QMXBaseWebViewController::HandCode14},
        {QStringLiteral("HandCode15:"), &QMXBaseWebViewController::HandCode15},
        {QStringLiteral("HandCode16:"), &QMXBaseWebViewController::HandCode16},
        {QStringLiteral("HandCode17:"), &QMXBaseWebViewController::HandCode17},
        {QStringLiteral("HandCode19:"), &QMXBaseWebViewController::HandCode19},
        {QStringLiteral("HandCode20:"), &QMXBaseWebViewController::HandCode20},
        {QStringLiteral("HandCode21:"), &QMXBaseWebViewController::HandCode21},
    };
    for (const auto& entry : handlers)
        if (entry.first == name)
            return [handler = entry.second](QMXBaseWebViewController& screen, const QString& argument) {
                (screen.*handler)(argument);
            };
    return {};
}

// Decides whether evalJs may exchange scripts with the page at this address. It must lie under the
// configured base, with the same scheme, host and port, or be an https page on a listed host. An
// address without a host, such as about:blank, is refused.
bool QMXBaseWebViewController::servesPage(const QUrl& address)
{
    // Dot segments are folded before the path is compared: /ent_bank/../other becomes /other and
    // no longer begins with /ent_bank/.
    const QUrl url = address.adjusted(QUrl::NormalizePathSegments);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    const QUrl base = QUrl(kit::core::Settings::shared().string(QStringLiteral("server.productionBase")))
                          .adjusted(QUrl::NormalizePathSegments);
    if (base.isValid() && scheme == base.scheme().toLower() && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(defaultPort(scheme)) == base.port(defaultPort(scheme))) {
        const QString path = url.path();
        // The base path is also accepted without its closing slash, which the folder form alone
        // would miss.
        if (path == base.path() || path.startsWith(folderOf(base)))
            return true;
    }
    if (scheme != QLatin1String("https"))
        return false;
    // Whole host names are compared, so a subdomain needs its own entry in the list.
    for (const QString& host : kit::core::Settings::shared().strings(QStringLiteral("web.bridgeHosts")))
        if (!host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Runs a script in the page and hands its result to `done`. The callback gets nullopt when the
// page is not one servesPage accepts, and in that first check it runs before evalJs returns. Once
// the screen is gone it isn't called at all, so callers can't count on it for clean-up. An empty
// result is a real answer and differs from nullopt.
void QMXBaseWebViewController::evalJs(const QString& script, std::function<void(const std::optional<QString>&)> done)
{
    if (!webView_ || !servesPage(webView_->url())) {
        if (done)
            done(std::nullopt);
        return;
    }
    auto weak = weakWebScreen();
    webView_->evaluateScript(script, [weak, done = std::move(done)](const QString& result) {
        QMXBaseWebViewController* self = weak.get();
        if (!self || !done)
            return;
        // The page may have gone elsewhere while the script waited.
        if (!self->webView_ || !servesPage(self->webView_->url()))
            done(std::nullopt);
        else
            done(result);
    });
}

void QMXBaseWebViewController::getEventCode(std::function<void(const QString&)> done)
{
    evalJs(kCodeScript, [done = std::move(done)](const std::optional<QString>& result) {
        // A refused page and an empty answer both become "0", the code that dispatch treats as no
        // event.
        if (done)
            done(result && !result->isEmpty() ? *result : QStringLiteral("0"));
    });
}

void QMXBaseWebViewController::getEventName(std::function<void(const QString&)> done)
{
    evalJs(kEventScript, [done = std::move(done)](const std::optional<QString>& result) {
        if (done)
            done(result.value_or(QString()));
    });
}

// One polling tick. The first read may return the whole event as a JSON object, which is run at
// once; any other answer leads to a second script that fetches code and name together. A tick that
// starts while another is running, or while readingHolds_ is above zero, returns without calling
// `finished`.
void QMXBaseWebViewController::doRequest(std::function<void()> finished)
{
    if (tickRunning_ || readingHolds_ > 0)
        return;
    tickRunning_ = true;
    const unsigned stops = readingStops_;
    // The plain `this` relies on evalJs, which drops the callback once the screen is gone.
    evalJs(kCodeScript, [this, finished, stops](const std::optional<QString>& first) {
        // Empty values still go through endTick, since without it tickRunning_ would stay set and
        // block later ticks.
        if (!first) {
            endTick(finished, QVariant(), QVariant());
            return;
        }
        const QVariant read = QMXJSON::JSONValue(*first);
        // Code and name came together, so this event runs even if polling stopped while the read
        // was out.
        if (read.typeId() == QMetaType::QVariantMap) {
            const QVariantMap event = read.toMap();
            endTick(finished, event.value(QStringLiteral("code")), event.value(QStringLiteral("name")));
            return;
        }
        // Covered while the first read was out: a bare event stays in the
        // page (kept or reloaded away on return), nothing is read or run now.
        if (stops != readingStops_) {
            endTick(finished, QVariant(), QVariant());
            return;
        }
        evalJs(kBareEventScript, [this, finished](const std::optional<QString>& second) {
            // A refused page or text that isn't a JSON array gives an empty array, hence an empty
            // code and no action. The answer ["05","getAlert()"] gives code 05 with the name
            // getAlert().
            const QJsonArray pair = QJsonDocument::fromJson(second.value_or(QString()).toUtf8()).array();
            const QString code = pair.size() > 0 && pair.at(0).isString() ? pair.at(0).toString() : QString();
            // An event raised between the two reads comes in the JSON form.
            const QVariant late = QMXJSON::JSONValue(code);
            if (late.typeId() == QMetaType::QVariantMap) {
                const QVariantMap event = late.toMap();
                endTick(finished, event.value(QStringLiteral("code")), event.value(QStringLiteral("name")));
                return;
            }
            endTick(finished, code, pair.size() > 1 ? pair.at(1).toString() : QString());
        });
    });
}

void QMXBaseWebViewController::endTick(const std::function<void()>& finished, const QVariant& code,
                                       const QVariant& argument)
{
    // Cleared before dispatch so that a handler can start a new read; `finished` comes last, after
    // the handler has returned.
    tickRunning_ = false;
    dispatch(code, argument);
    if (finished)
        finished();
}

void QMXBaseWebViewController::dispatch(const QVariant& code, const QVariant& argument)
{
    // Codes are compared as text, so one sent as the number 5 is ignored, just like an empty code
    // or "0".
    if (!isText(code) || code.toString() == QLatin1String("0"))
        return;
    const QString text = code.toString();
    for (const QMXHandCode& registration : arrayHandCodes_) {
        if (registration.code() != text)
            continue;
        QMXUtil::showLog2(text);
        // A name that is not a text reaches the handler as the empty text.
        const QString name = argument.typeId() == QMetaType::QString ? argument.toString() : QString();
        // The action is held in a local and the loop is left right after the call, so a handler
        // may change the list while it runs. A registered code without a handler is logged and
        // does nothing.
        if (QMXHandCode::Action action = registration.action())
            action(*this, name);
        return;
    }
}

// --- callbacks --------------------------------------------------------------

QString QMXBaseWebViewController::callbackCall(const QString& function, const QStringList& values)
{
    // Each value is quoted on its own before joining, so a comma inside one can't split it into
    // two arguments. An empty list gives a call with empty brackets.
    QStringList quoted;
    for (const QString& value : values)
        quoted.append(kit::ui::ScriptText::quoted(value));
    return function + '(' + quoted.join(',') + ')';
}

QString QMXBaseWebViewController::callbackJsonCall(const QString& function, const QString& json)
{
    // The JSON goes in unquoted, so the page's function receives an object or array and not a
    // string; the caller must pass valid JSON.
    return function + '(' + json + ')';
}

QString QMXBaseWebViewController::callbackStatement(const QString& function, const QString& first, const QString& second)
{
    return callbackCall(function, {first, second}) + ';';
}

QString QMXBaseWebViewController::dateCallback(const QString& callback, const QString& date)
{
    // Works on a copy because replace changes the string in place. Each @ in the callback becomes
    // the quoted date, so setDate(@) turns into a call with the date as its argument; a callback
    // without @ is sent unchanged.
    QString script = callback;
    return script.replace('@', kit::ui::ScriptText::quoted(date));
}

QString QMXBaseWebViewController::dateFormateHandle(const QString& text)
{
    // Drops the day for the year-month picker: "2024-05-17" has three parts and becomes "2024-05",
    // while "2024-05" has two and is returned as it is.
    const QStringList parts = text.split('-');
    if (parts.size() < kDayComponents)
        return text;
    return QStringLiteral("%1%2%3").arg(parts[0], QStringLiteral("-"), parts[1]);
}

void QMXBaseWebViewController::callPage(const QString& function, const QStringList& values)
{
    evalJs(callbackCall(function, values));
}

void QMXBaseWebViewController::callPageJson(const QString& function, const QString& json)
{
    evalJs(callbackJsonCall(function, json));
}

void QMXBaseWebViewController::callPageStatement(const QString& function, const QString& first, const QString& second)
{
    evalJs(callbackStatement(function, first, second));
}

// --- handlers ---------------------------------------------------------------

void QMXBaseWebViewController::HandCode01(const QString& argument)
{
    // The argument is itself the script, and its result is not used.
    evalJs(argument);
}

void QMXBaseWebViewController::HandCode02(const QString& argument)
{
    QMXUtil::showLog2(argument);
    auto weak = weakWebScreen();
    // The argument is a script whose JSON result describes the title and both bar buttons. The
    // answer can come after the screen has gone, so the screen is reached through the weak pointer
    // and the buttons keep a weak target too.
    evalJs(argument, [weak](const std::optional<QString>& result) {
        QMXBaseWebViewController* self = weak.get();
        if (!self)
            return;
        QMXNavBar* bar = self->navBar();
        if (result && !result->isEmpty()) {
            const QMXNavigatorDO record(QMXJSON::JSONValue(*result));
            self->setTopItem(std::make_shared<QMXNavItem>(record.title()));
            if (record.leftButton().exist()) {
                // Stored now because the button's action takes no argument and reads the script at
                // the tap. The other branch clears script and button together, so nothing from an
                // earlier description stays behind.
                self->navLeftButtonFun_ = record.leftButton().func().value_or(QString());
                auto back = std::make_shared<QMXBarButtonItem>();
                back->initBackWithTarget(weak, &QMXBaseWebViewController::leftBarButtonPressed);
                bar->setLeftBarButtonItem(std::move(back));
            } else {
                self->navLeftButtonFun_ = QString();
                bar->setLeftBarButtonItem(nullptr);
            }
            if (record.rightButton().exist()) {
                self->navRightButtonFun_ = record.rightButton().func().value_or(QString());
                auto right = std::make_shared<QMXBarButtonItem>();
                right->initWithTitle(record.rightButton().name(), weak, &QMXBaseWebViewController::rightBarButtonPressed);
                bar->setRightBarButtonItem(std::move(right));
            } else {
                self->navRightButtonFun_ = QString();
                bar->setRightBarButtonItem(nullptr);
            }
        }
        // Also reached on an empty or refused answer, which leaves title and buttons as they were.
        bar->setNeedsLayout();
        bar->setNeedsDisplay();
    });
}

void QMXBaseWebViewController::HandCode04(const QString& argument)
{
    // The page controls the wait view on the root view with two exact texts; any other argument
    // changes nothing.
    kit::ui::View* root = WaittingView::rootView();
    if (!root)
        return;
    if (argument == kShowWait)
        WaittingView::showInView(*root);
    else if (argument == kCloseWait)
        WaittingView::hiddenInView(*root);
}

void QMXBaseWebViewController::HandCode05(const QString& argument)
{
    auto weak = weakWebScreen();
    evalJs(argument, [weak](const std::optional<QString>& result) {
        QMXBaseWebViewController* self = weak.get();
        if (!self || !result || result->isEmpty())
            return;
        const VYKAlertDO record(QMXJSON::JSONValue(*result));
        self->alertOKFun_ = record.okFunc();
        self->alertCancelFun_ = record.cancelFunc().value_or(QString());
        // The alert carries its own copy of the scripts, so a later alert that overwrites the two
        // members can't change what this one runs.
        const AlertScripts scripts{record.okBtn(), self->alertOKFun_, self->alertCancelFun_};
        // With two buttons the cancel title comes first and the OK title second, giving indexes 0
        // and 1 at the click. With one button the OK title takes the cancel place and there is no
        // second title.
        if (record.okBtn())
            self->showAlert(kAlertTagPage, record.title(), record.msg(), record.cancelTitle().value_or(kCancel),
                            record.okTitle(), scripts);
        else
            self->showAlert(kAlertTagPage, record.title(), record.msg(), record.okTitle(), std::nullopt, scripts);
    });
}

void QMXBaseWebViewController::HandCode09(const QString& argument)
{
    auto weak = weakWebScreen();
    evalJs(argument, [weak](const std::optional<QString>& result) {
        QMXBaseWebViewController* self = weak.get();
        if (!self)
            return;
        // Kept in the screen because the date is picked later: the delegate methods then read the
        // format and the callback from this record.
        self->baseDatePickerDO_ = VYKDatePickerDO(QMXJSON::JSONValue(result.value_or(QString())));
        const VYKDatePickerDO& request = self->baseDatePickerDO_;
        const QString& format = request.formate();
        const int kind = QMXUtil::getComponentByFormatString(format);
        if (kind == kTimeComponents || kind == kDayComponents) {
            std::optional<QDateTime> start = QMXUtil::getNSDateByString(request.text(), format);
            // Text that can't be read as a date, such as an empty one, makes the picker start at
            // the earliest allowed date.
            if (!start)
                start = QMXUtil::getNSDateByString(request.min(), format);
            const auto latest = QMXUtil::getNSDateByString(request.max(), format);
            const auto earliest = QMXUtil::getNSDateByString(request.min(), format);
            // One member holds either picker, so a new request destroys the previous one, and both
            // kinds answer through the same delegate.
            self->datePickerYMD_ =
                kind == kTimeComponents ? std::make_unique<VYKDatePickerHM>() : std::make_unique<VYKDatePickerYMD>();
            self->datePickerYMD_->setDatePickerYMDDelegate(self);
            // The latest date goes in before the earliest; swapping them would turn the range
            // round.
            self->datePickerYMD_->setPickerWithDate(start, latest, earliest);
            return;
        }
        auto picker = std::make_unique<VYKDatePickerYM>(format);
        picker->setDatePickerYMDelegate(self);
        // The three dates lose their day part first, to fit a year-month format. Unlike above, an
        // unreadable start is passed on without falling back to the minimum.
        const auto start = QMXUtil::getNSDateByString(dateFormateHandle(request.text()), format);
        const auto earliest = QMXUtil::getNSDateByString(dateFormateHandle(request.min()), format);
        const auto latest = QMXUtil::getNSDateByString(dateFormateHandle(request.max()), format);
        picker->setPickerWithDate(start, latest, earliest, format);
        self->datePickerYM_ = std::move(picker);
    });
}

void QMXBaseWebViewController::HandCode10(const QString& argument)
{
    // The root view owns the sheet and the screen holds it weakly. It is reused for later
    // requests, and a new one is made if the root view has dropped it.
    QMXActiveMenuSheet* sheet = activeMenuSheet_.get();
    if (!sheet) {
        kit::ui::View* root = WaittingView::rootView();
        if (!root)
            return;
        auto made = std::make_unique<QMXActiveMenuSheet>();
        made->setDelegate(this);
        sheet = root->add(std::move(made));
        activeMenuSheet_ = sheet->weakSheet();
    }
    // The menu text is set before the sheet slides in, on a reused sheet as well, which may still
    // hold the previous menu.
    sheet->setActiveMenu(argument);
    showActiveMenu();
}

void QMXBaseWebViewController::HandCode11(const QString& argument)
{
    evalJs(argument);
    // An empty argument reports an expired session in the title with no message. The exact
    // opened-service text adds a second button for logging in, and any other text is shown as a
    // plain tip with one button.
    if (argument.isEmpty())
        showAlert(kAlertTagMessage, QStringLiteral("会话过期!"), QString(), kOK, std::nullopt);
    else if (argument == kOpenedMessage)
        showAlert(kAlertTagOpened, kTipTitle, argument, kCancel, QStringLiteral("登录手机银行"));
    else
        showAlert(kAlertTagMessage, kTipTitle, argument, kOK, std::nullopt);
}

void QMXBaseWebViewController::HandCode13(const QString& argument)
{
    evalJs(argument);
    // Follows at once, without waiting for the script's result.
    loginOutToLoginView();
}

void QMXBaseWebViewController::HandCode14(const QString& argument)
{
    evalJs(argument);
}

void QMXBaseWebViewController::HandCode21(const QString&)
{
    // Closes through the method that also ends load and polling.
    popViewControllerAnimated(true);
}

// --- bar and alert buttons --------------------------------------------------

void QMXBaseWebViewController::leftBarButtonPressed()
{
    // No script means HandCode02 has set no left action, so the tap does nothing, not even closing
    // the keyboard.
    if (navLeftButtonFun_.isEmpty())
        return;
    // Editing ends before the script runs or the screen closes, so the keyboard doesn't stay up
    // over what follows.
    view()->endEditing(true);
    kit::core::NotificationCenter::defaultCenter().post(kHiddenKeyBoard);
    QMXUtil::showLog(QStringLiteral("self.navLeftButtonFun:%1").arg(navLeftButtonFun_));
    if (navLeftButtonFun_ == kBackHome) {
        if (kit::ui::NavigationController* nav = navigationController())
            nav->popViewController(true);
        return;
    }
    evalJs(navLeftButtonFun_);
}

void QMXBaseWebViewController::rightBarButtonPressed()
{
    if (!navRightButtonFun_.isEmpty())
        evalJs(navRightButtonFun_);
}

void QMXBaseWebViewController::runScriptOrClose(const QString& script)
{
    // Lets the page close the screen from an alert button by giving backHome() as its script;
    // other text is evaluated in the page.
    if (script == kBackHome)
        popViewControllerAnimated(true);
    else
        evalJs(script);
}

void QMXBaseWebViewController::showAlert(int tag, const QString& title, const QString& message,
                                         const QString& cancelTitle, const std::optional<QString>& otherTitle,
                                         const AlertScripts& scripts)
{
    // The alert can stay up longer than the screen, so its block checks the weak pointer and a
    // late tap is ignored. Tag and scripts are copied into the block.
    auto weak = weakWebScreen();
    auto alert = UIAlertViewBlock::alertWithTitle(
        title, message,
        [weak, tag, scripts](int buttonIndex) {
            if (QMXBaseWebViewController* self = weak.get())
                self->alertViewClickedButtonAtIndex(tag, buttonIndex, scripts);
        },
        cancelTitle, otherTitle);
    alert->show();
}

void QMXBaseWebViewController::showAlert(int tag, const QString& title, const QString& message,
                                         const QString& cancelTitle, const std::optional<QString>& otherTitle)
{
    showAlert(tag, title, message, cancelTitle, otherTitle, AlertScripts{});
}

void QMXBaseWebViewController::alertViewClickedButtonAtIndex(int tag, int buttonIndex, const AlertScripts& scripts)
{
    switch (tag) {
    case kAlertTagPage:
        // With one button the index is not looked at, and an empty script simply closes the alert.
        // With two, index 1 is the OK button and index 0 the cancel button, the order in which
        // HandCode05 passes the titles.
        if (!scripts.twoButtons) {
            if (!scripts.ok.isEmpty())
                runScriptOrClose(scripts.ok);
        } else if (buttonIndex == 1) {
            evalJs(scripts.ok);
        } else if (buttonIndex == 0) {
            runScriptOrClose(scripts.cancel);
        }
        return;
    case kAlertTagStay:
        popToRootViewControllerAnimated(true);
        return;
    case kAlertTagPop:
        if (kit::ui::NavigationController* nav = navigationController())
            nav->popViewController(true);
        return;
    default:
        return;
    }
}

// --- pickers and the action menu ----------------------------------------------

void QMXBaseWebViewController::datePickerYMD(VYKDatePickerYMD&, const QDateTime& dateResult)
{
    // The date goes back in the format the page asked for, which is read from the record
    // HandCode09 stored.
    answerDate(QMXUtil::getDateStringByFormateString(baseDatePickerDO_.formate(), dateResult));
}

void QMXBaseWebViewController::datePickerYM(VYKDatePickerYM&, const std::optional<QDateTime>& dateResult)
{
    // Year-month answers keep their own form, whatever the page's format.
    if (dateResult)
        answerDate(QMXUtil::getDateStringByFormateString(QStringLiteral("yyyy-MM"), *dateResult));
}

void QMXBaseWebViewController::answerDate(const QString& date)
{
    // An answer is lost silently if the page has moved to an address servesPage refuses.
    evalJs(dateCallback(baseDatePickerDO_.callback(), date));
}

void QMXBaseWebViewController::showActiveMenu()
{
    QMXActiveMenuSheet* sheet = activeMenuSheet_.get();
    if (!sheet)
        return;
    // Page and bar ignore touches while the sheet is up; hideActiveMenu has to run to make them
    // usable again.
    if (webView_)
        webView_->setUserInteractionEnabled(false);
    navBar()->setUserInteractionEnabled(false);
    sheet->showShieldView();
    kit::core::WeakPtr<QMXActiveMenuSheet> weak = sheet->weakSheet();
    // The sheet belongs to the root view and may go before the block runs, hence the weak pointer.
    kit::ui::View::animate(0.4, 0, kit::ui::AnimationCurve::EaseIn, [weak] {
        if (QMXActiveMenuSheet* s = weak.get())
            s->setShowPosition();
    });
}

void QMXBaseWebViewController::hideActiveMenu()
{
    // Touches come back before the sheet is looked up, so page and bar don't stay blocked when the
    // sheet is already gone.
    if (webView_)
        webView_->setUserInteractionEnabled(true);
    navBar()->setUserInteractionEnabled(true);
    QMXActiveMenuSheet* sheet = activeMenuSheet_.get();
    if (!sheet)
        return;
    sheet->hiddenShieldView();
    kit::core::WeakPtr<QMXActiveMenuSheet> weak = sheet->weakSheet();
    kit::ui::View::animate(0.1, 0, kit::ui::AnimationCurve::EaseIn, [weak] {
        if (QMXActiveMenuSheet* s = weak.get())
            s->setHiddenPosition();
    });
}

void QMXBaseWebViewController::menuFuncBtnPressed()
{
    // Hiding only moves the sheet away, so its chosen function can still be read afterwards and
    // run in the page.
    hideActiveMenu();
    if (QMXActiveMenuSheet* sheet = activeMenuSheet_.get())
        evalJs(sheet->selectedFuncName());
}

void QMXBaseWebViewController::menuCancelBtnPressed()
{
    hideActiveMenu();
}
