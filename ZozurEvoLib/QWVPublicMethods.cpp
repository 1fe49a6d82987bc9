/*
 * Puts up and takes down the library's boxes and alerts and looks up their texts. Boxes are views
 * owned by the view they sit on and tracked here by weak references, while platform alerts are
 * tracked by integer ids. Each kind has one file-level reference or id, which its show and hide
 * functions share. Card commands on other threads reach the switch and the signing box through the
 * hooks of installSignUi, which pass the work to the main thread; this state therefore has no lock
 * of its own.
 */
#include "ZozurEvoLib/QWVPublicMethods.h"

#include "ZozurEvoLib/MyAlertView.h"
#include "ZozurEvoLib/QWVCallDelegate.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/Numbers.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <array>

QString QWVLanguageSeting;

namespace {

// The key is itself a Chinese text and stays the same whatever language is shown; callers must
// pass it character for character.
struct Row {
    const char* key;
    const char* english;
    const char* hans;
    const char* hant;
};

// Some traditional texts stand in simplified characters; they are kept so.
constexpr std::array<Row, 28> kTable{{
    {"用户提示", "Message", "温馨提示", "溫馨提示"},
    {"口令不一致", "The password is inconsistent", "口令不一致", "口令不一致"},
    {"请插入", "Please insert ZozurEvo", "请插入音频盾", "请插入音频盾"},
    {"口令不能为空", "The password cannot be empty", "口令不能为空", "口令不能為空"},
    {"修改口令成功", "Change PIN Success", "修改口令成功", "修改口令成功"},
    {"修改口令失败", "Change PIN Failed", "修改口令失败", "修改口令失敗"},
    {"口令锁死", "The password has locked", "口令已锁定", "口令已鎖定"},
    {"修改PIN按键提示", "Change PIN, please confirm", "正在进行修改口令操作，请确认", "正在進行修改口令操作，請確認"},
    {"读取证书失败", "Read CertInfo Failed", "读取证书失败", "讀取證書失敗"},
    {"没有找到证书", "Not found certificate", "没有找到证书", "沒有找到證書"},
    {"证书解析失败", "Parse certificate failed", "证书解析失败", "證書解析失敗"},
    {"读取证书请稍后", "Reading certificate, please wait...", "正在读取证书，请稍候...", "正在讀取證書，請稍候..."},
    {"口令长度错误", "The password length is wrong", "口令长度错误", "口令長度錯誤"},
    {"口令强度过弱", "The password intensity is too weak", "口令强度过弱", "口令強度過弱"},
    {"确认", "OK", "确认", "確認"},
    {"新旧口令相同", "The new and old password is the same", "新旧口令相同", "新舊口令相同"},
    {"用户取消操作", "User cancel the operation", "用户取消操作", "用戶取消操作"},
    {"正在初始化", "Initializing, Please wait...", "正在初始化,请稍候...", "正在初始化,請稍候..."},
    {"正在签名", "Signing, Please wait...", "正在签名,请稍候...", "正在簽名,請稍候..."},
    {"签名失败", "Signature failed", "签名失败", "簽名失敗"},
    {"校验口令失败", "Verify PIN failed", "校验口令失败", "校驗口令失敗"},
    {"核对信息", "Please check the trade information on key, and confirmed", "请核对音频盾中的交易信息，并确认",
     "請核對音頻盾中的交易信息，並確認"},
    {"验证PIN按键提示", "Verify PIN, Please confirm", "正在校验口令，请确认", "正在校驗口令，請確認"},
    {"成功", "Success", "成功", "成功"},
    {"失败", "Failed", "失败", "失敗"},
    {"电量不足", "ZozurEvo electric quantity is insufficient, please charge", "音频盾电量不足，请充电",
     "音頻盾電量不足，請充電"},
    {"按键超时", "Timeout", "按键超时", "按鍵超時"},
    {"正在修改口令", "Change PIN, Please wait...", "正在修改口令，请稍候...", "正在修改口令，請稍候..."},
}};

enum class Language { English, Hans, Hant };

// The setting must match exactly: "zh-Hans" selects simplified texts, but a longer tag such as
// "zh-Hans-CN" falls through to English.
Language language()
{
    if (QWVLanguageSeting == QLatin1String("zh-Hans"))
        return Language::Hans;
    if (QWVLanguageSeting == QLatin1String("zh-Hant"))
        return Language::Hant;
    return Language::English;
}

const QString kSignWaitText = QStringLiteral("\n请核对Key显示的内容是否正确，如确认请按“OK”键，否则按“C”键取消\n");

// One reference per kind of box; empty when no such box is up.
kit::core::WeakPtr<MyAlertView> changePINAlert;
kit::core::WeakPtr<MyAlertView> alert;
kit::core::WeakPtr<MyAlertView> errAlert;
kit::core::WeakPtr<MyAlertView> PINErrAlert;
kit::core::WeakPtr<MyAlertView> QWVVerifyPINView;
kit::core::WeakPtr<MyAlertView> QWVSignWaitUI;
// The platform alerts, by their presenter ids (0: none).
int QWVinprogress = 0;
int QWVWaitAlert = 0;
int QWVPinWaitUI = 0;

kit::ui::Window* keyWindow()
{
    return kit::ui::Application::shared().keyWindow();
}

// Puts `box` on the key window and answers the reference; an empty one when
// there is no window to take it.
kit::core::WeakPtr<MyAlertView> addToKeyWindow(std::unique_ptr<MyAlertView> box)
{
    kit::ui::Window* w = keyWindow();
    if (!w)
        return {};
    // Ownership moves to the window, so the caller keeps only a weak reference and must not delete
    // the box.
    return w->add(std::move(box))->weak();
}

// A box that has no superview is only forgotten, not removed. The reference is emptied in either
// case, so calling this twice does nothing the second time.
void removeBox(kit::core::WeakPtr<MyAlertView>& ref)
{
    if (MyAlertView* v = ref.get(); v && v->superview())
        v->removeFromSuperview();  // destroys the box
    ref.reset();
}

// Takes the id by reference and zeroes it, so a later hide cannot dismiss the same alert again.
void dismissAlert(int& id)
{
    if (id != 0)
        kit::core::AlertPresenter::shared().dismiss(id);
    id = 0;
}

int presentAlert(const QString& title, const QString& message)
{
    kit::core::AlertSpec request;
    request.title = title;
    request.message = message;
    return kit::core::AlertPresenter::shared().present(request, nullptr);
}

// A message box of one kind: built only when none is up; otherwise the box
// keeps its message and only takes the new delegate and comes to the front.
void showMessageBox(kit::core::WeakPtr<MyAlertView>& ref, const QString& message, MyAlertViewDelegate* delegate)
{
    MyAlertView* box = ref.get();
    if (!box) {
        // Without a key window the reference stays empty, so no box counts as up and the next call
        // tries again with its own message.
        ref = addToKeyWindow(MyAlertView::showMessage(QWVPublicMethods::getDictValueForKey(QStringLiteral("用户提示")),
                                                      message,
                                                      QWVPublicMethods::getDictValueForKey(QStringLiteral("确认"))));
        box = ref.get();
    } else if (kit::ui::Window* w = keyWindow(); w && box->superview() == w) {
        // Only a box sitting directly on the present key window is raised; one left on another
        // window stays where it is.
        w->bringSubviewToFront(box);
    }
    // This also runs for a null delegate, which then replaces the earlier one, so the previous
    // caller hears nothing more from a reused box.
    if (box)
        box->setDelegate(delegate);
}

}  // namespace

QString QWVPublicMethods::getPreferredLanguage()
{
    const QVariantList langs = kit::core::UserDefaults::standard().array(QStringLiteral("AppleLanguages"));
    return langs.isEmpty() ? QString() : langs.front().toString();
}

// Scans the table from the top and returns the column of the current language. For example, the
// key "确认" gives "OK" in English and "確認" for "zh-Hant". The language is read on each call, so a
// changed setting affects the next text but not boxes already up.
QString QWVPublicMethods::getDictValueForKey(const QString& key)
{
    const Language lang = language();
    for (const Row& r : kTable) {
        if (key == QString::fromUtf8(r.key)) {
            switch (lang) {
            case Language::Hans:
                return QString::fromUtf8(r.hans);
            case Language::Hant:
                return QString::fromUtf8(r.hant);
            case Language::English:
                return QString::fromUtf8(r.english);
            }
        }
    }
    return {};
}

QString QWVPublicMethods::changePINRetryMessage(int tries)
{
    switch (language()) {
    case Language::Hans:
        return kit::core::Numbers::format("修改口令失败，还有%d次机会重试", tries);
    case Language::Hant:
        return kit::core::Numbers::format("修改口令失敗，還有%d次機會重識", tries);
    case Language::English:
        // English leaves the switch and shares the return below it, so a path that matches no case
        // also ends in a text.
        break;
    }
    return kit::core::Numbers::format("Change PIN failed, you have %d times opportunities to try again", tries);
}

QString QWVPublicMethods::verifyPINRetryMessage(int tries)
{
    return kit::core::Numbers::format("还有%d次机会重试,请确认", tries);
}

std::string QWVPublicMethods::dataFilePath()
{
    return kit::core::Paths::documents().toStdString();
}

// Prefers the controller that is the next responder of the window's first subview, and falls back
// to the root controller when there is no such subview or its responder is of another type. The
// answer is null without a key window, so callers must check it.
kit::ui::ViewController* QWVPublicMethods::getCurrentVC()
{
    kit::ui::Window* w = keyWindow();
    if (!w)
        return nullptr;
    if (kit::ui::View* first = w->subviewAt(0)) {
        if (auto* vc = dynamic_cast<kit::ui::ViewController*>(first->nextResponder()))
            return vc;
    }
    return w->rootViewController();
}

void QWVPublicMethods::show_inprogress(const QString& key)
{
    // The old alert goes first because only one id is kept; overwriting it would leave an alert
    // that no hide function could reach.
    dismissAlert(QWVinprogress);
    QWVinprogress = presentAlert(QStringLiteral("\n"), getDictValueForKey(key));
}

void QWVPublicMethods::hide_inprogress()
{
    dismissAlert(QWVinprogress);
}

void QWVPublicMethods::showInprogress(const QString& key)
{
    // Unlike show_inprogress, this keeps a box that is already up together with its text. To show
    // another key, call hideInprogress first.
    if (changePINAlert)
        return;
    changePINAlert = addToKeyWindow(
        MyAlertView::Init_Inprogress(getDictValueForKey(QStringLiteral("用户提示")), getDictValueForKey(key)));
}

void QWVPublicMethods::hideInprogress()
{
    removeBox(changePINAlert);
}

void QWVPublicMethods::showInprogress(const QString& text, MyAlertViewDelegate* /*delegate*/)
{
    // The box has no buttons, so the delegate never hears from it.
    dismissAlert(QWVWaitAlert);
    // Takes finished text, not a table key, and is taken down by hideInprogressSign rather than by
    // either hideInprogress or hide_inprogress.
    QWVWaitAlert = presentAlert(QString(), text);
}

void QWVPublicMethods::hideInprogressSign()
{
    dismissAlert(QWVWaitAlert);
}

// Replaces the plain wait alert with the box that asks for confirmation on the key. Both old
// displays are removed before the host view is looked up, so without a host nothing remains on
// screen.
void QWVPublicMethods::showSignWaitUI()
{
    hideInprogressSign();
    removeBox(QWVSignWaitUI);
    kit::ui::Window* w = keyWindow();
    kit::ui::View* host = w ? w->subviewAt(0) : nullptr;
    if (!host)
        return;
    // The box is added to the window's first subview, not to the window itself, so it disappears
    // with that view, and the weak reference then empties by itself.
    QWVSignWaitUI = host->add(MyAlertView::Init_Inprogress(QString(), kSignWaitText))->weak();
}

void QWVPublicMethods::dismissSignWaitUI()
{
    removeBox(QWVSignWaitUI);
}

void QWVPublicMethods::showPinWaitUI()
{
    dismissAlert(QWVPinWaitUI);
    QWVPinWaitUI = presentAlert(QString(), QStringLiteral("\n请按Key上确认键\n"));
}

void QWVPublicMethods::dismissPinWaitUI()
{
    dismissAlert(QWVPinWaitUI);
}

void QWVPublicMethods::showMsg(const QString& key, MyAlertViewDelegate* delegate)
{
    showMessageBox(alert, getDictValueForKey(key), delegate);
}

void QWVPublicMethods::hideMsg()
{
    removeBox(alert);
}

void QWVPublicMethods::showErrCode(const QString& text, MyAlertViewDelegate* delegate)
{
    showMessageBox(errAlert, text, delegate);
}

void QWVPublicMethods::hideErrAlert()
{
    removeBox(errAlert);
}

// The number of tries is written into the text only when the box is built. If a box for 3 tries is
// still up, a call with 2 leaves the 3 on screen until hideChangePINMsg has run.
void QWVPublicMethods::showChangePINMsg(int tries, MyAlertViewDelegate* delegate)
{
    showMessageBox(PINErrAlert, changePINRetryMessage(tries), delegate);
}

void QWVPublicMethods::hideChangePINMsg()
{
    removeBox(PINErrAlert);
}

void QWVPublicMethods::showVerifyPINMsg(int tries)
{
    // As long as the box is up, a new count is ignored; hide it before showing the next one.
    if (QWVVerifyPINView)
        return;
    QWVVerifyPINView = addToKeyWindow(
        MyAlertView::Init_Inprogress(getDictValueForKey(QStringLiteral("用户提示")), verifyPINRetryMessage(tries)));
}

void QWVPublicMethods::hideVerifyPINMsg()
{
    removeBox(QWVVerifyPINView);
}

void QWVPublicMethods::restoreSignSwitch(const QString& on)
{
    // The switch is held by a reference that can be empty, so without a switch on screen the call
    // has no effect.
    if (kit::ui::Switch* sw = QWVSignSwitch.get())
        sw->setOn(on == QLatin1String("1"), true);
}

void QWVPublicMethods::signSwitchEnable()
{
    if (kit::ui::Switch* sw = QWVSignSwitch.get())
        sw->setEnabled(true);
}

void QWVPublicMethods::installSignUi()
{
    // Comes before the hooks are installed, because they hand their work to the thread adopted
    // here.
    QWVCallDelegate::adoptCurrentThreadAsMain();
    QWVSignUi::Hooks hooks;
    hooks.restoreSignSwitch = [](const QString& on) {
        // The text is captured by value for the call on the main thread. The calling worker blocks
        // until that call ends, so it must not hold a lock the main thread is waiting for.
        QWVCallDelegate::performOnMainAndWait([on] { restoreSignSwitch(on); });
    };
    hooks.signSwitchEnable = [] { QWVCallDelegate::performOnMainAndWait(&QWVPublicMethods::signSwitchEnable); };
    hooks.callShowSignView = [] { QWVCallDelegate::performOnMainAndWait(&QWVPublicMethods::showSignWaitUI); };
    hooks.callHideSignView = [] { QWVCallDelegate::performOnMainAndWait(&QWVPublicMethods::dismissSignWaitUI); };
    QWVSignUi::setHooks(std::move(hooks));
}
