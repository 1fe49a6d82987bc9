#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRCaptureScanViewController.h"

#include <memory>

// The collection-receipt scanner built like the page scanner: a read code
// opens the collect form page over it; nothing in the client opens it yet.
class QRCaptureReceiptViewController : public QRCaptureScanViewController {
public:
    QRCaptureReceiptViewController();
    ~QRCaptureReceiptViewController() override;
    QString className() const override { return QStringLiteral("QRCaptureReceiptViewController"); }

    void viewDidLoad() override;

    // Pushes the screen on this screen's stack.
    void pushViewController(std::unique_ptr<kit::ui::ViewController> screen, bool animated);
    // "更多": a sheet whose first button opens the album.
    void moreButtonPressed();
    void actionSheetClicked(int buttonIndex);

protected:
    void cameraDidRead(const std::optional<QString>& text) override;
    void albumDidRead(const QImage& picture, const std::optional<QString>& text) override;
    bool popsOnTag(int tag) const override;

private:
    kit::core::WeakPtrFactory<QRCaptureReceiptViewController> weakFactory_{this};
};
