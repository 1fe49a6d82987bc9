/*
 * Runs a scanner whose readings, from the camera or from an album picture, both end in the static
 * openCollectForm of the receipt scan screen, which gets this screen as its first argument. It
 * keeps the page scanner's loading steps but brings its own traits, read handlers and tag rule, so
 * a reading here does not pass through finishWithText or the opener's block. The bar button leads
 * through an action sheet to the album.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureReceiptViewController.h"

#include "QMXLibrary/Additions/UIActionSheetBlock.h"
#include "QMXLibrary/Object/QMXBarButtonItem.h"
#include "QMXLibrary/View/QMXNavBar.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRReceiptScanViewController.h"
#include "kit/ui/NavigationController.h"

namespace {
// The camera takes QR codes alone, while an album picture is decoded with the ZBar defaults.
// Against the page scanner's traits the row, the status bar style and the animated album differ.
const QRScanBaseViewController::Traits kTraits{
    .row = QRScanOverlay::Row::CaptureReceipt,
    .lineStatusBarStyle = 1,
    .camera = ZBarImageDecoder::Symbologies::QRCodeOnly,
    .album = ZBarImageDecoder::Symbologies::ZBarDefaults,
    .albumAnimated = true,
    .albumDismissAnimated = false,
    .cameraAlertOnAppearance = true,
    .cameraAlertTag = 1,
};
}  // namespace

QRCaptureReceiptViewController::QRCaptureReceiptViewController() : QRCaptureScanViewController(kTraits) {}

QRCaptureReceiptViewController::~QRCaptureReceiptViewController() = default;

void QRCaptureReceiptViewController::viewDidLoad()
{
    QRCaptureScanViewController::viewDidLoad();
    auto more = std::make_shared<QMXBarButtonItem>();
    more->initWithTitle(QStringLiteral("更多"), weakFactory_.getWeakPtr(), &QRCaptureReceiptViewController::moreButtonPressed);
    navBar()->setRightBarButtonItem(std::move(more));
}

void QRCaptureReceiptViewController::pushViewController(std::unique_ptr<kit::ui::ViewController> screen, bool animated)
{
    // The screen is owned here until it is pushed; without a navigation controller it is destroyed
    // on return and nothing opens.
    if (kit::ui::NavigationController* nav = navigationController())
        nav->pushViewController(std::move(screen), animated);
}

void QRCaptureReceiptViewController::moreButtonPressed()
{
    // The sheet's callback can run after this screen is gone, so it holds a weak pointer and a
    // late tap does nothing.
    auto weak = weakFactory_.getWeakPtr();
    UIActionSheetBlock::actionSheetCancleTitle(QStringLiteral("取消"), {QStringLiteral("从相册选择")},
                                               [weak](int index) {
                                                   if (auto* self = weak.get())
                                                       self->actionSheetClicked(index);
                                               })
        ->show();
}

void QRCaptureReceiptViewController::actionSheetClicked(int buttonIndex)
{
    // Index 0 is the sheet's single listed choice, "从相册选择"; other indexes leave the scanner as it
    // is.
    if (buttonIndex == 0)
        getQRcodeFromPhoto();
}

bool QRCaptureReceiptViewController::popsOnTag(int tag) const
{
    // This replaces the parent's rule instead of extending it: the base is not asked, and 103,
    // which pops the page scanner, does not pop here.
    return tag == 1 || tag == 101 || tag == 102;
}

void QRCaptureReceiptViewController::cameraDidRead(const std::optional<QString>& text)
{
    QRReceiptScanViewController::openCollectForm(*this, text);
}

void QRCaptureReceiptViewController::albumDidRead(const QImage& picture, const std::optional<QString>& text)
{
    // A null picture is passed on as no text, so the form opener has one case for an unusable
    // picture and for a picture without a code.
    QRReceiptScanViewController::openCollectForm(*this, picture.isNull() ? std::nullopt : text);
}
