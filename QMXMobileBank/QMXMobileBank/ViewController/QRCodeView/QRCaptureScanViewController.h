#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRScanBaseViewController.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// "二维码扫描" / "电子回单扫描": the page's camera scanner. One code read by the
// camera or found in an album photo leaves the screen and goes to the block
// its opener set; the opener hands it to the page.
class QRCaptureScanViewController : public QRScanBaseViewController {
public:
    using ScanSuc = std::function<void(const QString& text)>;

    QRCaptureScanViewController();
    ~QRCaptureScanViewController() override;
    QString className() const override { return QStringLiteral("QRCaptureScanViewController"); }

    // The page's entry: titled by its "backFlag" ("0" 二维码扫描, anything
    // else, also none, 电子回单扫描), with the page's callback name and the block.
    static std::unique_ptr<QRCaptureScanViewController> openForPage(const QVariant& backFlag,
                                                                    const QString& callBackFun, ScanSuc scanSuc);
    static QString titleForBackFlag(const QVariant& backFlag);
    // The page's answer to a scan: "name('second field','0')" for a name card
    // (text beginning "true"), "...'1')" otherwise; the second space-separated
    // field, "(null)" when missing; both values escaped for the literal.
    static QString pageAnswerScript(const QString& callBackFun, const QString& text);

    const QString& callBackFun() const { return callBackFun_; }
    void setCallBackFun(const QString& name) { callBackFun_ = name; }
    const ScanSuc& scanSuc() const { return scanSuc_; }
    void setScanSuc(ScanSuc block) { scanSuc_ = std::move(block); }

    void goBackButtonPressed();
    void backToPrevViewController();
    void moreButtonPressed() {}

protected:
    explicit QRCaptureScanViewController(const Traits& traits);
    void cameraDidRead(const std::optional<QString>& text) override;
    void albumDidRead(const QImage& picture, const std::optional<QString>& text) override;
    bool popsOnTag(int tag) const override;
    // Leaves the screen and hands the text to the block.
    void finishWithText(const QString& text, bool animated);

private:
    QString callBackFun_;
    ScanSuc scanSuc_;
};
