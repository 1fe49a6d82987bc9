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

protected:
    void albumDidRead(const QImage& picture, const std::optional<QString>& text) override;
    void cameraDidRead(const std::optional<QString>& text) override;
    bool popsOnTag(int tag) const override;
    void readFailed() override;
};
