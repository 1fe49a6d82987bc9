/*
 * Takes one reading from the camera or the album, leaves the screen and then gives the text to the
 * block set by the opener. openForPage prepares the title, callback name and block before the
 * screen is shown. Both read handlers first turn away a missing text and then meet in
 * finishWithText. The screen only stores the callback name; building the script from it is left to
 * the static pageAnswerScript.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"

#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"
#include "kit/ui/ScriptText.h"

namespace {
const QRScanBaseViewController::Traits kTraits{
    .row = QRScanOverlay::Row::CaptureScan,
    .lineStatusBarStyle = 0,
    .camera = ZBarImageDecoder::Symbologies::QRCodeOnly,
    .album = ZBarImageDecoder::Symbologies::ZBarDefaults,
    .albumAnimated = false,
    .albumDismissAnimated = false,
    .cameraAlertOnAppearance = true,
    .cameraAlertTag = 1,
};
}  // namespace

QRCaptureScanViewController::QRCaptureScanViewController() : QRCaptureScanViewController(kTraits) {}

QRCaptureScanViewController::QRCaptureScanViewController(const Traits& traits) : QRScanBaseViewController(traits) {}

QRCaptureScanViewController::~QRCaptureScanViewController() = default;

std::unique_ptr<QRCaptureScanViewController> QRCaptureScanViewController::openForPage(const QVariant& backFlag,
                                                                                      const QString& callBackFun,
                                                                                      ScanSuc scanSuc)
{
    auto screen = QMXViewController::create<QRCaptureScanViewController>();
    screen->setTitle(titleForBackFlag(backFlag));
    screen->setCallBackFun(callBackFun);
    screen->setScanSuc(std::move(scanSuc));
    return screen;
}

QString QRCaptureScanViewController::titleForBackFlag(const QVariant& backFlag)
{
    // Only the string "0" matches: a numeric 0 or an invalid variant gets the receipt title.
    const bool zero = backFlag.typeId() == QMetaType::QString && backFlag.toString() == QStringLiteral("0");
    return zero ? QStringLiteral("二维码扫描") : QStringLiteral("电子回单扫描");
}

QString QRCaptureScanViewController::pageAnswerScript(const QString& callBackFun, const QString& text)
{
    // With the name f, "true 12 x" gives f('12','0'); and "abc" gives f('(null)','1');. Empty
    // parts are kept, so two spaces after "true" make the second field empty rather than missing.
    const QStringList fields = text.split(QLatin1Char(' '));
    const QString second = fields.size() >= 2 ? fields.at(1) : QStringLiteral("(null)");
    const QString kind = text.startsWith(QStringLiteral("true")) ? QStringLiteral("0") : QStringLiteral("1");
    // The three values go into one arg call, which fills all places in a single pass; in chained
    // calls a "%2" inside the scanned text would itself be replaced.
    return QStringLiteral("%1('%2','%3');").arg(callBackFun, kit::ui::ScriptText::escaped(second), kind);
}

void QRCaptureScanViewController::goBackButtonPressed()
{
    popScreen(true);
}

void QRCaptureScanViewController::backToPrevViewController()
{
    popScreen(true);
}

bool QRCaptureScanViewController::popsOnTag(int tag) const
{
    // Tags 101 to 103 are added to those the base already pops on.
    return QRScanBaseViewController::popsOnTag(tag) || tag == 101 || tag == 102 || tag == 103;
}

void QRCaptureScanViewController::finishWithText(const QString& text, bool animated)
{
    // The screen may be gone once it has popped.
    ScanSuc block = scanSuc_;
    // The pop comes before the block, so whatever the block opens or runs starts after this screen
    // was told to leave. No member may be used from here on.
    popScreen(animated);
    if (block)
        block(text);
}

void QRCaptureScanViewController::cameraDidRead(const std::optional<QString>& text)
{
    // Only an absent text is refused; an empty string counts as a reading and reaches the block.
    if (!text) {
        refuseAsInvalid();
        return;
    }
    finishWithText(*text, false);
}

void QRCaptureScanViewController::albumDidRead(const QImage& picture, const std::optional<QString>& text)
{
    if (picture.isNull() || !text) {
        refuseAsInvalid();
        return;
    }
    // Set before finishWithText, so the block already finds "0" in the shared data when it runs.
    // The camera path leaves the shared flag as it was.
    QMXMBankGlobal::sharedData().setBackFlag(QStringLiteral("0"));
    finishWithText(*text, true);
}
