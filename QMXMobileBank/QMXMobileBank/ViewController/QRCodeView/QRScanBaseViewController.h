#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRScanOverlay.h"
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"

#include "kit/core/Subscription.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kit::media {
class FrameSource;
}
namespace kit::services {
class PhotoPickerController;
}
namespace kit::ui {
class ImageView;
}

// What the four scanners share: the camera under the scan overlay, one read
// per appearance, the torch and the album. A scanner gives its overlay row,
// its symbologies and alerts, and decides what a read text does.
class QRScanBaseViewController : public QMXBaseViewController {
public:
    // Opens a server page (a path beginning with "/") by pushing the bank
    // web screen; set by the screen's opener.
    using PageOpener = std::function<void(const QString& path)>;

    struct Traits {
        QRScanOverlay::Row row;
        int lineStatusBarStyle;              // 0 default, 1 light
        ZBarImageDecoder::Symbologies camera;
        ZBarImageDecoder::Symbologies album;
        bool albumAnimated;                  // the album picker slides in
        bool albumDismissAnimated;           // and out
        bool cameraAlertOnAppearance;        // else only once, when the view loads
        int cameraAlertTag;
    };

    explicit QRScanBaseViewController(const Traits& traits);
    ~QRScanBaseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setPageOpener(PageOpener opener) { pageOpener_ = std::move(opener); }

    // The overlay's buttons.
    void getQRcodeFromPhoto();
    void flashBtnDidClicked();

    // setupCamera: a fresh source and preview on each appearance; false (after
    // the camera alert, where this scanner raises it) without a camera.
    bool setupCamera();
    // The camera alert's "确定" and the alerts tagged like it pop the screen.
    void alertClicked(int tag, int buttonIndex);

    bool flashStatus() const { return flashStatus_; }
    bool animateContinue() const { return overlay_.animateContinue(); }
    QRScanOverlay& overlay() { return overlay_; }
    kit::media::FrameSource* frameSource() const { return source_.get(); }
    kit::ui::ImageView* preview() const { return preview_.get(); }
    kit::services::PhotoPickerController* photoPicker() const;
    const Traits& traits() const { return traits_; }
    // Whether a read of the camera is still awaited in this appearance.
    bool awaitingRead() const { return armed_; }

    // Pops this screen when it is on top of its stack.
    void popScreen(bool animated);
    // "温馨提示" / "无效", then pop, animated.
    void refuseAsInvalid();
    // Through the opener; nothing opens without one.
    void openPage(const QString& path) const;

protected:
    // A code seen by the camera: its text, or none when its data are no text.
    // The camera has stopped; no further read comes in this appearance.
    virtual void cameraDidRead(const std::optional<QString>& text) = 0;
    // A picked photo (null when it could not be read) and its first code's
    // text (none: no code, or data that are no text).
    virtual void albumDidRead(const QImage& picture, const std::optional<QString>& text) = 0;
    // The tags whose button 0 pops the screen, the camera alert's among them.
    virtual bool popsOnTag(int tag) const { return tag == traits_.cameraAlertTag; }

    void showCameraAlert();

private:
    void frameArrived(const QImage& frame);
    void stopCamera();
    void pickerFinished(const QImage& picture);

    Traits traits_;
    QRScanOverlay overlay_;
    ZBarImageDecoder cameraDecoder_;
    std::unique_ptr<kit::media::FrameSource> source_;
    kit::core::Subscription frames_;
    kit::core::WeakPtr<kit::ui::ImageView> preview_;
    kit::core::WeakPtr<kit::ui::ViewController> photoPicker_;
    PageOpener pageOpener_;
    bool flashStatus_ = false;
    bool armed_ = false;
    bool cameraAlertShown_ = false;
    kit::core::WeakPtrFactory<QRScanBaseViewController> weakFactory_{this};
};
