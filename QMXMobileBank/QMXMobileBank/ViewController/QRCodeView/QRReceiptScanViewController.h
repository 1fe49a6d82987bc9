#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRPayScanViewController.h"

// The collection-receipt scanner built like the pay-code scanner: a read code
// opens the collect form page with the code; nothing in the client opens it yet.
class QRReceiptScanViewController : public QRPayScanViewController {
public:
    QRReceiptScanViewController();
    ~QRReceiptScanViewController() override;
    QString className() const override { return QStringLiteral("QRReceiptScanViewController"); }

    // The collect form path, the code percent-encoded as UTF-8.
    static QString collectFormPath(const QString& code);

    void viewWillAppear(bool animated) override;
    // Button 0 of an action sheet on this screen opens the album.
    void actionSheetClicked(int buttonIndex);

    // The collect form for a read text; "无效" and pop when the code held no text.
    static void openCollectForm(QRScanBaseViewController& scanner, const std::optional<QString>& text);

protected:
    void cameraDidRead(const std::optional<QString>& text) override;
    void didRead(const QString& text) override;
    bool popsOnTag(int tag) const override;
    void readFailed() override;
};
