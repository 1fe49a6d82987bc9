/*
 * Shows a finished card picture above two labels, saves that picture to the album and runs the
 * request that deletes the card. Picture and card data have to be set before the view loads, since
 * viewDidLoad copies them into the views once. Deleting goes from the confirmation to the request
 * and back through the delegate methods, with a wait view on the shared root meanwhile. When the
 * server answers with a message, the local card file is removed and the message's button leaves
 * the screen. Disappearing cancels whatever request is still held.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCardResultViewController.h"

#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/Common/QMXDevice.h"
#include "QMXLibrary/Common/QMXFile.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/View/WaittingView.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCreateResultViewController.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using kit::ui::Button;
using kit::ui::Image;
using kit::ui::ImageView;
using kit::ui::Label;
using kit::ui::View;

namespace {
const QString kDeleteCardService = QStringLiteral("code/TwoDimensionCodeNoSession.do?method=deleteCard");
// The 4-inch screen class of QMXDevice::screenSize.
constexpr int kFourInchScreen = 3;

// The wait view sits on the root view, not on this screen's own, so it would stay up after the
// screen has gone unless it is taken down here.
void hideRootWaitView()
{
    if (View* root = WaittingView::rootView())
        WaittingView::hiddenInView(*root);
}

Label* addLabel(View& parent, const QRectF& frame)
{
    auto label = std::make_unique<Label>(frame);
    label->setFont(kit::ui::systemFont(15));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    // The parent owns the label; the returned pointer is valid only as long as the parent keeps
    // it.
    return parent.add(std::move(label));
}
}  // namespace

QRCardResultViewController::QRCardResultViewController() = default;

QRCardResultViewController::~QRCardResultViewController() = default;

QImage QRCardResultViewController::createdNameCard(const QString& cardText, const std::optional<QString>& userName)
{
    QRImageDO data;
    data.setQrServiceId(cardText);
    // The name travels in the amount field, so a given name counts as an amount; std::nullopt
    // leaves the bare code.
    data.setQrAmount(userName);
    CreatQRImageModel maker(data);
    maker.creatCustomQRimage();
    return maker.qrCustomImage();
}

void QRCardResultViewController::setup()
{
    QMXBaseViewController::setup();
    setTitle(QStringLiteral("账户二维码"));
}

void QRCardResultViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    setNavShowBack(true);
    // The views must exist before the lines below fill and move them. Without card data both
    // labels stay empty.
    buildViews();
    userAccountNumberLabel_->setText(cardDo_ ? cardDo_->accountNameStr() : QString());
    userNameLabel_->setText(cardDo_ ? cardDo_->userNameStr() : QString());
    nameCardImageView_->setImage(Image(nameCardImage_));
    // The two shifts add up: the details start at 350, move to 283 on this screen class, and to
    // 303 when the iOS 7 shift applies too. The picture only takes the second shift, from 54 to
    // 74.
    if (QMXDevice::screenSize() == kFourInchScreen)
        detailView_->setFrame(detailView_->frame().translated(0, -67));
    if (QMXUtil::isIOS_7()) {
        detailView_->setFrame(detailView_->frame().translated(0, 20));
        nameCardImageView_->setFrame(nameCardImageView_->frame().translated(0, 20));
    }
    initBackGround();
}

void QRCardResultViewController::buildViews()
{
    nameCardImageView_ = view()->add(std::make_unique<ImageView>(QRectF(60, 54, 200, 200)));
    detailView_ = view()->add(std::make_unique<View>(QRectF(20, 350, 280, 100)));
    userNameLabel_ = addLabel(*detailView_, QRectF(0, 0, 280, 30));
    userAccountNumberLabel_ = addLabel(*detailView_, QRectF(0, 30, 280, 30));
    auto save = std::make_unique<Button>(QRectF(0, 60, 280, 40));
    save->setTitle(QStringLiteral("保存至相册"));
    save->setTitleColor(Qt::white);
    save->setBackgroundColor(QColor(200, 30, 40));
    saveButton_ = detailView_->add(std::move(save));
    // The button's handler reaches the screen through a weak pointer, so it does nothing once the
    // screen is destroyed.
    auto weak = weakFactory_.getWeakPtr();
    targets_.push_back(saveButton_->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak](kit::ui::Control&) {
        if (auto* self = weak.get())
            self->saveToPhotos();
    }));
}

void QRCardResultViewController::initBackGround()
{
    auto background = std::make_unique<ImageView>(view()->bounds());
    const Image picture = Image::named(QStringLiteral("bg.png"));
    // When the picture cannot be loaded, a plain light grey takes its place.
    if (picture.isNull())
        background->setBackgroundColor(QColor(238, 238, 238));
    else
        background->setImage(picture);
    backgroundImageView_ = view()->add(std::move(background));
    // A view added last lies on top, so without this step the background would cover the code and
    // the details.
    view()->sendSubviewToBack(backgroundImageView_);
}

void QRCardResultViewController::saveToPhotos()
{
    // The stored picture itself is saved, not a copy of the screen, so the labels and the
    // background are not in it.
    QMXPhotoAlbum::saveImageAndTell(nameCardImage_, QStringLiteral("温馨提示"));
}

void QRCardResultViewController::askToDelete()
{
    auto weak = weakFactory_.getWeakPtr();
    UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("确定要删除账户二维码吗？"),
                                     [weak](int index) {
                                         auto* self = weak.get();
                                         // Index 1 is "确定" and index 0 is "取消"; only the former
                                         // goes on, and only while the screen still exists.
                                         if (!self || index != 1)
                                             return;
                                         if (View* root = WaittingView::rootView())
                                             WaittingView::showInView(*root);
                                         self->sendDeleteHttpRequest();
                                     },
                                     QStringLiteral("取消"), QStringLiteral("确定"))
        ->show();
}

void QRCardResultViewController::sendDeleteHttpRequest()
{
    // An earlier request is dropped first, so at most one is held and an old answer cannot arrive
    // as the new one's.
    cancleHttpRequest();
    deleteCardHttpRequest_ = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(kDeleteCardService));
    // The delegate is set before the start, so that no answer can come in without a receiver.
    deleteCardHttpRequest_->setDelegate(this);
    deleteCardHttpRequest_->start();
}

void QRCardResultViewController::cancleHttpRequest()
{
    if (!deleteCardHttpRequest_)
        return;
    // Only a running request takes the wait view down; after a finished one it is already hidden,
    // and one on the shared root now may belong to other work.
    if (deleteCardHttpRequest_->isLoading())
        hideRootWaitView();
    deleteCardHttpRequest_->cancle();
    // The request knows this screen by a plain pointer, which is cleared before the request is
    // released so that no later callback uses it.
    deleteCardHttpRequest_->setDelegate(nullptr);
    deleteCardHttpRequest_.reset();
}

void QRCardResultViewController::requestFinished(QMXHTTPRequest* request)
{
    hideRootWaitView();
    const QVariant reply = QMXJSON::JSONValue(request->responseData());
    // A reply that is not a JSON object gives an invalid value, and so does a missing MSG. Those,
    // and a MSG of another type such as {"MSG":5}, end in the connection alert below.
    const QVariant message = reply.typeId() == QMetaType::QVariantMap ? reply.toMap().value(QStringLiteral("MSG")) : QVariant();
    if (message.typeId() != QMetaType::QString) {
        // Nothing says the card is gone: the screen and the file stay.
        QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("无法链接到服务器!"));
        return;
    }
    // The file goes before the message is shown, so its removal does not depend on the user's tap.
    // Without a path there is nothing to remove.
    if (const auto file = QMXFile::fileDocDir(QStringLiteral("nameCard.png")))
        QMXFile::fileDel(*file);
    auto weak = weakFactory_.getWeakPtr();
    UIAlertViewBlock::alertWithTitle(QStringLiteral("提示"), message.toString(),
                                     [weak](int index) {
                                         // This alert has one button, "确定", and here it has index
                                         // 0, unlike in the confirmation, where it comes second.
                                         if (auto* self = weak.get(); self && index == 0)
                                             self->backToPrev();
                                     },
                                     QStringLiteral("确定"), std::nullopt)
        ->show();
}

void QRCardResultViewController::requestFailed(QMXHTTPRequest* request)
{
    // The card file is not touched and the screen is not left here, so the user can ask for the
    // deletion again.
    QRCreateResultViewController::tellRequestFailure(*request);
}

void QRCardResultViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    // This also runs when another screen covers this one. Cancelling only stops the waiting here:
    // a request already sent may still be carried out by the server, while the local file stays.
    cancleHttpRequest();
}
