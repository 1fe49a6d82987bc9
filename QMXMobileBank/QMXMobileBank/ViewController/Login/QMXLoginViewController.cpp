/*
 * Draws the login panel and passes its taps to the login model, whose answers come back through
 * the delegate methods. Two views lie in the same place, one for signing in and one for the
 * signed-in user, and reshowView picks between them by asking QMXShareUtil::checkLogin. The key is
 * read once after loading and again when an audio route change announces a new device; the values
 * return through loginFieldsChanged. viewDidLoad has a fixed order, because its later steps use
 * pointers set by the earlier ones. Whether a check code is wanted is kept in QMXMBankGlobal, not
 * in the panel.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/QMXLoginViewController.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXLibrary/ViewController/QMXNavigationController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBankWebViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Login/FirstLoginProtectionViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Root/QMXRootTabBarViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/takePhoto.h"
#include "QMXMobileBank/Share/DataObject/Login/QMXLoginSession.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "QMXMobileBank/Share/Model/GetServerTimer.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/View/VYKRadioButton.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "ZozurEvoLib/ZozurEvoLib.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/core/UrlOpener.h"
#include "kit/core/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyboardNotice.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"

#include <QBuffer>

#include <algorithm>

using namespace kit::ui;

namespace {

const QString kTitle = QStringLiteral("温馨提示");
const QColor kPanelColour(0x1E, 0x4E, 0x8C);
const QColor kLineColour(255, 255, 255, 120);
constexpr double kFieldLeft = 70;
constexpr double kFieldWidth = 200;
constexpr double kRowHeight = 30;
// Tops of the three rows, 45 apart. A row is 30 high and its line lies 4 below it, so the user row
// at 150 has its line at 184 and leaves 11 before the next row.
constexpr double kUserRowY = 150;
constexpr double kPasswordRowY = 195;
constexpr double kCheckCodeRowY = 240;
// Tops of the radio button without and with the check-code row. The drop below is their
// difference, 303 - 249 = 54, so the three values must change together.
constexpr double kRadioTopPlain = 249;
constexpr double kRadioTopWithCode = 303;
constexpr double kCheckButtonDrop = 54;

// The album and camera sheet of the scanners, unless a test puts its own.
QMXLoginViewController::PhotoPicker& picker()
{
    // Made on first use and handed out by reference, so setPhotoPicker replaces this very object.
    static QMXLoginViewController::PhotoPicker p = [](std::function<void(const Image&)> chosen) {
        takePhoto::sharePicture([chosen = std::move(chosen)](const QImage& picture) { chosen(Image(picture)); });
    };
    return p;
}

QMXLoginViewController::BankScreenMaker& screenMaker()
{
    // Starts empty, which bankWebScreen takes as "use the real screen".
    static QMXLoginViewController::BankScreenMaker m;
    return m;
}

// The parent owns the view; the pointer returned here and by the helpers below is a plain
// reference into the parent's children and must not be deleted.
ImageView* addLine(View& parent, double y)
{
    auto line = std::make_unique<ImageView>(QRectF(30, y, 260, 1));
    line->setBackgroundColor(kLineColour);
    return parent.add(std::move(line));
}

// Takes the top of the row, not of the icon: 18 points centred in a row of 30 leave 6 above, hence
// y + 6. The radius of 9 is half the side, which makes a disc.
ImageView* addIcon(View& parent, double y, const QColor& colour)
{
    auto icon = std::make_unique<ImageView>(QRectF(36, y + 6, 18, 18));
    icon->setBackgroundColor(colour);
    icon->layer().setCornerRadius(9);
    return parent.add(std::move(icon));
}

TextField* addField(View& parent, double y)
{
    auto field = std::make_unique<TextField>(QRectF(kFieldLeft, y, kFieldWidth, kRowHeight));
    field->setFont(systemFont(14));
    field->setTextColor(Qt::white);
    return parent.add(std::move(field));
}

Label* addLabel(View& parent, const QRectF& frame, double size = 14)
{
    auto label = std::make_unique<Label>(frame);
    label->setFont(systemFont(size));
    label->setTextColor(Qt::white);
    return parent.add(std::move(label));
}

}  // namespace

// An empty function switches the picture choice off, because getQRcodeFromPhoto returns early
// without a picker.
void QMXLoginViewController::setPhotoPicker(PhotoPicker p)
{
    picker() = std::move(p);
}

void QMXLoginViewController::setBankScreenMaker(BankScreenMaker maker)
{
    screenMaker() = std::move(maker);
}

// The one place that makes the bank web screen for a page.
std::unique_ptr<ViewController> QMXLoginViewController::bankWebScreen(const QString& page)
{
    // A maker that was set replaces the real screen entirely; setting an empty one brings the real
    // screen back.
    if (screenMaker())
        return screenMaker()(page);
    return QMXBankWebViewController::screenForPage(page);
}

QMXLoginViewController::QMXLoginViewController()
{
    // The model keeps a weak pointer to the panel, so it does not own its delegate.
    model_.setDelegate(this);
}

QMXLoginViewController::~QMXLoginViewController() = default;

// Subscribes to the sidebar's two notifications. Both handlers check isViewLoaded before they
// touch a field or button, so a notification may arrive before the views are built.
void QMXLoginViewController::setup()
{
    // The base screen's own set-up does not run for the panel.
    setHideNavBar(true);
    auto& center = kit::core::NotificationCenter::defaultCenter();
    // The handlers hold a weak pointer and look it up at each call, so one that runs after the
    // panel has gone does nothing.
    auto self = weakFactory_.getWeakPtr();
    subscriptions_.push_back(center.observe(DrovaneController::kDidHideNotification, nullptr,
                                            [self](const kit::core::Notification&) {
                                                if (auto* p = self.get())
                                                    p->hideKeyboard();
                                            }));
    subscriptions_.push_back(center.observe(DrovaneController::kDidLoadImageNotification, nullptr,
                                            [self](const kit::core::Notification&) {
                                                if (auto* p = self.get())
                                                    p->imageCodeButtonPressed();
                                            }));
}

// Makes a button, ties the action to a tap and returns the placed button, which the parent owns.
// The tap's subscription joins the notification ones in subscriptions_, and nothing in this file
// takes it out again.
Button* QMXLoginViewController::addButton(View& parent, const QRectF& frame, const QString& title,
                                          std::function<void()> action, double fontSize)
{
    auto button = std::make_unique<Button>(frame);
    // The font first: the title is laid out in it.
    button->titleLabel()->setFont(systemFont(fontSize));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    Button* placed = parent.add(std::move(button));
    subscriptions_.push_back(placed->addTarget(ControlEvent::TouchUpInside, [action = std::move(action)](Control&) { action(); }));
    return placed;
}

// Makes the views but leaves out txtPassword_, which initPasswordInput adds, and radioButton_,
// which initRadioButton makes on first need. The frames assume a panel about 320 wide; just the
// containers and the four links follow the real width.
void QMXLoginViewController::buildViews()
{
    View& root = *view();
    root.setBackgroundColor(kPanelColour);
    const double width = root.bounds().width();
    const double height = root.bounds().height();

    auto login = std::make_unique<View>(QRectF(0, 0, width, 400));
    loginView_ = root.add(std::move(login));
    // The picture and the small button beside it lead to the same action.
    headImage_ = addButton(*loginView_, QRectF(125, 50, 70, 70), QString(), [this] { getQRcodeFromPhoto(); });
    headImage_->setBackgroundColor(QColor(255, 255, 255, 60));
    headButton_ = addButton(*loginView_, QRectF(200, 95, 60, 22), QStringLiteral("换头像"), [this] { getQRcodeFromPhoto(); }, 12);
    headButton_->setBackgroundColor(QColor(255, 255, 255, 40));
    addIcon(*loginView_, kUserRowY, QColor(0xFF, 0xC8, 0x3C));
    txtUserName_ = addField(*loginView_, kUserRowY);
    txtUserName_->setDelegate(this);
    addLine(*loginView_, kUserRowY + kRowHeight + 4);
    iconPassword_ = addIcon(*loginView_, kPasswordRowY, QColor(0x7C, 0xD3, 0x6B));
    underLineImagePassword_ = addLine(*loginView_, kPasswordRowY + kRowHeight + 4);
    iconCheckCode_ = addIcon(*loginView_, kCheckCodeRowY, QColor(0xF0, 0x80, 0x80));
    txtCheckCode_ = addField(*loginView_, kCheckCodeRowY);
    txtCheckCode_->setFrame(QRectF(kFieldLeft, kCheckCodeRowY, 110, kRowHeight));
    txtCheckCode_->setDelegate(this);
    underLineImageCheckCode_ = addLine(*loginView_, kCheckCodeRowY + kRowHeight + 4);
    btnImageCode_ = addButton(*loginView_, QRectF(190, kCheckCodeRowY, 80, kRowHeight), QString(),
                              [this] { imageCodeButtonPressed(); });
    btnImageCode_->setBackgroundColor(Qt::white);
    // The check-code row is built hidden; showCheckCode reveals these four views and
    // hiddenImageCode hides them again, so a new part of the row belongs in all three lists.
    for (View* v : std::initializer_list<View*>{txtCheckCode_, iconCheckCode_, underLineImageCheckCode_, btnImageCode_})
        v->setHidden(true);
    loginButton_ = addButton(*loginView_, QRectF(30, 345, 260, 40), QStringLiteral("登录"), [this] { loginButtonPressed(); });
    loginButton_->setBackgroundColor(QColor(0xF5, 0x9A, 0x23));
    loginButton_->layer().setCornerRadius(4);

    // Same frame as loginView_, so one of the two has to be hidden; viewDidLoad sees to that
    // through reshowView.
    auto info = std::make_unique<View>(QRectF(0, 0, width, 400));
    usrIfnoView_ = root.add(std::move(info));
    userName_ = addLabel(*usrIfnoView_, QRectF(30, 140, 260, 30), 18);
    enterpriseName_ = addLabel(*usrIfnoView_, QRectF(30, 180, 260, 24));
    lastLoginTime_ = addLabel(*usrIfnoView_, QRectF(30, 210, 260, 24));
    device_ = addLabel(*usrIfnoView_, QRectF(30, 240, 260, 24));
    logoutButton_ = addButton(*usrIfnoView_, QRectF(30, 300, 260, 40), QStringLiteral("安全退出"), [this] { ExitSafely(); });
    logoutButton_->setBackgroundColor(QColor(0xD9, 0x30, 0x25));
    logoutButton_->layer().setCornerRadius(4);

    btnUsrNameType_ = addButton(root, QRectF(30, 404, 120, 26), QString(), [this] { changeLoginTypeButtonPressed(); }, 13);
    selfRegistration_ =
        addButton(root, QRectF(170, 404, 120, 26), QStringLiteral("自助注册"), [this] { regiestButtonPressed(); }, 13);
    // Measured from the bottom edge: 44 high and starting 60 up, the row leaves 16 free below it.
    auto row = std::make_unique<View>(QRectF(0, height - 60, width, 44));
    fourBtnView_ = root.add(std::move(row));
    // Titles and actions are paired by index, so both arrays must keep the same order and length.
    const QString titles[] = {QStringLiteral("注册"), QStringLiteral("企业许可"), QStringLiteral("我的账户"), QStringLiteral("客服热线")};
    const std::function<void()> actions[] = {[this] { regiestButtonPressed(); }, [this] { EnterpriseLicense(); },
                                             [this] { myAccount(); }, [this] { BankTel(); }};
    // Four equal columns: at a width of 320 they start at 0, 80, 160 and 240.
    for (int i = 0; i < 4; ++i) {
        links_[static_cast<std::size_t>(i)] =
            addButton(*fourBtnView_, QRectF(i * width / 4, 0, width / 4, 44), titles[i], actions[i], 13);
    }
}

// Order matters: buildViews sets the pointers that the rest dereference, and initPasswordInput
// must come before seclectLoginType, which writes a hint into txtPassword_.
void QMXLoginViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    buildViews();
    reloadSomeView();
    initPasswordInput();
    seclectLoginType();
    reshowView();
    // Half of the 70 point side gives a radius of 35, and the clipping cuts a square picture to
    // that circle.
    headImage_->layer().setCornerRadius(headImage_->frame().height() / 2);
    headImage_->setClipsToBounds(true);
    btnUsrNameType_->setHidden(true);
    selfRegistration_->setHidden(true);
    headButton_->layer().setCornerRadius(3);
    registerUserNotifications();
    // After the view has loaded: the key library blocks while it reads.
    auto self = weakFactory_.getWeakPtr();
    kit::core::RunLoop::main().post([self] {
        if (auto* p = self.get())
            p->isHeadsetPluggedIn();
    });
}

void QMXLoginViewController::viewWillAppear(bool animated)
{
    // No stock picture here: when nothing is stored, the picture already on the button stays.
    QMXBaseViewController::viewWillAppear(animated);
    showStoredHeadImage(false);
}

// Puts the stored head picture on the button. If none is stored or the bytes give no picture, the
// stock one is used when fallback is true, and otherwise the button is left as it is.
void QMXLoginViewController::showStoredHeadImage(bool fallback)
{
    const QByteArray stored = kit::core::UserDefaults::standard().object(QString::fromLatin1(kHeadImageKey)).toByteArray();
    const Image image = stored.isEmpty() ? Image() : Image::fromData(stored);
    if (!image.isNull())
        headImage_->setImage(image);
    else if (fallback)
        headImage_->setImage(Image::named(QStringLiteral("login_userpic.png")));
}

// Called once from viewDidLoad; a second call would add a second set of observers, and a new
// device would then start two reads of the key.
void QMXLoginViewController::registerUserNotifications()
{
    auto self = weakFactory_.getWeakPtr();
    // The handler does not clear the session itself: reshowView asks checkLogin again and shows
    // the view that fits the answer.
    subscriptions_.push_back(kit::core::NotificationCenter::defaultCenter().observe(
        QStringLiteral("sessionTimeOut"), nullptr, [self](const kit::core::Notification&) {
            if (auto* p = self.get())
                p->reshowView();
        }));
    subscriptions_.push_back(kit::core::NotificationCenter::defaultCenter().observe(
        QString::fromLatin1(kit::ui::KeyboardNotice::kWillShow), nullptr, [self](const kit::core::Notification&) {
            if (auto* p = self.get())
                p->keyboardWillShow();
        }));
    // There may be no route source; the panel then learns of the key from the single check after
    // loading.
    if (auto* route = monitor::routeSource()) {
        // The weak pointer is merely copied on the calling thread and is looked up inside the
        // posted task, on the main thread.
        subscriptions_.push_back(route->observe([self](kit::media::AudioRouteChange reason) {
            // Any thread: the work goes to the main thread.
            kit::core::RunLoop::main().post([self, reason] {
                if (auto* p = self.get())
                    p->outputDeviceChanged(reason);
            });
        }));
    }
}

// On screens under 500 high the fixed positions would fall too low, so the bottom views are set 10
// above the screen's edge. At 480 the row of 44 moves to 426 and the buttons of 26 to 444.
void QMXLoginViewController::reloadSomeView()
{
    const double screenHeight = kit::core::Device::profile().screenHeight;
    if (screenHeight >= 500)
        return;
    for (View* v : std::initializer_list<View*>{selfRegistration_, btnUsrNameType_, fourBtnView_}) {
        QRectF f = v->frame();
        f.moveTop(screenHeight - (f.height() + 10));
        v->setFrame(f);
    }
}

// Makes the password field; needs txtUserName_ and iconPassword_ from buildViews, as its place is
// derived from them.
void QMXLoginViewController::initPasswordInput()
{
    txtPassword_ = addField(*loginView_, kPasswordRowY);
    txtPassword_->setDelegate(this);
    // Shown unmasked: the hint of this field asks for the user number, and loginFieldsChanged
    // fills it from the model.
    txtPassword_->setSecureTextEntry(false);
    // Lined up with the user-name field, centred on its icon.
    QRectF f = txtUserName_->frame();
    // The icon runs from 201 to 219, so its centre is 210, and a field 30 high gets its top at
    // 195, the top of the password row. The x centre stays that of the user-name field.
    f.moveCenter(QPointF(f.center().x(), iconPassword_->frame().center().y()));
    txtPassword_->setFrame(f);
}

void QMXLoginViewController::seclectLoginType()
{
    // The same key that changeLoginTypeButtonPressed writes, so the choice outlives the panel.
    loginType_ = kit::core::UserDefaults::standard().boolValue(QStringLiteral("userLoginType"));
    btnUsrNameType_->setTitle(loginType_ ? QStringLiteral("手机号登录") : QStringLiteral("银行账号登录"));
    setTextPlaceHolder();
}

void QMXLoginViewController::setTextPlaceHolder()
{
    txtUserName_->setPlaceholder(loginType_ ? QStringLiteral("请输入用户号") : QStringLiteral("请输入客户号"));
    txtPassword_->setPlaceholder(QStringLiteral("请输入用户号"));
    txtCheckCode_->setPlaceholder(QStringLiteral("请输入验证码"));
}

// Finds a key that was plugged in before the panel began to watch the audio route, for which no
// change will be announced.
bool QMXLoginViewController::isHeadsetPluggedIn()
{
    const bool present = ZozurEvoLib::isDeviceConnect();
    if (present)
        listener();
    // Nothing but the local is used here: reading the key turns the run loop, so the panel may be
    // gone once listener returns.
    return present;
}

// Runs on the main thread, yet posts the work once more, so that the blocking read of the key does
// not happen inside the caller's task.
void QMXLoginViewController::outputDeviceChanged(kit::media::AudioRouteChange reason)
{
    auto self = weakFactory_.getWeakPtr();
    switch (reason) {
    // The kind of device is not checked here, so a new output of another kind also leads to a read
    // attempt by the model.
    case kit::media::AudioRouteChange::NewDeviceAvailable:
        kit::core::RunLoop::main().post([self] {
            if (auto* p = self.get())
                p->listener();
        });
        break;
    case kit::media::AudioRouteChange::OldDeviceUnavailable:
        kit::core::RunLoop::main().post([self] {
            if (auto* p = self.get())
                p->clearTxtFiledContent();
        });
        break;
    case kit::media::AudioRouteChange::Other:
        break;
    }
}

// The model's result is dropped because the values arrive through loginFieldsChanged.
void QMXLoginViewController::listener()
{
    model_.listener();
}

// Copies the model's values over the fields. The model learns a typed check code in
// loginButtonPressed, so until then its own copy replaces what stands in that field.
void QMXLoginViewController::loginFieldsChanged(QMXLoginModel& model)
{
    if (!isViewLoaded())
        return;
    txtPassword_->setText(model.txtPassword());
    txtCheckCode_->setText(model.txtCheckCode());
    txtUserName_->setText(model.txtUserName());
}

// Hands over just the check code, since the model already holds the two numbers it read from the
// key. check comes last: signing turns the run loop, and the panel may be gone when it returns.
void QMXLoginViewController::loginButtonPressed()
{
    model_.setTxtCheckCode(txtCheckCode_->text());
    model_.check();
}

void QMXLoginViewController::ExitSafely()
{
    model_.ExitSafely();
}

// The panel may stand outside a sidebar, and then there is nothing to hide.
void QMXLoginViewController::hideSidebar()
{
    if (DrovaneController* sidebar = sidebarController())
        sidebar->hideSidebarViewController(false);
}

// A value the session lacks becomes an empty text, so a label does not keep the previous user's
// data.
void QMXLoginViewController::writeLoginInfo(const QMXLoginSession& session)
{
    if (!isViewLoaded())
        return;
    userName_->setText(session.strCust_Name.value_or(QString()));
    userName_->setTextAlignment(TextAlignment::Center);
    lastLoginTime_->setText(session.lastLoginTime.value_or(QString()));
    device_->setText(session.LAST_DEVICE.value_or(QString()));
    enterpriseName_->setText(session.EnterpriseName.value_or(QString()));
}

// Keeps no state of its own: it asks checkLogin each time, so it can be called after a login, a
// logout or a timeout alike, and leaves exactly one of the two views visible.
void QMXLoginViewController::reshowView()
{
    if (!isViewLoaded())
        return;
    showStoredHeadImage(true);
    const bool signedIn = QMXShareUtil::checkLogin();
    loginView_->setHidden(signedIn);
    usrIfnoView_->setHidden(!signedIn);
}

// Turns the check code on and reveals its row. Needs a loaded view, because initRadioButton places
// the radio button inside loginView_.
void QMXLoginViewController::showCheckCode()
{
    auto& global = QMXMBankGlobal::sharedData();
    // Set before initRadioButton, which reads the flag to choose its top; checkInput reads it too,
    // to decide whether a code is required.
    global.setIsShowSecurity(true);
    initRadioButton();
    // The extra shift belongs to the first call; the remembered flag keeps later calls from adding
    // another 54.
    const bool move = !checkButtonMoved_;
    checkButtonMoved_ = true;
    auto self = weakFactory_.getWeakPtr();
    View::animate(
        0.2,
        [this, move] {
            if (move) {
                QRectF f = radioButton_->frame();
                f.translate(0, kCheckButtonDrop);
                radioButton_->setFrame(f);
            }
        },
        [self](bool) {
            auto* p = self.get();
            if (!p)
                return;
            // Sets an absolute top, so the button ends at 303 whatever the animation did to its
            // frame.
            p->initRadioButton();
            for (View* v : std::initializer_list<View*>{p->txtCheckCode_, p->iconCheckCode_, p->underLineImageCheckCode_,
                                                        p->btnImageCode_})
                v->setHidden(false);
            // The image is requested after the row has become visible, so each showing starts with
            // a new code.
            p->imageCodeButtonPressed();
        });
}

// Does nothing when no code is wanted. Otherwise the flag is cleared even if the view is not
// loaded, so checkInput stops asking for a code in either case.
void QMXLoginViewController::hiddenImageCode()
{
    auto& global = QMXMBankGlobal::sharedData();
    if (!global.isShowSecurity())
        return;
    if (isViewLoaded())
        for (View* v : std::initializer_list<View*>{txtCheckCode_, iconCheckCode_, underLineImageCheckCode_, btnImageCode_})
            v->setHidden(true);
    global.setIsShowSecurity(false);
}

// Makes the radio button on the first call and afterwards just places it, so it can be called
// repeatedly.
void QMXLoginViewController::initRadioButton()
{
    if (!radioButton_) {
        // Placed from the right edge: with a view 320 wide the left side is at 320 - 233 = 87.
        const double right = loginView_->frame().right();
        auto radio = std::make_unique<VYKRadioButton>(QRectF(right - 233, kRadioTopPlain, 150, 35));
        radio->setRadioTitle(QStringLiteral("记住用户名"));
        radioButton_ = loginView_->add(std::move(radio));
    }
    // The distance from the top of the sign-in view, as the constraint keeps it.
    QRectF f = radioButton_->frame();
    f.moveTop(QMXMBankGlobal::sharedData().isShowSecurity() ? kRadioTopWithCode : kRadioTopPlain);
    radioButton_->setFrame(f);
}

// Serves the tap on the image as well as the sidebar's notification; through reshowView the latter
// also brings the panel in line with the session.
void QMXLoginViewController::imageCodeButtonPressed()
{
    if (!isViewLoaded())
        return;
    QMXLoginModel::imageCodeButtonPressed(*btnImageCode_);
    reshowView();
}

// Pushes on the navigation stack that holds the sidebar, unlike openBankPage, which pushes inside
// tab 1.
void QMXLoginViewController::regiestButtonPressed()
{
    DrovaneController* sidebar = sidebarController();
    NavigationController* nav = sidebar ? sidebar->navigationController() : nullptr;
    if (!nav)
        return;
    nav->pushViewController(bankWebScreen(QString::fromLatin1(kSignUpPage)), true);
}

// Opens the page inside tab 1. If the sidebar's content is not the tab bar, nothing happens; if
// the tab has no navigation controller, the tab is still selected but no page is pushed.
void QMXLoginViewController::openBankPage(const QString& page)
{
    DrovaneController* sidebar = sidebarController();
    auto* tabs = sidebar ? dynamic_cast<QMXRootTabBarViewController*>(sidebar->contentViewController()) : nullptr;
    if (!tabs)
        return;
    // Selected first, so the page is pushed on the tab the user is looking at.
    tabs->qmxTabbarDidSelectIndex(1);
    if (QMXNavigationController* nav = tabs->nav(1))
        nav->pushViewController(bankWebScreen(page), true);
}

// For callers outside the login sequence: there the model has already called hideSidebar before
// openBankPage, while here the sidebar is dismissed afterwards.
void QMXLoginViewController::pushToBankWebViewController(const QString& page)
{
    openBankPage(page);
    if (DrovaneController* sidebar = sidebarController())
        sidebar->dismissSidebarViewController();
}

// Asks before dialling. Index 0 is the first button, 确定; with the other one nothing is opened.
void QMXLoginViewController::BankTel()
{
    const QString number = kit::core::Settings::shared().string(QStringLiteral("login.hotline"));
    auto alert = UIAlertViewBlock::alertWithTitle(
        kTitle, QStringLiteral("是否拨打电话") + number,
        [number](int index) {
            if (index == 0)
                kit::core::UrlOpener::shared().open(QStringLiteral("tel://") + number);
        },
        QStringLiteral("确定"), QStringLiteral("取消"));
    alert->show();
}

// Chooses a new head picture; no code is read from it, whatever the name says. The sheet may
// outlast the panel, hence the weak pointer, and a null picture leaves the current one in place.
void QMXLoginViewController::getQRcodeFromPhoto()
{
    if (!picker())
        return;
    auto self = weakFactory_.getWeakPtr();
    picker()([self](const Image& image) {
        auto* p = self.get();
        if (!p || image.isNull())
            return;
        p->headImage_->setImage(image);
        p->saveHeaderImage(image);
    });
}

void QMXLoginViewController::saveHeaderImage(const Image& image)
{
    // Under a fixed key: a remembered name as the key would mix the picture
    // with the name's own entry and follow whatever the name is.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // If the picture cannot be encoded, the entry stored before is kept.
    if (!buffer.open(QIODevice::WriteOnly) || !image.pixels().save(&buffer, "JPEG", 70))
        return;
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(QString::fromLatin1(kHeadImageKey), jpeg);
    defaults.synchronize();
}

void QMXLoginViewController::changeLoginTypeButtonPressed()
{
    loginType_ = !loginType_;
    // A hint, not a text: the field keeps what the certificate filled in.
    txtUserName_->setPlaceholder(loginType_ ? QStringLiteral("请输入银行账号") : QStringLiteral("请输入手机号码"));
    btnUsrNameType_->setTitle(loginType_ ? QStringLiteral("手机号码登录") : QStringLiteral("银行账号登录"));
    auto& defaults = kit::core::UserDefaults::standard();
    defaults.set(QStringLiteral("userLoginType"), loginType_);
    defaults.synchronize();
}

// Closes both kinds of keyboard. With showKeyboard_ already emptied, a confirm that runs during
// dissMisskeyboard finds it null and does not post a second release.
void QMXLoginViewController::hideKeyboard()
{
    if (isViewLoaded())
        for (TextField* f : {txtUserName_, txtPassword_, txtCheckCode_})
            if (f->isFirstResponder())
                f->resignFirstResponder();
    // The secure keyboard hands over what it holds, then goes; the field is
    // emptied first, the keyboard lives until its confirm is done.
    if (std::unique_ptr<kembleKeyBoard> keyboard = std::move(showKeyboard_))
        kembleKeyBoard::dissMisskeyboard(keyboard->myKeyboardView());
}

// The system keyboard is about to come up, so the secure one leaves first. Emptying showKeyboard_
// also lets creatKembleKeyBoard make a new one later.
void QMXLoginViewController::keyboardWillShow()
{
    if (std::unique_ptr<kembleKeyBoard> keyboard = std::move(showKeyboard_))
        kembleKeyBoard::dissMiss(keyboard->myKeyboardView());
}

// Builds and shows the secure keyboard, one at a time. The settings are made before
// initKembleKeboard, the callbacks are set before the view is shown, and the server time is
// requested last because its reply arrives by callback.
void QMXLoginViewController::creatKembleKeyBoard()
{
    if (showKeyboard_ || !isViewLoaded())
        return;
    showKeyboard_ = std::make_unique<kembleKeyBoard>();
    kembleKeyBoard& keyboard = *showKeyboard_;
    keyboard.addTextfield({txtUserName_, txtPassword_, txtCheckCode_});
    keyboard.dissMissSystemKeyboard();
    keyboard.setKeyboardtyp(0);
    keyboard.setShowStyal(1);
    // The keyboard takes 1 to 14 characters; checkInput is stricter and wants 8 to 14.
    keyboard.setMaxLen(14);
    keyboard.setMinLen(1);
    keyboard.setRandomLetter(true);
    keyboard.setRandomNumber(true);
    keyboard.setRandomSpecial(true);
    keyboard.setEncrypt(false);
    keyboard.setNeedHighlighted(false);
    keyboard.initKembleKeboard();
    KembleView* view = keyboard.myKeyboardView();
    // Without a view there is nothing to show; dropping the keyboard lets the next call try again,
    // since a held one would make it return at once.
    if (!view) {
        showKeyboard_.reset();
        return;
    }
    auto self = weakFactory_.getWeakPtr();
    // The view passes to the root view below, so it and the panel can go in either order; the
    // callbacks check both.
    auto weakView = view->weak();
    // Both arguments are ignored: the field gets what the view's password() returns at that
    // moment.
    auto masked = [self, weakView](long, const QString&) {
        QMXLoginViewController* p = self.get();
        if (KembleView* v = weakView.get(); p && v)
            p->txtPassword_->setText(v->password());
    };
    view->cilck(masked);
    view->cancle(masked);
    // Three outcomes: an empty result clears the field silently, a result without server time
    // clears it with an alert, and a timed result goes to the model as passStr.
    view->returnKey([self, weakView](long, const QString& result) {
        QMXLoginViewController* p = self.get();
        KembleView* v = weakView.get();
        if (!p || !v)
            return;
        // A record packed with the placeholder carries no server time: not taken.
        const bool timed = v->timeStr() != QLatin1String(GetServerTimer::kPlaceholder);
        if (!result.isEmpty() && !timed)
            QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("服务器异常"));
        if (result.isEmpty() || !timed) {
            p->txtPassword_->setText(QString());
            return;
        }
        p->model_.setPassStr(result);
        // Not from inside the view's own callback: the keyboard goes on the next turn.
        if (p->showKeyboard_ && p->showKeyboard_->myKeyboardView() == v)
            kit::core::RunLoop::main().post([keyboard = std::shared_ptr<kembleKeyBoard>(std::move(p->showKeyboard_))] {});
    });
    // Ownership moves to the root view, while showKeyboard_ keeps the keyboard object. Without a
    // root view the keyboard keeps its view.
    if (kit::ui::View* root = WaittingView::rootView())
        if (std::unique_ptr<KembleView> owned = keyboard.takeKeyboardView())
            root->addSubview(std::move(owned));
    keyboard.show1(view);
    // Set before the request, as it would otherwise overwrite a reply that came at once. Until the
    // time arrives, the confirm callback recognises this value and refuses the record.
    view->setTimeStr(QString::fromLatin1(GetServerTimer::kPlaceholder));
    GetServerTimer::getServerTime([weakView](const QString& time) {
        if (KembleView* v = weakView.get())
            v->setTimeStr(time);
    });
}

// Works out the length the text would have after the edit: at most 16 for the user name and 4 for
// the check code, with no limit here for the password field.
bool QMXLoginViewController::textFieldShouldChangeCharacters(TextField& field, TextRange range, const QString& replacement)
{
    const QString now = field.text();
    // The range is clamped to the text, so the sum holds for one that reaches past the end. For
    // "1234" with location 3, length 5 and replacement "56", length becomes 1 and after is 4 - 1 +
    // 2 = 5, which the check-code field refuses.
    const int from = std::clamp(range.location, 0, int(now.size()));
    const int length = std::clamp(range.length, 0, int(now.size()) - from);
    const qsizetype after = now.size() - length + replacement.size();
    if (&field == txtUserName_)
        return after <= 16;
    if (&field == txtCheckCode_)
        return after <= 4;
    return true;
}

// Returns true when a login may start. The first failing check ends it, so the user sees at most
// one alert, and the update flag goes before everything else.
bool QMXLoginViewController::checkInput()
{
    const qint64 flag = kit::core::UserDefaults::standard().integer(QStringLiteral("VersionUpdateFlag"));
    if (flag == 2 || flag == 3) {
        QMXUtil::openUrl(QMXMBankGlobal::sharedData().updataURL());
        return false;
    }
    // A tap while a login is still under way is dropped without a message.
    if (model_.requestOfLogin() && model_.requestOfLogin()->isLoading())
        return false;
    // Shows the alert and returns false, so a check can refuse in one statement.
    auto refuse = [](const QString& text) {
        QMXUtil::showAlert(kTitle, text);
        return false;
    };
    const QString user = txtUserName_->text();
    const QString password = txtPassword_->text();
    if (user.isEmpty() || password.isEmpty())
        return refuse(QStringLiteral("用户名或密码不能为空"));
    // Ten characters are refused and eleven pass; with the limit on typing this leaves 11 to 16.
    if (user.size() <= 10)
        return refuse(QStringLiteral("用户名不能少于11位"));
    if (password.size() < 8 || password.size() > 14)
        return refuse(QStringLiteral("登录密码8~14位"));
    if (QMXMBankGlobal::sharedData().isShowSecurity()) {
        const QString code = txtCheckCode_->text();
        if (code.isEmpty())
            return refuse(QStringLiteral("验证码不能为空！"));
        // Typing is already limited to 4, so for typed text this catches codes that are too short.
        if (code.size() != 4)
            return refuse(QStringLiteral("验证码不足4位"));
    }
    return true;
}

// Opens the binding screen on the panel's own navigation controller, not on the sidebar's as the
// sign-up page does.
void QMXLoginViewController::gotoFirstLoginProtectionViewController(const QVariantMap& result)
{
    NavigationController* nav = navigationController();
    if (!nav) {
        // Nowhere to show the binding: the user is told rather than left waiting.
        QMXUtil::showAlert(kTitle, QStringLiteral("设备绑定暂不可用，请稍后再试"));
        return;
    }
    auto screen = QMXViewController::create<FirstLoginProtectionViewController>();
    // Given before the push, so the screen has the reply's record by the time it appears.
    screen->setDict(result);
    nav->pushViewController(std::move(screen), true);
}

// Hides three of the last four characters and keeps the length: "ABCDEFGHIJK" has 11, so positions
// 7 to 9 are replaced and "ABCDEFG***K" results. Texts of up to 7 characters come back unchanged.
QString QMXLoginViewController::addXingToString(const QString& text)
{
    if (text.size() <= 7)
        return text;
    QString masked = text;
    masked.replace(text.size() - 4, 3, QStringLiteral("***"));
    return masked;
}
