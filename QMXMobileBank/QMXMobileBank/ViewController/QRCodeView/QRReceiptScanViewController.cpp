/*
 * Opens the collect form for any text it reads, without the address and pay-code sorting of its
 * parent class. Camera and album results take separate overrides, but both end in openCollectForm.
 * The camera, the album picker and the album failure path are inherited.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRReceiptScanViewController.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/ui/View.h"

#include <QUrl>

namespace {
const QRScanBaseViewController::Traits kTraits{
    .row = QRScanOverlay::Row::ReceiptScan,
    .lineStatusBarStyle = 0,
    .camera = ZBarImageDecoder::Symbologies::AllButInterleaved2of5,
    .album = ZBarImageDecoder::Symbologies::AllButInterleaved2of5,
    .albumAnimated = true,
    .albumDismissAnimated = true,
    .cameraAlertOnAppearance = false,
    .cameraAlertTag = 10000,
};
const QString kCollectFormPage = QStringLiteral("/page/trans/qrcode/collect/form.html?content=");
}  // namespace

QRReceiptScanViewController::QRReceiptScanViewController() : QRPayScanViewController(kTraits) {}

QRReceiptScanViewController::~QRReceiptScanViewController() = default;

QString QRReceiptScanViewController::collectFormPath(const QString& code)
{
    return kCollectFormPage + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

void QRReceiptScanViewController::viewWillAppear(bool animated)
{
    // Set before the base call, which starts the camera and puts the preview in, so black shows
    // until frames arrive.
    view()->setBackgroundColor(Qt::black);
    QRPayScanViewController::viewWillAppear(animated);
}

void QRReceiptScanViewController::actionSheetClicked(int buttonIndex)
{
    if (buttonIndex == 0)
        getQRcodeFromPhoto();
}

bool QRReceiptScanViewController::popsOnTag(int tag) const
{
    // Replaces the parent's set instead of extending it: tag 102, which closes the pay scanner,
    // doesn't close this one.
    return tag == traits().cameraAlertTag || tag == 101;
}

void QRReceiptScanViewController::readFailed()
{
    QMXUtil::showAlert(QStringLiteral("提示"), QStringLiteral("未能识别此二维码。"));
}

void QRReceiptScanViewController::cameraDidRead(const std::optional<QString>& text)
{
    // Passes a missing text on, so a code without text is refused here, while the parent ignores
    // it.
    openCollectForm(*this, text);
}

void QRReceiptScanViewController::didRead(const QString& text)
{
    // Reached from the inherited album path, which has already sent missing texts to readFailed.
    openCollectForm(*this, text);
}

void QRReceiptScanViewController::openCollectForm(QRScanBaseViewController& scanner, const std::optional<QString>& text)
{
    // Only a missing text is refused; an empty one still opens the form, with nothing after
    // "content=".
    if (text)
        scanner.openPage(collectFormPath(*text));
    else
        scanner.refuseAsInvalid();
}
