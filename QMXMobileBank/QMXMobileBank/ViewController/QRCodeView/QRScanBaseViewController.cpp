/*
 * Runs the camera, the album picker and the torch for the scanner screens, and hands what they
 * read to cameraDidRead and albumDidRead. Each appearance opens the camera and arms it for one
 * read; the first frame with a symbol disarms it, stops the camera and delivers the text.
 * Disappearing or destruction stops it too. The traits given at construction choose symbologies,
 * animations and when the camera alert appears. Callbacks hold weak pointers because they can fire
 * after the screen has gone.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRScanBaseViewController.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Util/QMXPhotoAlbum.h"
#include "kit/media/FrameSource.h"
#include "kit/services/PhotoPickerController.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"

using kit::services::PhotoPickerController;
using kit::ui::ImageView;

QRScanBaseViewController::QRScanBaseViewController(const Traits& traits)
    : traits_(traits), overlay_(traits.row, traits.lineStatusBarStyle), cameraDecoder_(traits.camera)
{
}

QRScanBaseViewController::~QRScanBaseViewController()
{
    stopCamera();
}

void QRScanBaseViewController::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    flashStatus_ = false;
    auto weak = weakFactory_.getWeakPtr();
    overlay_.initReaderView(
        *view(), navHeight(),
        [weak] {
            if (auto* self = weak.get())
                self->flashBtnDidClicked();
        },
        [weak] {
            if (auto* self = weak.get())
                self->getQRcodeFromPhoto();
        });
    // Traits choose one of two moments for the alert: here, once at loading, or in setupCamera
    // whenever starting the camera fails.
    if (!traits_.cameraAlertOnAppearance && !kit::media::FrameSource::isAvailable())
        showCameraAlert();
}

void QRScanBaseViewController::viewWillAppear(bool animated)
{
    QMXBaseViewController::viewWillAppear(animated);
    auto& app = kit::ui::Application::shared();
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(1);
    // Runs at each appearance, which is also what arms the scanner again after a read.
    setupCamera();
    overlay_.startAnimating();
}

void QRScanBaseViewController::viewWillDisappear(bool animated)
{
    QMXBaseViewController::viewWillDisappear(animated);
    overlay_.stopAnimating();
    stopCamera();
}

bool QRScanBaseViewController::setupCamera()
{
    // Ends an earlier session first, so that its observer and torch don't carry over into the new
    // one.
    stopCamera();
    source_ = kit::media::FrameSource::open();
    if (!source_ || !source_->start()) {
        // A source that opened but didn't start is dropped, so the torch button finds none and
        // does nothing.
        source_.reset();
        if (traits_.cameraAlertOnAppearance)
            showCameraAlert();
        return false;
    }
    // The old preview is replaced, never stacked.
    if (ImageView* old = preview_.get())
        old->removeFromSuperview();
    auto preview = std::make_unique<ImageView>(QRectF(QPointF(0, 0), view()->bounds().size()));
    preview->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    preview->setClipsToBounds(true);
    // Index 0 puts the preview beneath the overlay. The view owns it, so only a weak reference is
    // kept, and that turns null if the preview is destroyed.
    preview_ = view()->insertSubview(std::move(preview), 0)->weak().dynamicCast<ImageView>();
    // Armed before observing starts, because frameArrived throws away frames that come while it is
    // unset.
    armed_ = true;
    auto weak = weakFactory_.getWeakPtr();
    frames_ = source_->observeFrames([weak](const QImage& frame) {
        if (auto* self = weak.get())
            self->frameArrived(frame);
    });
    return true;
}

void QRScanBaseViewController::stopCamera()
{
    // Observation ends before the source stops, so that no further frame is handed in during
    // shutdown.
    frames_.reset();
    armed_ = false;
    if (source_) {
        // The torch has to go off while the source is still running; flashStatus_ is reset
        // afterwards to match.
        if (flashStatus_)
            source_->setTorch(false);
        source_->stop();
    }
    flashStatus_ = false;
}

void QRScanBaseViewController::frameArrived(const QImage& frame)
{
    if (!armed_ || frame.isNull())
        return;
    // The preview is fed before decoding, so frames without a code still show as live picture.
    if (ImageView* preview = preview_.get())
        preview->setImage(kit::ui::Image(frame));
    if (cameraDecoder_.scanImage(frame).isEmpty())
        return;
    // One read per appearance: frames still under way are ignored.
    armed_ = false;
    // A symbol was found, but its text may still be missing; the optional passes that on and the
    // subclass decides.
    const std::optional<QString> text = cameraDecoder_.firstSymbolText(frame);
    // The camera stops before the text is handed over, since the receiver may pop this screen or
    // open another.
    stopCamera();
    cameraDidRead(text);
}

void QRScanBaseViewController::showCameraAlert()
{
    // Keeps a second alert from stacking on an open one when the camera fails again.
    if (cameraAlertShown_)
        return;
    cameraAlertShown_ = true;
    auto weak = weakFactory_.getWeakPtr();
    const int tag = traits_.cameraAlertTag;
    UIAlertViewBlock::alertWithTitle(QStringLiteral("提示"), QStringLiteral("请打开设置->通用->访问限制->打开相机权限。"),
                                     [weak, tag](int index) {
                                         if (auto* self = weak.get()) {
                                             // Cleared before the click is handled, so that a
                                             // later failure can show the alert again if the
                                             // screen stays.
                                             self->cameraAlertShown_ = false;
                                             self->alertClicked(tag, index);
                                         }
                                     },
                                     QStringLiteral("确定"), std::nullopt)
        ->show();
}

void QRScanBaseViewController::alertClicked(int tag, int buttonIndex)
{
    if (buttonIndex == 0 && popsOnTag(tag))
        popScreen(true);
}

PhotoPickerController* QRScanBaseViewController::photoPicker() const
{
    return dynamic_cast<PhotoPickerController*>(photoPicker_.get());
}

void QRScanBaseViewController::getQRcodeFromPhoto()
{
    // A second tap while the picker is up is ignored.
    if (presentedViewController())
        return;
    auto picker = std::make_unique<PhotoPickerController>(
        PhotoPickerController::Source::PhotoLibrary, QMXPhotoAlbum::folder(),
        PhotoPickerController::Texts{QStringLiteral("照片"), QStringLiteral("取消"), QString()});
    auto weak = weakFactory_.getWeakPtr();
    picker->setPickHandler([weak](const PhotoPickerController::Picked& picked) {
        if (auto* self = weak.get())
            self->pickerFinished(picked.original);
    });
    // A failed pick is reported as a null picture and so reaches albumDidRead, while a cancel only
    // closes the picker and reports nothing.
    picker->setFailureHandler([weak] {
        if (auto* self = weak.get())
            self->pickerFinished(QImage());
    });
    picker->setCancelHandler([weak] {
        if (auto* self = weak.get())
            self->dismissViewController(true);
    });
    // Taken before the picker is moved away; the presentation owns it from then on.
    photoPicker_ = picker->weak();
    presentViewController(std::move(picker), traits_.albumAnimated);
    kit::ui::Application::shared().setStatusBarStyle(0);
}

void QRScanBaseViewController::pickerFinished(const QImage& picture)
{
    // The picker closes first, because the result may raise an alert or pop the screen.
    dismissViewController(traits_.albumDismissAnimated);
    std::optional<QString> text;
    if (!picture.isNull()) {
        // The album has its own symbology setting, so the camera's decoder isn't reused.
        ZBarImageDecoder decoder(traits_.album);
        text = decoder.firstSymbolText(picture);
    }
    albumDidRead(picture, text);
}

void QRScanBaseViewController::flashBtnDidClicked()
{
    if (!source_ || !source_->hasTorch())
        return;
    if (!flashStatus_) {
        // The state changes only if the torch really came on; after a refusal the next tap tries
        // to switch it on again.
        if (source_->setTorch(true))
            flashStatus_ = true;
        return;
    }
    flashStatus_ = false;
    source_->setTorch(false);
}

void QRScanBaseViewController::popScreen(bool animated)
{
    kit::ui::NavigationController* nav = navigationController();
    // Pops only while this screen is on top. A late alert answer would otherwise remove whichever
    // screen has since been opened above it.
    if (nav && nav->topViewController() == this)
        nav->popViewController(animated);
}

void QRScanBaseViewController::refuseAsInvalid()
{
    QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("无效"));
    popScreen(true);
}

void QRScanBaseViewController::openPage(const QString& path) const
{
    // Without an opener the call does nothing and the scanner stays on screen.
    if (pageOpener_)
        pageOpener_(path);
}
