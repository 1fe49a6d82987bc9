#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRExecCashDO.h"

#include <QImage>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class CreatQRImageModel;
class QMXHTTPRequest;

namespace kit::ui {
class ImageView;
class Label;
}

// "二维码付款": a cash order's QR picture with its amount logo and status
// stamp, the amount, the date and the status. Its "更多" menu saves the
// picture to the album and, for a pending order, voids it on the server.
class QRCreateResultViewController : public QMXBaseViewController, public QMXHTTPRequestDelegate {
public:
    // resultType: the order has a valid-until date / only a creation date.
    static constexpr int kTypeValidDate = 10001;
    static constexpr int kTypeCreateDate = 10002;
    // CashStatusType.
    static constexpr int kStatusUnknown = 1024;
    static constexpr int kStatusAccepted = 1025;
    static constexpr int kStatusPending = 1026;
    static constexpr int kStatusCollected = 1027;
    static constexpr int kStatusFailed = 1028;
    static constexpr int kStatusVoided = 1029;
    static constexpr int kStatusExpired = 1030;

    // Opens a server page (a path beginning with "/") by pushing the bank
    // web screen; set by the screen's opener.
    using PageOpener = std::function<void(const QString& path)>;

    QRCreateResultViewController();
    ~QRCreateResultViewController() override;
    QString className() const override { return QStringLiteral("QRCreateResultViewController"); }

    // The type a page's order object opens with: "effective" present wins,
    // then "createDate", else 0.
    static int resultTypeForPageObject(const QVariantMap& page);
    // After a failed exchange of the QR screens: the root wait view hidden,
    // the failure logged and its alert shown.
    static void tellRequestFailure(const QMXHTTPRequest& request);

    void setup() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void backToPrev() override;

    int resultType() const { return resultType_; }
    void setResultType(int t) { resultType_ = t; }
    const std::optional<QRExecCashDO>& cashDataModel() const { return cashDataModel_; }
    void setCashDataModel(const QRExecCashDO& order) { cashDataModel_ = order; }
    void setPageOpener(PageOpener opener) { pageOpener_ = std::move(opener); }

    void initQRDescribeData();
    void initQrImageEngine();
    // Sets the date, caption, status label and CashStatusType for the status;
    // the stamp drawn into the picture (null for none).
    QImage getUsingStatusByStr(std::int32_t status);

    void moreButtonPressed();
    // The menu's choice: 0 save, 1 void (pending orders only); the cancel
    // button does nothing.
    void actionSheetChoice(int index);
    void saveToAlbum();
    // Asks first; the void goes out on "确定".
    void confirmDisableQr();
    void submitDisableQrHttpRequest();
    void cancelDisableQrHttpRequest();

    void requestFinished(QMXHTTPRequest* request) override;
    void requestFailed(QMXHTTPRequest* request) override;

    int CashStatusType() const { return cashStatusType_; }
    const QImage& customQRImage() const { return customQRImage_; }
    CreatQRImageModel* creatQRmodel() const { return creatQRmodel_.get(); }
    QMXHTTPRequest* disableEcashHttpRequest() const { return disableEcashHttpRequest_.get(); }
    // The menu's titles for the current status, cancel not included.
    QStringList menuTitles() const;

    kit::ui::Label* cashAmountLabel() const { return cashAmountLabel_; }
    kit::ui::Label* cashVaildDate() const { return cashVaildDate_; }
    kit::ui::Label* cashCreateLabel() const { return cashCreateLabel_; }
    kit::ui::Label* cashUsingStatusLabel() const { return cashUsingStatusLabel_; }
    kit::ui::ImageView* elecCashImageView() const { return elecCashImageView_; }
    kit::ui::View* contentView() const { return contentView_; }

private:
    void buildViews();
    void openFollowOnPage();

    int resultType_ = 0;
    std::optional<QRExecCashDO> cashDataModel_;
    std::unique_ptr<CreatQRImageModel> creatQRmodel_;
    QImage customQRImage_;
    std::unique_ptr<QMXHTTPRequest> disableEcashHttpRequest_;
    int cashStatusType_ = 0;
    PageOpener pageOpener_;

    kit::ui::Label* cashAmountLabel_ = nullptr;
    kit::ui::Label* cashVaildDate_ = nullptr;
    kit::ui::Label* cashCreateLabel_ = nullptr;
    kit::ui::Label* cashUsingStatusLabel_ = nullptr;
    kit::ui::ImageView* elecCashImageView_ = nullptr;
    kit::ui::View* contentView_ = nullptr;
    kit::core::WeakPtrFactory<QRCreateResultViewController> weakFactory_{this};
};
