/*
 * Sorts a scanned text into web address, pay code or invalid, and acts on it. Camera and album
 * results come in from the base scanner through separate hooks and meet in didRead, which
 * subclasses can replace. An address leads to a question and leaves the screen, a pay code opens
 * the form, and the rest is refused.
 */
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"

#include "QMXLibrary/Additions/UIAlertViewBlock.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXMobileBank/Share/Global/QMXMBankGlobal.h"

#include <QUrl>

namespace {
const QRScanBaseViewController::Traits kTraits{
    .row = QRScanOverlay::Row::PayScan,
    .lineStatusBarStyle = 1,
    .camera = ZBarImageDecoder::Symbologies::AllButInterleaved2of5,
    .album = ZBarImageDecoder::Symbologies::AllButInterleaved2of5,
    .albumAnimated = true,
    .albumDismissAnimated = true,
    .cameraAlertOnAppearance = false,
    .cameraAlertTag = 1000,
};
const QString kPayFormPage = QStringLiteral("/page/trans/qrcode/pay/form.html?content=");
}  // namespace

QRPayScanViewController::QRPayScanViewController() : QRPayScanViewController(kTraits) {}

QRPayScanViewController::QRPayScanViewController(const Traits& traits) : QRScanBaseViewController(traits) {}

QRPayScanViewController::~QRPayScanViewController() = default;

QRPayScanViewController::Route QRPayScanViewController::routeFor(const QString& text)
{
    // Tested first and anywhere in the text, so a text starting with "quvbank" that also contains
    // "http:" counts as a web address.
    if (text.contains(QStringLiteral("http:")))
        return Route::WebAddress;
    if (text.startsWith(QStringLiteral("quvbank")))
        return Route::PayCode;
    return Route::Invalid;
}

QString QRPayScanViewController::payFormPath(const QString& code)
{
    // Encoding keeps the code a single query value: "a&b=c" becomes "a%26b%3Dc" instead of adding
    // a second parameter. The result is plain ASCII, so fromLatin1 loses nothing.
    return kPayFormPage + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

std::optional<QString> QRPayScanViewController::openableWebAddress(const QString& text)
{
    // Strict parsing rejects a malformed address instead of repairing it. "http:abc" parses, but
    // has no host and gives none.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

void QRPayScanViewController::goBackButtonPressed()
{
    popScreen(true);
}

bool QRPayScanViewController::popsOnTag(int tag) const
{
    // Extends the base's set of alert tags that close the screen on button 0.
    return QRScanBaseViewController::popsOnTag(tag) || tag == 101 || tag == 102;
}

void QRPayScanViewController::cameraDidRead(const std::optional<QString>& text)
{
    if (text)
        didRead(*text);
}

void QRPayScanViewController::albumDidRead(const QImage& picture, const std::optional<QString>& text)
{
    // A null picture also stands for a failed pick, so both problems end in the same alert as a
    // picture without a readable code.
    if (picture.isNull()) {
        readFailed();
        return;
    }
    if (text)
        didRead(*text);
    else
        readFailed();
}

void QRPayScanViewController::readFailed()
{
    QMXUtil::showAlert(QStringLiteral("温馨提示"), QStringLiteral("未能识别此二维码。"));
}

void QRPayScanViewController::didRead(const QString& text)
{
    switch (routeFor(text)) {
    case Route::WebAddress: {
        // The question outlives the screen, which leaves at once.
        const std::optional<QString> address = openableWebAddress(text);
        UIAlertViewBlock::alertWithTitle(QStringLiteral("温馨提示"), QStringLiteral("是否跳转到页面:%1").arg(text),
                                         [address](int index) {
                                             // Here "确定" comes first and is button 0. The address
                                             // is captured by value, since the screen may be gone
                                             // when the user answers; without an openable address
                                             // confirming does nothing.
                                             if (index == 0 && address)
                                                 QMXUtil::openURL(*address);
                                         },
                                         QStringLiteral("确定"), QStringLiteral("取消"))
            ->show();
        popScreen(true);
        return;
    }
    case Route::PayCode:
        // The path is stored before the session check, so webStrUrl() gives it even when no
        // session exists and the form isn't opened.
        webStrUrl_ = payFormPath(text);
        if (QMXMBankGlobal::sharedData().loginSession())
            openPage(webStrUrl_);
        return;
    case Route::Invalid:
        refuseAsInvalid();
        return;
    }
}
