/*
 * Shows one cash order and lets a pending one be voided. viewDidLoad builds the views, writes
 * placeholder texts, then draws the picture; that last step looks the status up in a table,
 * overwrites the placeholders and leaves the code in cashStatusType_, which the menu reads to
 * decide whether voiding is offered. A void runs from menu to confirmation to a JSON post, and the
 * reply returns through the delegate methods. Result type and order must be set before the view
 * loads, because setting them later redraws nothing.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/UIActionSheetBlock.h"
#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

#include <QJsonDocument>
#include <QJsonObject>

using kit::ui::Image;
using kit::ui::ImageView;
using kit::ui::Label;
using kit::ui::View;

namespace {
// Below the base path; the leading "/" of the page's form would double the
// separator that getServerURL puts in.
const QString kDeleteCardService = QStringLiteral("code/TwoDimensionCodeNoSession.do?method=deleteCard");
const QString kManageListPage = QStringLiteral("/page/trans/qrcode/create/managelist.html");
const QString kFormPage = QStringLiteral("/page/trans/qrcode/create/form.html");

const QString kPendingText = QStringLiteral("待收款");
const QString kUnknownText = QStringLiteral("状态未知");

// One order status as the screen presents it. code is what ends up in cashStatusType_, and stamp
// names the image drawn into the picture.
struct StatusRow {
    std::int32_t status;
    const char* label;
    int code;
    const char* stamp;  // nullptr: none
    bool validDateType;  // also shown for orders with a valid-until date
};

// Statuses 4 to 6 are shown only for orders with a creation date. The lookup takes the first row
// that fits, so each status must stay in a single row.
constexpr StatusRow kStatusRows[] = {
    {1, "待收款", QRCreateResultViewController::kStatusPending, nullptr, true},
    {2, "收款成功", QRCreateResultViewController::kStatusCollected, "ExchangeSuccess.png", true},
    {3, "收款失败", QRCreateResultViewController::kStatusFailed, "ChangeFail.png", true},
    {4, "已作废", QRCreateResultViewController::kStatusVoided, "Disable.png", false},
    {5, "已过期", QRCreateResultViewController::kStatusExpired, "OutOfDate.png", false},
    {6, "受理中", QRCreateResultViewController::kStatusAccepted, "DidCollection.png", false},
};

// The parent owns the label; the returned pointer is a plain reference that must not be used once
// the parent drops it.
Label* addLabel(View& parent, const QRectF& frame, const QString& text, bool bold)
{
    auto label = std::make_unique<Label>(frame);
    label->setFont(kit::ui::systemFont(15, bold));
    label->setText(text);
    return parent.add(std::move(label));
}
}  // namespace

QRCreateResultViewController::QRCreateResultViewController() = default;

QRCreateResultViewController::~QRCreateResultViewController() = default;

int QRCreateResultViewController::resultTypeForPageObject(const QVariantMap& page)
{
    // Presence decides, not content: a page object with an empty "effective" and a filled
    // "createDate" still gives 10001.
    if (page.contains(QStringLiteral("effective")))
        return kTypeValidDate;
    if (page.contains(QStringLiteral("createDate")))
        return kTypeCreateDate;
    // With 0 no status row is shown and no follow-on page opens.
    return 0;
}

void QRCreateResultViewController::tellRequestFailure(const QMXHTTPRequest& request)
{
    // The wait view goes first so that it doesn't stay up behind the alert.
    if (View* root = WaittingView::rootView())
        WaittingView::hiddenInView(*root);
    // A request without an error gets a default Failure, so the code below can read its fields
    // without a check.
    const kit::net::Failure failure = request.error().value_or(kit::net::Failure{});
    QMXUtil::showLog(QStringLiteral("%1").arg(failure.description));
    // This text stands for each failure kind that isn't told apart below.
    QString message = QStringLiteral("无法链接到服务器!");
    if (failure.kind == kit::net::FailureKind::TimedOut)
        message = QStringLiteral("请求超时!");
    else if (failure.kind == kit::net::FailureKind::NotConnected)
        message = QStringLiteral("没有可用的网络链接,\n请检查网络链接!");
    QMXUtil::showAlert(QStringLiteral("温馨提示"), message);
}

void QRCreateResultViewController::setup()
{
    QMXBaseViewController::setup();
    setNavShowBack(true);
    setTitle(QStringLiteral("二维码付款"));
}

void QRCreateResultViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    auto more = std::make_shared<QMXBarButtonItem>();
    more->initWithTitle(QStringLiteral("更多"), weakFactory_.getWeakPtr(), &QRCreateResultViewController::moreButtonPressed);
    navBar()->setRightBarButtonItem(std::move(more));
    // Has to run before the two init calls: they write through label and image pointers that are
    // null until here.
    buildViews();
    // Without an order the amount stays empty, but the picture step still runs on a default order
    // with status 0.
    if (cashDataModel_)
        initQRDescribeData();
    // Must follow initQRDescribeData, whose date and status are placeholders. For type 10001 and
    // status 2 the labels first read "当日有效" and "待收款", then the order's valid-until date and
    // "收款成功".
    initQrImageEngine();
}

void QRCreateResultViewController::buildViews()
{
    // The members keep plain pointers while the view hierarchy takes ownership at the end of the
    // method. The image view has no frame until initQrImageEngine sets one.
    auto image = std::make_unique<ImageView>();
    elecCashImageView_ = image.get();
    auto content = std::make_unique<View>(QRectF(0, 0, 300, 120));
    contentView_ = content.get();
    addLabel(*contentView_, QRectF(10, 0, 90, 40), QStringLiteral("金额："), false);
    cashAmountLabel_ = addLabel(*contentView_, QRectF(100, 0, 190, 40), QString(), true);
    cashCreateLabel_ = addLabel(*contentView_, QRectF(10, 40, 90, 40), QStringLiteral("使用期限"), false);
    cashVaildDate_ = addLabel(*contentView_, QRectF(100, 40, 190, 40), QString(), false);
    addLabel(*contentView_, QRectF(10, 80, 90, 40), QStringLiteral("状态："), false);
    cashUsingStatusLabel_ = addLabel(*contentView_, QRectF(100, 80, 190, 40), QString(), false);
    view()->addSubview(std::move(image));
    view()->addSubview(std::move(content));
}

// The amount set here is final. The date survives only when the result type is neither of the two
// known ones, and the status is replaced in each case by getUsingStatusByStr. Needs an order, so
// the caller checks for one first.
void QRCreateResultViewController::initQRDescribeData()
{
    cashAmountLabel_->setText(QStringLiteral("%1元").arg(cashDataModel_->strCashSum()));
    cashVaildDate_->setText(QStringLiteral("当日有效"));
    cashUsingStatusLabel_->setText(kPendingText);
}

void QRCreateResultViewController::initQrImageEngine()
{
    // A missing order becomes an empty one, which keeps the calls below free of checks; its status
    // 0 matches no row and shows as unknown.
    const QRExecCashDO order = cashDataModel_.value_or(QRExecCashDO());
    QRImageDO data;
    data.setQrAmount(order.strCashSum());
    data.setQrServiceId(order.strCashID());
    creatQRmodel_ = std::make_unique<CreatQRImageModel>(data);
    // The call does more than fetch the stamp: it also sets the labels and cashStatusType_. It
    // must come before the picture is created so that the stamp can be part of it.
    creatQRmodel_->setQrUsingStatus(getUsingStatusByStr(order.cashStatus()));
    // Both frames move down 20 points when the flag is set. The gap between picture and texts
    // stays 30 either way: 100 + 150 = 250 against 280, or 80 + 150 = 230 against 260.
    const bool ios7 = QMXUtil::isIOS_7();
    elecCashImageView_->setFrame(QRectF(85, ios7 ? 100 : 80, 150, 150));
    contentView_->setFrame(QRectF(10, ios7 ? 280 : 260, 300, 120));
    creatQRmodel_->creatCustomQRimageWithUsingStatus();
    customQRImage_ = creatQRmodel_->qrCustomImage();
    // A null result leaves the image view as it was, while customQRImage_ stays null.
    if (!customQRImage_.isNull())
        elecCashImageView_->setImage(Image(customQRImage_));
}

QImage QRCreateResultViewController::getUsingStatusByStr(std::int32_t status)
{
    // The same label pair serves both dates; only the caption tells the user which one is meant.
    // For another result type both keep their earlier text.
    if (resultType_ == kTypeValidDate) {
        cashVaildDate_->setText(cashDataModel_ ? cashDataModel_->strCashValidDate() : QString());
        cashCreateLabel_->setText(QStringLiteral("使用期限"));
    } else if (resultType_ == kTypeCreateDate) {
        cashVaildDate_->setText(cashDataModel_ ? cashDataModel_->strCashCreateDate() : QString());
        cashCreateLabel_->setText(QStringLiteral("生成时间"));
    }
    for (const StatusRow& row : kStatusRows) {
        // Creation-date orders accept each row, valid-until orders only the flagged ones. With
        // type 10001 and status 4 the number matches "已作废" but the row isn't shown, so the loop
        // runs out and the status becomes 1024, unknown.
        const bool shown = resultType_ == kTypeCreateDate || (resultType_ == kTypeValidDate && row.validDateType);
        if (row.status != status || !shown)
            continue;
        cashUsingStatusLabel_->setText(QString::fromUtf8(row.label));
        cashStatusType_ = row.code;
        // The null image tells the picture model that there is no stamp, as for a pending order.
        return row.stamp ? Image::named(QString::fromLatin1(row.stamp)).pixels() : QImage();
    }
    // A status this screen does not know is never taken for a pending order:
    // it could otherwise be offered for voiding.
    cashUsingStatusLabel_->setText(kUnknownText);
    cashStatusType_ = kStatusUnknown;
    return QImage();
}

// Positions matter: actionSheetChoice takes 0 as save and 1 as void, so a new title must go after
// these or the choices must be renumbered.
QStringList QRCreateResultViewController::menuTitles() const
{
    if (cashStatusType_ == kStatusPending)
        return {QStringLiteral("保存至相册"), QStringLiteral("作废二维码")};
    return {QStringLiteral("保存至相册")};
}

void QRCreateResultViewController::moreButtonPressed()
{
    // The menu can still be open when the screen is gone; the weak pointer then turns the choice
    // into nothing.
    auto weak = weakFactory_.getWeakPtr();
    UIActionSheetBlock::actionSheetCancleTitle(QStringLiteral("取消"), menuTitles(),
                                               [weak](int index) {
                                                   if (auto* self = weak.get())
                                                       self->actionSheetChoice(index);
                                               })
        ->show();
}

void QRCreateResultViewController::actionSheetChoice(int index)
{
    if (index == 0)
        saveToAlbum();
    else if (index == 1 && cashStatusType_ == kStatusPending)
        confirmDisableQr();
}

void QRCreateResultViewController::saveToAlbum()
{
    // Saves the composed picture, amount logo and stamp included, rather than a bare QR code.
    QMXPhotoAlbum::saveImageAndTell(customQRImage_, QStringLiteral("提示"));
}

void QRCreateResultViewController::confirmDisableQr()
{
    auto weak = weakFactory_.getWeakPtr();
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("确定要作废该二维码吗？"),
                                     [weak](int index) {
                                         // The buttons are numbered in title order, so 1 is "确定"
                                         // and 0 is "取消". Swapping the titles below would make
                                         // cancel send the void.
                                         if (auto* self = weak.get(); self && index == 1)
                                             self->submitDisableQrHttpRequest();
                                     },
                                     QStringLiteral("取消"), QStringLiteral("确定"))
        ->show();
}

void QRCreateResultViewController::submitDisableQrHttpRequest()
{
    // Drops an earlier void first, so that the screen has at most one. It must precede showing the
    // wait view, since cancelling a loading request hides that view.
    cancelDisableQrHttpRequest();
    if (View* root = WaittingView::rootView())
        WaittingView::showInView(*root);
    const QString content = cashDataModel_ ? cashDataModel_->strCashID() : QString();
    disableEcashHttpRequest_ = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(kDeleteCardService));
    disableEcashHttpRequest_->setContentType(QStringLiteral("application/json"));
    disableEcashHttpRequest_->appendPostData(
        QJsonDocument(QJsonObject{{QStringLiteral("content"), content}}).toJson(QJsonDocument::Compact));
    // The request gets a plain pointer to this screen, so it has to be cleared before the screen
    // goes away; cancelDisableQrHttpRequest does that. It is set before start so that the outcome
    // has a receiver.
    disableEcashHttpRequest_->setDelegate(this);
    disableEcashHttpRequest_->start();
}

void QRCreateResultViewController::cancelDisableQrHttpRequest()
{
    // Makes the method harmless to call when nothing was sent, as on an ordinary exit from the
    // screen.
    if (!disableEcashHttpRequest_)
        return;
    // Only a loading request still has its wait view up. After a reply or failure the delegate
    // methods have hidden it already, though the request object is kept until the next cancel.
    if (disableEcashHttpRequest_->isLoading())
        if (View* root = WaittingView::rootView())
            WaittingView::hiddenInView(*root);
    disableEcashHttpRequest_->cancle();
    disableEcashHttpRequest_->setDelegate(nullptr);
    disableEcashHttpRequest_.reset();
}

void QRCreateResultViewController::requestFinished(QMXHTTPRequest* request)
{
    if (View* root = WaittingView::rootView())
        WaittingView::hiddenInView(*root);
    // Success needs a JSON object whose STATUS is the text "1". The number 1, a missing STATUS or
    // a reply that isn't an object all count as failure.
    const QVariant reply = QMXJSON::JSONValue(request->responseData());
    const QVariant status = reply.typeId() == QMetaType::QVariantMap ? reply.toMap().value(QStringLiteral("STATUS")) : QVariant();
    const bool voided = status.typeId() == QMetaType::QString && status.toString() == QStringLiteral("1");
    if (!voided) {
        QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("作废二维码失败。"));
        // The screen and its status stay as they were, so a pending order can be voided again from
        // the menu.
        return;
    }
    // The follow-on page waits until the user closes the alert, and is skipped if the screen has
    // gone by then.
    auto weak = weakFactory_.getWeakPtr();
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("作废二维码成功。"),
                                     [weak](int) {
                                         if (auto* self = weak.get())
                                             self->openFollowOnPage();
                                     },
                                     QStringLiteral("确定"), std::nullopt)
        ->show();
}

// The wait view is hidden inside tellRequestFailure. As after a refused void, the status is
// unchanged and the user may try again.
void QRCreateResultViewController::requestFailed(QMXHTTPRequest* request)
{
    tellRequestFailure(*request);
}

// Goes to the page that fits the order's type: 10002 to the manage list, 10001 to the form. With
// another type, or no opener set, the user stays here.
void QRCreateResultViewController::openFollowOnPage()
{
    QMXUtil::showLog(QStringLiteral("QRCodeViewcontrollers:%1").arg(navigationController() ? navigationController()->viewControllers().size() : 0));
    if (!pageOpener_)
        return;
    if (resultType_ == kTypeCreateDate)
        pageOpener_(kManageListPage);
    else if (resultType_ == kTypeValidDate)
        pageOpener_(kFormPage);
}

void QRCreateResultViewController::backToPrev()
{
    QMXUtil::showLog(QStringLiteral("QRCreateResult:%1").arg(navigationController() ? navigationController()->viewControllers().size() : 0));
    // Every type leaves the screen: it is pushed, and nothing else leads back.
    QMXBaseViewController::backToPrev();
}

void QRCreateResultViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // Leaving drops a void still under way along with its wait view, so no reply is handled by a
    // screen that is off display. The server may have carried it out even so.
    cancelDisableQrHttpRequest();
}
