/*
 * Runs the commands a bank web page sends to its native screen. viewDidLoad() starts the web cache
 * and fits the web view, viewWillAppear() observes the keyboards, and loadRequest() picks the
 * address. actionNamed() turns a handler name into a HandCode method, which reads its text as JSON
 * or evaluates it in the page first, and answers through callPage() or evalJs(). callMethod_ keeps
 * the callback name of several commands until the answer is ready, so a newer command replaces it.
 * Callbacks that may outlive the screen reach it through weak references.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"

#include "QMXMobileBank/QMXMobileBank/DataObject/AddressBook/QMXAddressBookModel.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebCache.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXNavigatorDO.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXPageSignCommand.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCardResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXShopSheetCommand.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXSmsCodeCommands.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/CityList/BTViewController.h"
#include "QMXMobileBank/QMXMobileBank/View/Share/QMXShareSheet.h"
#include "QMXMobileBank/QMXMobileBank/View/ShoppingCart/shoppingAlert.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/GetServerTimer.h"
#include "QMXMobileBank/Share/Util/QMXShareTexts.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/UIActionSheetBlock.h"
#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/Object/QMXNavItem.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/KeyboardNotice.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScriptText.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace {

const QString kBackHome = QStringLiteral("backHome()");
// HandCode04() compares its whole argument with these two texts, so a call with a trailing
// semicolon or a space inside matches neither.
const QString kShowWait = QStringLiteral("showWaitPanel()");
const QString kCloseWait = QStringLiteral("closeWaitPanel()");
const QString kTip = QStringLiteral("温馨提示");
const QString kNoKeyword = QStringLiteral("请输入关键字,😄");
constexpr double kGreyComponent = 183.0 / 255.0;
constexpr int kKeyboardWebSearch = 10;
constexpr int kReturnSearch = 6;
constexpr unsigned long kLoginPanelStyle = 1;
// The x, y, width and height, in the order in which frameOfElementScript() joins them.
constexpr int kFrameParts = 4;
constexpr int kDefaultMaxLen = 20;
constexpr int kDefaultMinLen = 1;
// The password and the number keyboard both use type 0 and differ in their other settings; the
// amount keyboard uses type 2.
constexpr int kCharacterPads = 0;
constexpr int kAmountPad = 2;
constexpr int kColouredTitles = 1;

// The integer value of an entry; `fallback` when absent, zero or no number.
int lengthOf(const QVariant& v, int fallback)
{
    // A page may send a length as text or as a number: "8" and 8 both give 8, while "abc", an
    // empty text, 0 and -3 give the fallback.
    bool ok = false;
    const int n = v.typeId() == QMetaType::QString ? v.toString().toInt(&ok) : v.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

QString withoutCommas(QString text)
{
    return text.remove(QLatin1Char(','));
}

template <class T>
T* viewAs(const kit::core::WeakPtr<kit::ui::View>& weak)
{
    // The cast is unchecked, so T must be the type of the view the reference was taken from. A
    // view that is gone gives null, which every caller of the accessors has to expect.
    return static_cast<T*>(weak.get());
}

// Takes the view out of its parent, which hands over its ownership; the result is dropped here, so
// the view goes with it. The reference is emptied too, and the matching accessor then gives null.
void removeView(kit::core::WeakPtr<kit::ui::View>& weak)
{
    if (kit::ui::View* v = weak.get())
        v->removeFromSuperview();
    weak = {};
}

// Only a real text counts. The number 6 reads as an empty text, so a page has to send its type as
// "6" for HandCode13() to recognise it.
QString textOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

}  // namespace

QColor QMXBankWebViewController::barColor()
{
    return QColor::fromRgbF(1.0F, 162.0F / 255.0F, 75.0F / 255.0F, 1.0F);
}

std::unique_ptr<QMXBankWebViewController> QMXBankWebViewController::screenForPage(const QString& page)
{
    auto screen = QMXViewController::create<QMXBankWebViewController>();
    screen->setRequestURL(page);
    return screen;
}

// Gives scanners and result screens a way to open a page on top of `from`. The navigation
// controller is looked up at the time of the call, so a screen that was destroyed, or is in no
// navigation stack, opens nothing.
std::function<void(const QString&)> QMXBankWebViewController::pageOpener(kit::ui::ViewController& from)
{
    kit::core::WeakPtr<kit::ui::ViewController> weak = from.weak();
    return [weak](const QString& page) {
        kit::ui::ViewController* screen = weak.get();
        kit::ui::NavigationController* nav = screen ? screen->navigationController() : nullptr;
        if (nav)
            nav->pushViewController(screenForPage(page), true);
    };
}

QMXBankWebViewController::QMXBankWebViewController() = default;

QMXBankWebViewController::~QMXBankWebViewController()
{
    // The sheet and the controls live in views this screen does not own.
    removeView(sAlert_);
}

// --- life cycle -------------------------------------------------------------

void QMXBankWebViewController::viewDidLoad()
{
    // The base goes first because Iphone4Or4s() resizes the web view and returns without effect
    // when there is none yet.
    QMXBaseWebViewController::viewDidLoad();
    QMXBankWebCache::initWebCache();
    Iphone4Or4s();
}

// On a screen lower than kShortScreen the web view's height becomes the screen's height less
// kShortScreenMargin, while its origin and width stay. The height comes from the screen and not
// from the current frame, so calling it twice does not shrink the view twice.
void QMXBankWebViewController::Iphone4Or4s()
{
    const double height = kit::core::Device::profile().screenHeight;
    kit::ui::WebView* web = baseWebView();
    if (!web || height >= kShortScreen)
        return;
    const QRectF f = web->frame();
    web->setFrame(QRectF(f.x(), f.y(), f.width(), height - kShortScreenMargin));
}

void QMXBankWebViewController::initNavBar()
{
    if (hideNavBar())
        return;
    QMXBaseWebViewController::initNavBar();
    setNavBarBg(kit::ui::Image::named(QStringLiteral("nav_bg.png")));
    // Before the base turns navShowBack off: a pushed screen keeps the back
    // item until the page's bar replaces it.
    showBackBarButton();
}

void QMXBankWebViewController::viewWillAppear(bool animated)
{
    QMXBaseWebViewController::viewWillAppear(animated);
    registerUserNotificationWebs();
}

void QMXBankWebViewController::registerUserNotificationWebs()
{
    auto& center = kit::core::NotificationCenter::defaultCenter();
    auto weak = weakBankScreen();
    // This runs at every appearance. Without the clearing, a screen that comes back would hold a
    // second set of observers if the first were still there, and would react twice to each notice.
    // viewWillDisappear() clears the list as well, so a covered screen does not follow another
    // screen's keyboard.
    notices_.clear();
    notices_.push_back(center.observe(QString::fromLatin1(kit::ui::KeyboardNotice::kWillShow), nullptr,
                                      [weak](const kit::core::Notification& n) {
                                          if (QMXBankWebViewController* self = weak.get())
                                              self->keyboardWillShowInWeb(n);
                                      }));
    notices_.push_back(center.observe(QString::fromLatin1(kit::ui::KeyboardNotice::kWillHide), nullptr,
                                      [weak](const kit::core::Notification& n) {
                                          if (QMXBankWebViewController* self = weak.get())
                                              self->keyboardWillHideInWeb(n);
                                      }));
    notices_.push_back(center.observe(QString::fromLatin1(kHiddenKeyBoard), nullptr,
                                      [weak](const kit::core::Notification&) {
                                          if (QMXBankWebViewController* self = weak.get())
                                              self->hideKeyBoard();
                                      }));
    // The name must match the entry in actionNamed()'s table letter for letter, the colon
    // included, or the lookup falls through to the base.
    registerWithCodeActionName(QStringLiteral("24"), QStringLiteral("HandCode24:"));
}

void QMXBankWebViewController::viewWillDisappear(bool animated)
{
    QMXBaseWebViewController::viewWillDisappear(animated);
    notices_.clear();
}

// --- the page's address -------------------------------------------------------

void QMXBankWebViewController::loadRequest()
{
    // requestFullURL_ wins over everything else and is loaded as it stands. Without it,
    // fullURLMode_ decides whether requestURL() goes out unchanged or is first completed by
    // getServerURL().
    if (!requestFullURL_.isEmpty()) {
        loadAddress(requestFullURL_);
        return;
    }
    // The full-URL mode holds for this screen's own page as long as the
    // screen lives: a reload at a later appearance is the same page.
    if (IsUseFullURL()) {
        // The request for the full-URL mode is used up by the first load that sees it;
        // fullURLMode_ carries it on for later loads of this screen.
        setIsUseFullURL(false);
        fullURLMode_ = true;
    }
    loadAddress(fullURLMode_ ? requestURL() : getServerURL(requestURL()));
}

QString QMXBankWebViewController::getServerURL(const QString& path)
{
    return QMXShareUtil::getServerURL(path);
}

// --- keyboards and the product sheet -----------------------------------------------

shoppingAlert* QMXBankWebViewController::SAlert() const
{
    return viewAs<shoppingAlert>(sAlert_);
}

// Only a weak reference is kept, because the root view owns the sheet. SAlert() therefore gives
// null once the sheet is destroyed, even when nobody called this with null.
void QMXBankWebViewController::setSAlert(shoppingAlert* sheet)
{
    sAlert_ = sheet ? sheet->weak() : kit::core::WeakPtr<kit::ui::View>();
}

void QMXBankWebViewController::setShowKeyboardFinance(std::unique_ptr<kembleKeyBoard> k)
{
    showKeyboardFinance_ = std::move(k);
}

void QMXBankWebViewController::setShowKeyboardPassword(std::unique_ptr<kembleKeyBoard> k)
{
    showKeyboardPassword_ = std::move(k);
}

void QMXBankWebViewController::setShowKeyboardNumber(std::unique_ptr<kembleKeyBoard> k)
{
    showKeyboardNumber_ = std::move(k);
}

// Slides the product sheet to the height y and leaves its x and size alone. Without a sheet
// nothing happens. The animation block holds the sheet weakly, as the sheet may be removed before
// the block runs.
void QMXBankWebViewController::moveSheet(double y)
{
    shoppingAlert* sheet = SAlert();
    if (!sheet)
        return;
    kit::core::WeakPtr<kit::ui::View> weak = sheet->weak();
    kit::ui::View::animate(kSheetDuration, 0, kit::ui::AnimationCurve::EaseIn, [weak, y] {
        if (kit::ui::View* v = weak.get()) {
            const QRectF f = v->frame();
            v->setFrame(QRectF(f.x(), y, f.width(), f.height()));
        }
    });
}

void QMXBankWebViewController::keyboardWillShowInWeb(const kit::core::Notification& notice)
{
    if (shoppingAlert* sheet = SAlert()) {
        const double screen = kit::core::Device::profile().screenHeight;
        // Rests the sheet on the keyboard: with a screen 568 high, a keyboard of 216 and a sheet
        // of 200, y is 152 and the sheet ends at 352, where the keyboard begins. When the keyboard
        // hides, the same sheet goes back to 568 - 200 = 368.
        moveSheet(screen - kit::ui::KeyboardNotice::endHeight(notice.userInfo) - sheet->frame().height());
    }
    // The system keyboard and a secure one are never on screen together.
    hideKeyBoard();
    QMXUtil::showLog2(QStringLiteral("系统键盘出现了"));
}

void QMXBankWebViewController::keyboardWillHideInWeb(const kit::core::Notification&)
{
    if (shoppingAlert* sheet = SAlert())
        moveSheet(kit::core::Device::profile().screenHeight - sheet->frame().height());
}

// Closes each secure keyboard that is open. The methods that open a keyboard call this first, so a
// new one does not share the screen with an old one. It also runs when the system keyboard comes
// up and on the kHiddenKeyBoard notice.
void QMXBankWebViewController::hideKeyBoard()
{
    for (std::unique_ptr<kembleKeyBoard>* field : {&showKeyboardFinance_, &showKeyboardNumber_, &showKeyboardPassword_}) {
        if (!*field)
            continue;
        // The confirm it runs may reach this screen again: the field is
        // emptied first, and the keyboard lives until the confirm is done.
        std::unique_ptr<kembleKeyBoard> keyboard = std::move(*field);
        kembleKeyBoard::dissMisskeyboard(keyboard->myKeyboardView());
    }
}

// --- the server time ------------------------------------------------------------

bool QMXBankWebViewController::isServerTimeLoading() const
{
    return getServerTime_ && getServerTime_->isLoading();
}

// Asks the server for the time that a password record needs. The reply goes into ServerTime_ and
// to the password keyboard that is open when it arrives, which may be a later one than the
// keyboard that caused the request.
void QMXBankWebViewController::getServerTimer(kembleKeyBoard*)
{
    std::shared_ptr<QMXHTTPRequest> request = GetServerTimer::makeRequest(GetServerTimer::kScreenTimeout);
    auto weak = weakBankScreen();
    request->setCompletionBlock([weak](QMXHTTPRequest* r) {
        QMXBankWebViewController* self = weak.get();
        if (!self) {
            // The wait view was put on the root and not on this screen, so it has to come down
            // even when the screen is gone.
            QMXHTTPRequest::hideRootWaitView();
            return;
        }
        // This copy keeps the request alive while the block runs, even if getServerTime_ is
        // replaced meanwhile.
        const std::shared_ptr<QMXHTTPRequest> keep = self->getServerTime_;
        const GetServerTimer::Reply reply = GetServerTimer::finishReply(*r);
        if (!reply.isObject)
            return;
        // A reply object without a time stores the placeholder, which openPasswordKeyboard() tests
        // for before it uses the kept time. A reply that is no object leaves the earlier time as
        // it was.
        self->ServerTime_ = reply.time.value_or(QString::fromLatin1(GetServerTimer::kPlaceholder));
        // The keyboard open now: one closed meanwhile packs nothing more.
        const std::optional<QString> time = reply.handedTime();
        kembleKeyBoard* open = self->showKeyboardPassword_.get();
        if (time && open && open->myKeyboardView())
            open->myKeyboardView()->setTimeStr(*time);
    });
    // Stored before the start, because isServerTimeLoading() and the completion block both look at
    // getServerTime_.
    getServerTime_ = request;
    request->start();
    QMXHTTPRequest::showRootWaitView();
}

// --- the bar ------------------------------------------------------------------

kit::ui::TextField* QMXBankWebViewController::SearchView() const
{
    return viewAs<kit::ui::TextField>(searchView_);
}

kit::ui::Button* QMXBankWebViewController::SearchButon() const
{
    return viewAs<kit::ui::Button>(searchButon_);
}

kit::ui::Button* QMXBankWebViewController::cityName() const
{
    return viewAs<kit::ui::Button>(cityName_);
}

kit::ui::Button* QMXBankWebViewController::QRcoder() const
{
    return viewAs<kit::ui::Button>(qrCoder_);
}

// An empty function text means that the page's left button has nothing to run, and the press is
// ignored. Otherwise the product sheet goes first: it lies on the root view and would stay on
// screen after the page has moved on.
void QMXBankWebViewController::leftBarButtonPressed()
{
    if (navLeftButtonFun().isEmpty())
        return;
    removeView(sAlert_);
    QMXBaseWebViewController::leftBarButtonPressed();
}

// Serves the bar's right button, the small search button and the keyboard's return key. Without a
// search field the page's function text is evaluated as it stands. With a field the text is taken
// as a function name and called with what the user typed; an empty field only brings up the alert.
void QMXBankWebViewController::rightBarButtonPressed()
{
    if (navRightButtonFun().isEmpty())
        return;
    kit::ui::TextField* field = SearchView();
    if (!field) {
        evalJs(navRightButtonFun());
        return;
    }
    const QString text = field->text();
    if (text.isEmpty()) {
        QMXUtil::showAlert(kTip, kNoKeyword);
        return;
    }
    field->forceResignFirstResponder();
    // Kept so that HandCode04() can put the text back if the page rebuilds the bar, and with it
    // the field, during the search.
    searchContext_ = text;
    callPage(navRightButtonFun(), {text});
}

void QMXBankWebViewController::AddressleftBarButtonPressed()
{
    kit::ui::NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto picker = QMXViewController::create<BTViewController>();
    auto weak = weakBankScreen();
    picker->setCityName([weak](const QString& name) {
        QMXBankWebViewController* self = weak.get();
        if (!self)
            return;
        // Looked up only when the name arrives: HandCode02() may have removed or rebuilt the city
        // button while the picker was open.
        if (kit::ui::Button* city = self->cityName())
            city->setTitle(name);
        // Coming back from the picker keeps the page as it is.
        self->setNeedReload(true);
    });
    nav->pushViewController(std::move(picker), true);
}

void QMXBankWebViewController::JumpIntoQRPayScanViewController()
{
    kit::ui::NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto scanner = QMXViewController::create<QRPayScanViewController>();
    scanner->setTitle(QStringLiteral("扫一扫"));
    // The scanner gets callMethod_ as it is now, which is the callback name left by the last
    // command that set one.
    scanner->setCallBackFun(callMethod_);
    scanner->setPageOpener(pageOpener(*this));
    nav->pushViewController(std::move(scanner), true);
}

void QMXBankWebViewController::textFieldDidBeginEditing(kit::ui::TextField& field)
{
    if (&field != SearchView())
        return;
    // addSearchButton() adds the button hidden; it appears with the first edit and is not hidden
    // again when editing ends.
    if (kit::ui::Button* button = SearchButon())
        button->setHidden(false);
}

bool QMXBankWebViewController::textFieldShouldReturn(kit::ui::TextField& field)
{
    if (&field == SearchView())
        rightBarButtonPressed();
    return true;
}

// --- element frames -------------------------------------------------------------

QString QMXBankWebViewController::frameOfElementScript(const QString& elementId)
{
    const QString target = QStringLiteral("document.getElementById(%1)").arg(kit::ui::ScriptText::quoted(elementId));
    // Adds up the offsets of the element and its offset parents to get its place in the page. An
    // element at 10,20 inside a parent at 5,100, sized 80 by 30, gives "15,120,80,30". An unknown
    // id gives an empty text.
    return QStringLiteral("(function(){var t=%1;if(!t)return \"\";var x=0,y=0,n=t;"
                          "while(n&&n.nodeType===1){x+=n.offsetLeft;y+=n.offsetTop;n=n.offsetParent;}"
                          "return x+\",\"+y+\",\"+t.offsetWidth+\",\"+t.offsetHeight;})()")
        .arg(target);
}

// Reads "x,y,width,height". Fewer than four parts, as in the empty text for an unknown element,
// give an empty rectangle. A part that is no number reads as 0, and parts after the fourth are
// ignored.
QRectF QMXBankWebViewController::frameFromText(const QString& text)
{
    const QStringList parts = text.split(',');
    if (parts.size() < kFrameParts)
        return {};
    return QRectF(parts[0].toFloat(), parts[1].toFloat(), parts[2].toFloat(), parts[3].toFloat());
}

// The result comes later, through `done`. It is also called when the script gives no result or the
// element does not exist, then with an empty rectangle, so a caller has to check for that.
void QMXBankWebViewController::getFrameOfElement(const QString& elementId, std::function<void(const QRectF&)> done)
{
    evalJs(frameOfElementScript(elementId), [done = std::move(done)](const std::optional<QString>& result) {
        if (done)
            done(frameFromText(result.value_or(QString())));
    });
}

// --- code 02 ----------------------------------------------------------------------

void QMXBankWebViewController::removeSearchControls()
{
    // The tap subscriptions go before the buttons they belong to. This has to run before each new
    // bar is built, or the old field and buttons would stay in the bar under the new ones.
    controlTargets_.clear();
    removeView(searchView_);
    removeView(searchButon_);
    removeView(cityName_);
    removeView(qrCoder_);
}

// Replaces the picture that initNavBar() set with an empty image, so that the plain colour shows.
void QMXBankWebViewController::colourBar()
{
    QMXNavBar* bar = navBar();
    bar->setBackgroundColor(barColor());
    setNavBarBg(kit::ui::Image());
}

// Places the field in the middle of the bar and then shifts it by 10 to the right and 10 down. The
// bar owns the field: the returned pointer is for immediate use, and searchView_ refers to it
// weakly.
kit::ui::TextField* QMXBankWebViewController::addSearchField(double barWidth, double barHeight)
{
    auto field = std::make_unique<kit::ui::TextField>(QRectF((barWidth - kFieldWidth) / 2 + 10,
                                                             (barHeight - kControlHeight) / 2 + 10, kFieldWidth,
                                                             kControlHeight));
    field->setDelegate(this);
    field->setKeyboardType(kKeyboardWebSearch);
    field->setReturnKeyType(kReturnSearch);
    field->setPlaceholder(QStringLiteral("请输入关键字"));
    field->setPlaceholderColor(QColor::fromRgbF(kGreyComponent, kGreyComponent, kGreyComponent, 1.0F));
    field->setFont(kit::ui::systemFont(13));
    field->setTextAlignment(kit::ui::TextAlignment::Left);
    field->setBackgroundColor(Qt::transparent);
    // The bezel border.
    field->layer().setBorderColor(QColor(128, 128, 128));
    field->layer().setBorderWidth(1);
    kit::ui::TextField* raw = navBar()->add(std::move(field));
    searchView_ = raw->weak();
    return raw;
}

// Lies inside the right end of the field, so it must be added after the field to be on top. For a
// field at x 60 with width 200 the button runs from 230 to 250, which leaves 10 to the field's
// edge at 260.
kit::ui::Button* QMXBankWebViewController::addSearchButton(const QRectF& field)
{
    auto button = std::make_unique<kit::ui::Button>(QRectF(field.x() + field.width() - 30, field.y() + 5, 20, 20));
    button->setImage(kit::ui::Image::named(QStringLiteral("search.png")));
    button->setHidden(true);
    auto weak = weakBankScreen();
    controlTargets_.push_back(button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (QMXBankWebViewController* self = weak.get())
            self->rightBarButtonPressed();
    }));
    kit::ui::Button* raw = navBar()->add(std::move(button));
    searchButon_ = raw->weak();
    return raw;
}

// The argument is a script whose result is the JSON of the new bar. The old search controls go at
// once, before the page has answered. If the answer is empty or missing, the title and the two bar
// buttons stay as they were and the bar is only laid out and drawn again.
void QMXBankWebViewController::HandCode02(const QString& argument)
{
    removeSearchControls();
    QMXUtil::showLog2(argument);
    auto weak = weakBankScreen();
    evalJs(argument, [weak](const std::optional<QString>& result) {
        QMXBankWebViewController* self = weak.get();
        if (!self)
            return;
        if (result && !result->isEmpty())
            self->applyNavigator(QMXJSON::JSONValue(*result));
        QMXNavBar* bar = self->navBar();
        bar->setNeedsLayout();
        bar->setNeedsDisplay();
    });
}

// Sets up the whole bar from the page's record. The title also picks the layout: kO2OTitle brings
// the field with the search, city and QR buttons, kTicketTitle the field and the search button,
// and two further titles just the coloured background. With other titles the background is left as
// it is.
void QMXBankWebViewController::applyNavigator(const QVariant& value)
{
    const QMXNavigatorDO record(value);
    auto item = std::make_shared<QMXNavItem>(record.title());
    QMXNavBar* bar = navBar();
    const double bw = bar->frame().width();
    const double bh = bar->frame().height();
    const QString& title = record.title();
    auto weak = weakBankScreen();
    if (title == QLatin1String(kO2OTitle) || title == QLatin1String(kTicketTitle)) {
        colourBar();
        kit::ui::TextField* field = addSearchField(bw, bh);
        const QRectF f = field->frame();
        addSearchButton(f);
        if (title == QLatin1String(kO2OTitle)) {
            auto city = std::make_unique<kit::ui::Button>(QRectF(10, (bh - kControlHeight) / 2 + 10, 60, kControlHeight));
            // The city found for this run comes first; the one kept in the settings is used only
            // while none is known.
            const QString& located = QMXMBankGlobal::sharedData().cityName();
            city->setTitle(located.isEmpty()
                               ? kit::core::Settings::shared().string(QString::fromLatin1(kHomeCitySetting))
                               : located);
            city->setTitleColor(Qt::white);
            controlTargets_.push_back(city->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
                if (QMXBankWebViewController* self = weak.get())
                    self->AddressleftBarButtonPressed();
            }));
            auto qr = std::make_unique<kit::ui::Button>(QRectF(f.x() + f.width() + 20, (bh - 20) / 2 + 10, 25, 20));
            qr->setBackgroundImage(kit::ui::Image::named(QStringLiteral("QRCode_Web.png")));
            controlTargets_.push_back(qr->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
                if (QMXBankWebViewController* self = weak.get())
                    self->JumpIntoQRPayScanViewController();
            }));
            // Field, search button, city button, QR button: in this order.
            cityName_ = bar->add(std::move(city))->weak();
            qrCoder_ = bar->add(std::move(qr))->weak();
        }
        // The search field takes the place of the title, so the title text that selected this
        // layout is not shown.
        item->setTitle(QString());
    } else if (title == QStringLiteral("电影票服务") || title == QStringLiteral("景区门票服务")) {
        colourBar();
    }
    setTopItem(item);

    if (record.leftButton().exist()) {
        // A button the page sent without a function is still shown, but its function text is then
        // empty and leftBarButtonPressed() ignores the tap.
        setNavLeftButtonFun(record.leftButton().func().value_or(QString()));
        auto back = std::make_shared<QMXBarButtonItem>();
        back->initBackWithTarget(weak, &QMXBankWebViewController::leftBarButtonPressed);
        bar->setLeftBarButtonItem(std::move(back));
    } else {
        // The function is cleared together with the button, so that nothing of the previous page's
        // bar can still be run.
        setNavLeftButtonFun(QString());
        bar->setLeftBarButtonItem(nullptr);
    }
    if (record.rightButton().exist()) {
        setNavRightButtonFun(record.rightButton().func().value_or(QString()));
        const QString& name = record.rightButton().name();
        auto right = std::make_shared<QMXBarButtonItem>();
        right->initWithTitle(name, weak, &QMXBankWebViewController::rightBarButtonPressed);
        // These three names are keys and not captions: the title is cleared, and sharing and the
        // cart get a picture instead. Other names are shown as the button's title.
        if (name == QStringLiteral("分享")) {
            right->setTitle(QString());
            right->setImg(kit::ui::Image::named(QStringLiteral("onekey_share.png")));
        } else if (name == QLatin1String("search")) {
            right->setTitle(QString());
        } else if (name == QLatin1String("shopCart")) {
            right->setTitle(QString());
            right->setImg(kit::ui::Image::named(QStringLiteral("shop_car_icon")));
        }
        bar->setRightBarButtonItem(std::move(right));
    } else {
        setNavRightButtonFun(QString());
        bar->setRightBarButtonItem(nullptr);
    }
}

// --- codes 04 and 10 --------------------------------------------------------------

void QMXBankWebViewController::HandCode04(const QString& argument)
{
    kit::ui::View* root = WaittingView::rootView();
    if (!root)
        return;
    if (argument == kShowWait) {
        WaittingView::showInView(*root);
    } else if (argument == kCloseWait) {
        WaittingView::hiddenInView(*root);
        // A page that rebuilt its bar while it searched gets its text back.
        if (kit::ui::TextField* field = SearchView(); field && !searchContext_.isEmpty())
            field->setText(searchContext_);
    }
}

void QMXBankWebViewController::HandCode10(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    if (read.typeId() != QMetaType::QVariantList)
        return;
    // The two lists are filled in step, so the index of the tapped line finds its script. An
    // element that is no object still adds an empty text to both; leaving it out of one list would
    // shift the scripts after it.
    QStringList names;
    QStringList scripts;
    for (const QVariant& entry : read.toList()) {
        const QVariantMap map = entry.typeId() == QMetaType::QVariantMap ? entry.toMap() : QVariantMap();
        names.append(textOf(map.value(QStringLiteral("name"))));
        scripts.append(textOf(map.value(QStringLiteral("func"))));
    }
    if (names.isEmpty())
        return;
    auto weak = weakBankScreen();
    auto sheet = UIActionSheetBlock::actionSheetCancleTitle(
        QStringLiteral("取消"), names, [weak, scripts](int index) {
            QMXBankWebViewController* self = weak.get();
            // The script runs only for an index inside the list, so an index that stands for no
            // entry does nothing.
            if (!self || index < 0 || index >= scripts.size())
                return;
            QMXUtil::showLog2(scripts[index]);
            self->evalJs(scripts[index]);
        });
    sheet->show();
}

// --- secure-keyboard commands ------------------------------------------------------------

void QMXBankWebViewController::showOnRoot(kembleKeyBoard& keyboard)
{
    // On the first showing the keyboard object still owns its view and hands it over to the root
    // view. Later the view is already in a view tree and is moved only if it has another parent.
    // The view object stays the same throughout, so `view` remains valid for the last line.
    kit::ui::View* root = WaittingView::rootView();
    KembleView* view = keyboard.myKeyboardView();
    if (!root || !view)
        return;
    if (std::unique_ptr<KembleView> owned = keyboard.takeKeyboardView())
        root->addSubview(std::move(owned));
    else if (view->superview() != root)
        root->addSubview(view->removeFromSuperview());
    keyboard.show1(view);
}

// Wraps an answer as a callback for the keyboard view, and runs it only while both the screen and
// the view exist. The answer gets the two as arguments, so it should capture plain values such as
// the id and the callback name and no pointers to either.
KembleView::Block QMXBankWebViewController::keyboardBlock(KembleView& view, KeyboardAnswer answer)
{
    // Held by the keyboard view: reaches the screen and the view without owning them.
    auto weak = weakBankScreen();
    kit::core::WeakPtr<kit::ui::View> weakView = view.weak();
    return [weak, weakView, answer = std::move(answer)](long length, const QString& text) {
        QMXBankWebViewController* self = weak.get();
        auto* v = static_cast<KembleView*>(weakView.get());
        if (self && v)
            answer(*self, *v, length, text);
    };
}

// The argument is a script; its result is an object with id, callback and type, and max and min
// for a password. Type "1" opens the amount keyboard and "2" the password keyboard, while other
// types only record the element id. With max "8" and no min the limits are 8 and 1.
void QMXBankWebViewController::HandCode12(const QString& argument)
{
    auto weak = weakBankScreen();
    evalJs(argument, [weak](const std::optional<QString>& result) {
        QMXBankWebViewController* self = weak.get();
        if (!self)
            return;
        const QVariant read = QMXJSON::JSONValue(result.value_or(QString()));
        const QVariantMap request = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
        const QString id = textOf(request.value(QStringLiteral("id")));
        const QString callback = textOf(request.value(QStringLiteral("callback")));
        const QString type = textOf(request.value(QStringLiteral("type")));
        self->selectedElementId_ = id;
        if (type == QLatin1String("1"))
            self->openAmountKeyboard(id, callback);
        else if (type == QLatin1String("2"))
            self->openPasswordKeyboard(id, callback, lengthOf(request.value(QStringLiteral("max")), kDefaultMaxLen),
                                       lengthOf(request.value(QStringLiteral("min")), kDefaultMinLen));
    });
}

// Opens the amount keyboard and sends what is typed to the page as the id and a text. The type is
// set before initKembleKeboard(), and the view is asked for after it. Closing the old keyboard
// first may run that keyboard's own confirm, so the page can get a last answer for the earlier
// field before this one opens.
void QMXBankWebViewController::openAmountKeyboard(const QString& id, const QString& callback)
{
    hideKeyBoard();
    showKeyboardFinance_ = std::make_unique<kembleKeyBoard>();
    showKeyboardFinance_->setKeyboardtyp(kAmountPad);
    showKeyboardFinance_->initKembleKeboard();
    KembleView* view = showKeyboardFinance_->myKeyboardView();
    if (!view)
        return;
    view->cilck(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView& v, long, const QString&) {
        self.callPage(callback, {id, v.gold()});
    }));
    view->cancle(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView&, long, const QString& text) {
        self.callPage(callback, {id, text});
    }));
    view->returnKey(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView&, long,
                                                        const QString& amount) {
        // Any amount above zero is an amount, 0.50 included.
        bool ok = false;
        // "12.5" goes to the page, and this block leaves the keyboard open. "0", an empty text and
        // "abc" all read as nothing above zero: the page is not told and the keyboard is closed.
        if (amount.toDouble(&ok) > 0 && ok) {
            self.callPage(callback, {id, amount});
            return;
        }
        // The keyboard leaves the field at once, so hideKeyBoard() cannot close it again. It moves
        // into a shared pointer that the posted function holds; that function does nothing itself,
        // and the keyboard is destroyed when the function is dropped.
        if (self.showKeyboardFinance_) {
            kembleKeyBoard::dissMiss(self.showKeyboardFinance_->myKeyboardView());
            // Not from inside the view's own callback: the keyboard goes on the next turn.
            kit::core::RunLoop::main().post(
                [keyboard = std::shared_ptr<kembleKeyBoard>(std::move(self.showKeyboardFinance_))] {});
        }
    }));
    showOnRoot(*showKeyboardFinance_);
}

// Opens the password keyboard and answers the page with the id, a text and the text's length.
// While the user types, the text is the view's password(); the finished record is sent only by the
// return key. All settings come before initKembleKeboard(), and the view is asked for after it.
void QMXBankWebViewController::openPasswordKeyboard(const QString& id, const QString& callback, int maxLen,
                                                    int minLen)
{
    hideKeyBoard();
    showKeyboardPassword_ = std::make_unique<kembleKeyBoard>();
    kembleKeyBoard& keyboard = *showKeyboardPassword_;
    keyboard.dissMissSystemKeyboard();
    keyboard.setKeyboardtyp(kCharacterPads);
    keyboard.setMaxLen(maxLen);
    keyboard.setMinLen(minLen);
    keyboard.setShowStyal(kColouredTitles);
    keyboard.setRandomNumber(true);
    keyboard.setRandomLetter(true);
    keyboard.setRandomSpecial(true);
    keyboard.setEncrypt(false);
    keyboard.setNeedHighlighted(true);
    keyboard.initKembleKeboard();
    KembleView* view = keyboard.myKeyboardView();
    if (!view)
        return;
    // The page's field is emptied at once.
    callPage(callback, {id, QString(), QStringLiteral("0")});
    // Shared by the cilck and cancle blocks: the length sent is the number of characters in
    // password(), written as text, so an emptied field gives "0" just as the first call above
    // does.
    auto masked = [id, callback](QMXBankWebViewController& self, KembleView& v, long, const QString&) {
        self.callPage(callback, {id, v.password(), QString::number(v.password().size())});
    };
    view->cilck(keyboardBlock(*view, masked));
    view->cancle(keyboardBlock(*view, masked));
    view->returnKey(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView& v, long length,
                                                        const QString& record) {
        // An empty record is dropped without a word to the page or the user, and the keyboard
        // stays as it is.
        if (record.isEmpty())
            return;
        // A record packed with the placeholder carries no server time: not handed over.
        if (v.timeStr() == QLatin1String(GetServerTimer::kPlaceholder)) {
            QMXUtil::showAlert(kTip, QStringLiteral("服务器异常"));
            return;
        }
        self.callPage(callback, {id, record, QString::number(length)});
    }));
    showOnRoot(keyboard);
    // The placeholder goes in first, so a return key pressed before the server has answered is
    // refused by the block above. Each opening asks for a fresh time unless a request is still
    // under way. In that case an earlier real time is used at once, and the pending reply will
    // reach this keyboard too, because the completion looks up the one that is open.
    view->setTimeStr(QString::fromLatin1(GetServerTimer::kPlaceholder));
    if (!isServerTimeLoading())
        getServerTimer(&keyboard);
    else if (!ServerTime_.isEmpty() && ServerTime_ != QLatin1String(GetServerTimer::kPlaceholder))
        view->setTimeStr(ServerTime_);
}

// Unlike code 12, the argument is the JSON itself and not a script to evaluate. The element id is
// recorded whatever the type is. A request with type "6" and leng "11" opens the number keyboard
// with a limit of 11; without a usable leng the limit is 20.
void QMXBankWebViewController::HandCode13(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    const QVariantMap request = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
    const QString id = textOf(request.value(QStringLiteral("id")));
    selectedElementId_ = id;
    // Only a numeric field opens the numeric keyboard.
    if (textOf(request.value(QStringLiteral("type"))) != QLatin1String("6"))
        return;
    openNumberKeyboard(id, textOf(request.value(QStringLiteral("callback"))),
                       lengthOf(request.value(QStringLiteral("leng")), kDefaultMaxLen));
}

// Opens the number keyboard. The page's callback gets two values, id and text, from the cilck
// block and a third, the length, from the other two, so a page must cope with both forms. The
// digits keep their usual order here, as setRandomNumber() is given false.
void QMXBankWebViewController::openNumberKeyboard(const QString& id, const QString& callback, int maxLen)
{
    hideKeyBoard();
    showKeyboardNumber_ = std::make_unique<kembleKeyBoard>();
    kembleKeyBoard& keyboard = *showKeyboardNumber_;
    keyboard.dissMissSystemKeyboard();
    keyboard.setKeyboardtyp(kCharacterPads);
    keyboard.setMaxLen(maxLen);
    keyboard.setShowStyal(kColouredTitles);
    keyboard.setRandomNumber(false);
    keyboard.setEncrypt(true);
    keyboard.setNeedHighlighted(true);
    keyboard.initKembleKeboard();
    KembleView* view = keyboard.myKeyboardView();
    if (!view)
        return;
    // Commas are taken out before the page sees the text: "1,234" arrives as "1234".
    view->cilck(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView& v, long, const QString&) {
        self.callPage(callback, {id, withoutCommas(v.password())});
    }));
    view->returnKey(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView& v, long length,
                                                        const QString& result) {
        if (!result.isEmpty())
            self.callPage(callback, {id, v.password(), QString::number(length)});
    }));
    view->cancle(keyboardBlock(*view, [id, callback](QMXBankWebViewController& self, KembleView& v, long length,
                                                     const QString&) {
        self.callPage(callback, {id, withoutCommas(v.password()), QString::number(length)});
    }));
    showOnRoot(keyboard);
}

// --- session and return-page commands ------------------------------------------------

void QMXBankWebViewController::bringUpLoginPanel()
{
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    auto* nav = dynamic_cast<kit::ui::NavigationController*>(window ? window->rootViewController() : nullptr);
    // The panel belongs to a DrovaneController at the top of the root navigation. With another
    // screen on top nothing happens, and the kSessionTimeOut notice is not posted either.
    auto* container = nav ? dynamic_cast<DrovaneController*>(nav->topViewController()) : nullptr;
    if (!container)
        return;
    kit::core::NotificationCenter::defaultCenter().post(QString::fromLatin1(kSessionTimeOut));
    container->presentRightSidebarViewControllerWithStyle(kLoginPanelStyle);
}

// The session is dropped before the panel is asked for, so it is gone even when
// bringUpLoginPanel() finds no container to show the panel in.
void QMXBankWebViewController::HandCode14(const QString&)
{
    QMXMBankGlobal::sharedData().setLoginSession(nullptr);
    bringUpLoginPanel();
}

// Remembers, across the login, what the page wanted: HandCode30() gives the whole argument back to
// a page, and HandCode25() opens its url. An object without a url clears the earlier one. An
// argument that is no object is still remembered as text, but leaves the url alone.
void QMXBankWebViewController::HandCode29(const QString& argument)
{
    QMXUtil::showLog2(argument);
    QMXMBankGlobal& global = QMXMBankGlobal::sharedData();
    global.setJS(argument);
    const QVariant read = QMXJSON::JSONValue(argument);
    if (read.typeId() == QMetaType::QVariantMap)
        global.setUrl(textOf(read.toMap().value(QStringLiteral("url"))));
    bringUpLoginPanel();
}

// Gives a page the argument that HandCode29() remembered. With nothing remembered, callMethod_ is
// not touched. If the request is no object, callMethod_ is emptied, but the remembered text stays
// for a later request.
void QMXBankWebViewController::HandCode30(const QString& argument)
{
    QMXUtil::showLog2(argument);
    QMXMBankGlobal& global = QMXMBankGlobal::sharedData();
    if (global.JS().isNull())
        return;
    const QVariant read = QMXJSON::JSONValue(argument);
    const bool isObject = read.typeId() == QMetaType::QVariantMap;
    callMethod_ = isObject ? textOf(read.toMap().value(QStringLiteral("callback"))) : QString();
    if (!isObject)
        return;
    const QString remembered = global.JS();
    // Set back to a null text before the call, so the argument is handed out once: the next code
    // 30 stops at the isNull() test above.
    global.setJS(QString());
    callPage(callMethod_, {remembered});
}

// Opens the url remembered by HandCode29(), or kMainListPage when there is none. The path is
// copied before the url is cleared, and the clearing makes it good for one use: a second code 25
// goes to the main list page.
void QMXBankWebViewController::HandCode25(const QString&)
{
    QMXMBankGlobal& global = QMXMBankGlobal::sharedData();
    const QString path = global.url().isEmpty() ? QString::fromLatin1(kMainListPage) : global.url();
    global.setUrl(QString());
    loadAddress(getServerURL(path));
}

// --- signing, QR and envelope commands 15, 22, 23, 24, 26 ----------------------------

void QMXBankWebViewController::HandCode15(const QString& argument)
{
    const QMXPageSignCommand::Request request = QMXPageSignCommand::requestFrom(argument);
    callMethod_ = request.callback;
    auto weak = weakBankScreen();
    // The key's PIN dialog and audio run in the loop while sign() waits: the
    // page's next event must not start another command meanwhile.
    holdReading();
    const QMXPageSignCommand::Result result = QMXPageSignCommand::sign(request.originData);
    // The screen may have been destroyed while sign() was waiting, so no member may be touched
    // before this check. The callback name is read afterwards from the screen that was found.
    QMXBankWebViewController* self = weak.get();
    if (!self)
        return;
    // Ends the hold taken before sign(). It comes ahead of the switch so that every outcome lets
    // the page's commands through again.
    self->releaseReading();
    switch (result.outcome) {
    // This is the one outcome in which the page is called here, with the signature and "1".
    // Failures and missing or other keys are told to the user, and a cancelled signing ends
    // quietly.
    case QMXPageSignCommand::Outcome::Signed:
        self->callPage(self->callMethod_, {result.signature, QStringLiteral("1")});
        break;
    case QMXPageSignCommand::Outcome::Failed:
        // The failure is told after a pause. The screen owns the timer, so a screen that goes away
        // in the meantime takes the message with it.
        self->signErrorTimer_ =
            std::make_unique<kit::core::Timer>(QMXPageSignCommand::kFailurePause, false, [weak, result] {
                if (QMXBankWebViewController* screen = weak.get()) {
                    QMXPageSignCommand::tellFailure(result);
                    // This has to be the last step, since it destroys the timer whose block is
                    // running.
                    screen->signErrorTimer_.reset();
                }
            });
        break;
    case QMXPageSignCommand::Outcome::Cancelled:
        break;
    case QMXPageSignCommand::Outcome::NoKey:
    case QMXPageSignCommand::Outcome::OtherKey:
        QMXPageSignCommand::tellAtOnce(result);
        break;
    }
}

// Builds the text of the name card: "true", the enciphered name, a fixed sentence and the site,
// which gets a closing slash if it has none. Both values go into one arg() call, which fills the
// places in a single pass, so a percent sign and digit inside the name are not taken for a place
// to fill.
QString QMXBankWebViewController::nameCardText(const QString& encipheredName)
{
    QString site = kit::core::Settings::shared().string(QString::fromLatin1(kNameCardSiteSetting));
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return QStringLiteral("true %1 请到链接地址下载 %2").arg(encipheredName, site);
}

void QMXBankWebViewController::HandCode22(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    kit::ui::NavigationController* nav = navigationController();
    if (read.typeId() != QMetaType::QVariantMap || !nav)
        return;
    const std::optional<QString> name = QMXUtil::rsaEncryptString(textOf(read.toMap().value(QStringLiteral("name"))));
    if (!name) {
        // A card without the enciphered name would be no card at all.
        QMXUtil::showAlert(kTip, QStringLiteral("账户二维码生成失败"));
        return;
    }
    // The screen and the picture get the same text, so what the card says and what its code holds
    // agree.
    const QString card = nameCardText(*name);
    auto screen = QMXViewController::create<QRCardResultViewController>();
    screen->setCardName(card);
    screen->setNameCardImage(QRCardResultViewController::createdNameCard(card, std::nullopt));
    nav->pushViewController(std::move(screen), true);
}

void QMXBankWebViewController::HandCode23(const QString& argument)
{
    auto weak = weakBankScreen();
    evalJs(argument, [weak](const std::optional<QString>& result) {
        QMXBankWebViewController* self = weak.get();
        kit::ui::NavigationController* nav = self ? self->navigationController() : nullptr;
        // No answer: the page is gone or not served.
        if (!nav || !result)
            return;
        // An answer that is no object is read as an order without fields, and the result screen
        // still opens with it.
        const QVariant read = QMXJSON::JSONValue(*result);
        const QVariantMap order = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
        auto screen = QMXViewController::create<QRCreateResultViewController>();
        // The value 0 means that the order names no type; the screen then keeps the type it was
        // created with.
        if (const int type = QRCreateResultViewController::resultTypeForPageObject(order))
            screen->setResultType(type);
        screen->setCashDataModel(QRExecCashDO::fromPageObject(order));
        screen->setPageOpener(pageOpener(*self));
        nav->pushViewController(std::move(screen), true);
    });
}

void QMXBankWebViewController::HandCode24(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    const QVariantMap request = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
    const QString callback = textOf(request.value(QStringLiteral("callback")));
    if (callback.isEmpty())
        return;
    // No envelope (the server key is missing or a cipher failed): the empty
    // text tells the page, and nothing goes out unprotected.
    const std::optional<QString> envelope =
        QMXUtil::getFinalStringWithString(textOf(request.value(QStringLiteral("oldReq"))));
    callPage(callback, {envelope.value_or(QString())});
}

void QMXBankWebViewController::HandCode26(const QString& argument)
{
    kit::ui::NavigationController* nav = navigationController();
    if (!nav)
        return;
    const QVariant read = QMXJSON::JSONValue(argument);
    const QVariantMap request = read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
    callMethod_ = textOf(request.value(QStringLiteral("name")));
    // Back from the scanner the page stays as it is, to take the scan.
    setNeedReload(true);
    // Two scanners serve this command. Where isIOS_7() is false, the scanner gets the callback
    // name and a page opener. Otherwise the capture screen hands the scanned text back to this
    // screen, and answerScan() passes it to the page.
    if (!QMXUtil::isIOS_7()) {
        auto scanner = QMXViewController::create<QRPayScanViewController>();
        scanner->setTitle(QStringLiteral("扫一扫付款"));
        scanner->setCallBackFun(callMethod_);
        scanner->setPageOpener(pageOpener(*this));
        nav->pushViewController(std::move(scanner), true);
        return;
    }
    auto weak = weakBankScreen();
    nav->pushViewController(QRCaptureScanViewController::openForPage(request.value(QStringLiteral("backFlag")), callMethod_,
                                                                     [weak](const QString& text) {
                                                                         if (QMXBankWebViewController* self = weak.get())
                                                                             self->answerScan(text);
                                                                     }),
                            true);
}

// callMethod_ is read when the scan arrives and not when the scanner opens, so it must still hold
// the name that HandCode26() stored.
void QMXBankWebViewController::answerScan(const QString& text)
{
    evalJs(QRCaptureScanViewController::pageAnswerScript(callMethod_, text));
}

// --- sharing, shop and contact commands: 11, 31, 32, 33, 34 ---------------------------

namespace {

// Anything but an object gives an empty map. Fields read from it through textOf() are then empty
// texts, so the handlers below need no separate check for a broken argument.
QVariantMap objectOf(const QString& argument)
{
    const QVariant read = QMXJSON::JSONValue(argument);
    return read.typeId() == QMetaType::QVariantMap ? read.toMap() : QVariantMap();
}

}  // namespace

void QMXBankWebViewController::HandCode11(const QString& argument)
{
    const QVariantMap request = objectOf(argument);
    callMethod_ = textOf(request.value(QStringLiteral("callback")));
    selectedElementId_ = textOf(request.value(QStringLiteral("id")));
    // The page stays as it is when the picker closes.
    setNeedReload(true);
    // The pick goes to this command's field, whatever commands came meanwhile.
    auto weak = weakBankScreen();
    // The callback and the id are copied into the block instead of being read from the members
    // later. A page that asked with the id "tel" gets the values "tel", the name and the number,
    // in this order; without a callback name the pick is dropped.
    QMXAddressBookModel::showInController(
        this, [weak, callback = callMethod_, id = selectedElementId_](const QString& name, const QString& number) {
            QMXBankWebViewController* self = weak.get();
            if (self && !callback.isEmpty())
                self->callPage(callback, {id, name, number});
        });
}

void QMXBankWebViewController::HandCode31(const QString& argument)
{
    QMXUtil::showLog2(argument);
    // Only the share texts' own store: a page's id names nothing else kept there.
    shareText_ = QMXShareTexts::text(textOf(objectOf(argument).value(QStringLiteral("id"))));
    if (!QMXUtil::strNilOrEmpty2(shareText_))
        QMXShareSheet::shareFunction(shareText_, *this);
}

// Gives the one product sheet of this screen. A sheet that is already open is used again, with its
// quantity set back to 1, and is brought to the front or moved to the present root view. Otherwise
// a new one is loaded, which the root view owns. Without a root view the result is null, so
// callers have to check it.
shoppingAlert* QMXBankWebViewController::shareshoppingAlert()
{
    kit::ui::View* root = WaittingView::rootView();
    if (!root)
        return nullptr;
    if (shoppingAlert* open = SAlert()) {
        open->numtextFiled()->setText(QStringLiteral("1"));
        if (open->superview() == root)
            root->bringSubviewToFront(open);
        else
            root->addSubview(open->removeFromSuperview());
        return open;
    }
    shoppingAlert* made = root->add(shoppingAlert::loadFromNib());
    setSAlert(made);
    return made;
}

void QMXBankWebViewController::HandCode32(const QString& argument)
{
    callMethod_ = textOf(objectOf(argument).value(QStringLiteral("callback")));
    QMXShopSheetCommand::addToCart(*this, callMethod_);
}

// The whole product object is passed along with the callback, while adding to the cart in
// HandCode32() needs the callback alone.
void QMXBankWebViewController::HandCode33(const QString& argument)
{
    const QVariantMap product = objectOf(argument);
    callMethod_ = textOf(product.value(QStringLiteral("callback")));
    QMXShopSheetCommand::buyNow(*this, callMethod_, product);
}

// Sends the globally kept position to the page as a JSON object through callPageJson(), not as
// separate texts. If the callback is missing or the position cannot be written as JSON, the page
// gets no answer.
void QMXBankWebViewController::HandCode34(const QString& argument)
{
    callMethod_ = textOf(objectOf(argument).value(QStringLiteral("callback")));
    if (callMethod_.isEmpty())
        return;
    const QMXMBankGlobal& global = QMXMBankGlobal::sharedData();
    const QVariantMap position{{QStringLiteral("latitude"), global.latitude()},
                               {QStringLiteral("longitude"), global.longitude()}};
    if (const std::optional<QString> json = QMXJSON::JSONRepresentation(position))
        callPageJson(callMethod_, *json);
}

// Finds the handler for a registered name, first in this table and then in the base, to which
// codes such as 02, 12 and 15 are left. A new code that is registered by name needs a row here,
// with the colon at the end of its name. The table is built once and shared by all bank screens,
// which works because it holds member pointers and no screen.
QMXHandCode::Action QMXBankWebViewController::actionNamed(const QString& name) const
{
    using Handler = void (QMXBankWebViewController::*)(const QString&);
    static const std::vector<std::pair<QString, Handler>> handlers = {
        {QStringLiteral("HandCode25:"), &QMXBankWebViewController::HandCode25},
        {QStringLiteral("HandCode27:"), &QMXBankWebViewController::HandCode27},
        {QStringLiteral("HandCode28:"), &QMXBankWebViewController::HandCode28},
        {QStringLiteral("HandCode29:"), &QMXBankWebViewController::HandCode29},
        {QStringLiteral("HandCode30:"), &QMXBankWebViewController::HandCode30},
        {QStringLiteral("HandCode22:"), &QMXBankWebViewController::HandCode22},
        {QStringLiteral("HandCode23:"), &QMXBankWebViewController::HandCode23},
        {QStringLiteral("HandCode24:"), &QMXBankWebViewController::HandCode24},
        {QStringLiteral("HandCode26:"), &QMXBankWebViewController::HandCode26},
        // sharing, shop and contact commands
        {QStringLiteral("HandCode31:"), &QMXBankWebViewController::HandCode31},
        {QStringLiteral("HandCode32:"), &QMXBankWebViewController::HandCode32},
        {QStringLiteral("HandCode33:"), &QMXBankWebViewController::HandCode33},
        {QStringLiteral("HandCode34:"), &QMXBankWebViewController::HandCode34},
    };
    for (const auto& entry : handlers)
        if (entry.first == name)
            return [handler = entry.second](QMXBaseWebViewController& screen, const QString& argument) {
                // Registered from this screen's own table: the screen is a bank screen.
                (static_cast<QMXBankWebViewController&>(screen).*handler)(argument);
            };
    return QMXBaseWebViewController::actionNamed(name);
}

// --- one-time-code commands 27 and 28 ----------------------------------------------

QMXSmsCodeCommands& QMXBankWebViewController::smsCodeCommands()
{
    // Made on first use and then kept, so codes 27 and 28 work on the same object. It calls the
    // page through a weak reference to the screen, which lets an answer that comes too late fall
    // away.
    if (!smsCodeCommands_) {
        auto weak = weakBankScreen();
        smsCodeCommands_ = std::make_unique<QMXSmsCodeCommands>([weak](const QString& function, const QStringList& values) {
            if (QMXBankWebViewController* self = weak.get())
                self->callPage(function, values);
        });
    }
    return *smsCodeCommands_;
}

void QMXBankWebViewController::HandCode27(const QString& argument)
{
    // callMethod_ changes only when the request yields a callback name; otherwise the name from an
    // earlier command stays in force. HandCode28() keeps to the same rule.
    if (std::optional<QString> callback = smsCodeCommands().requestChallenge(argument))
        callMethod_ = *callback;
}

void QMXBankWebViewController::HandCode28(const QString& argument)
{
    if (std::optional<QString> callback = smsCodeCommands().sendResponse(argument))
        callMethod_ = *callback;
}
