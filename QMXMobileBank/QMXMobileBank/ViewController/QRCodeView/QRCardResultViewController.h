/*
 * Declares a screen that its opener fills through setters and that acts as the delegate of its own
 * delete request. The request is owned here and is replaced or dropped through cancleHttpRequest.
 * The view pointers are plain and null until viewDidLoad builds the views, which then belong to
 * the view tree.
 */
#pragma once

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequestDelegate.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRNameCardDo.h"
#include "kit/core/Subscription.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QMXHTTPRequest;

namespace kit::ui {
class Button;
class ImageView;
class Label;
}

// "账户二维码": the account name card's QR picture, which the user saves to
// the album. The card's delete exchange runs once the user confirms it.
class QRCardResultViewController : public QMXBaseViewController, public QMXHTTPRequestDelegate {
public:
    QRCardResultViewController();
    // Defined in the .cpp, where QMXHTTPRequest is a complete type, because destroying the
    // unique_ptr member needs its full definition.
    ~QRCardResultViewController() override;
    QString className() const override { return QStringLiteral("QRCardResultViewController"); }

    // The card picture for a card text: the bare code, with the amount logo
    // only when an amount is given.
    static QImage createdNameCard(const QString& cardText, const std::optional<QString>& userName);

    void setup() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    const QString& cardName() const { return cardName_; }
    void setCardName(const QString& v) { cardName_ = v; }
    const QImage& nameCardImage() const { return nameCardImage_; }
    // Call before the view loads. A later call changes what saveToPhotos stores but not the
    // picture on the screen.
    void setNameCardImage(const QImage& v) { nameCardImage_ = v; }
    const std::optional<QRNameCardDo>& cardDo() const { return cardDo_; }
    // Read once when the view loads; if it was never set, both labels are empty.
    void setCardDo(const QRNameCardDo& v) { cardDo_ = v; }
    bool state() const { return state_; }
    void setState(bool s) { state_ = s; }

    void saveToPhotos();
    void changePuture() {}
    // The confirmation that starts the delete exchange ("确定" deletes).
    void askToDelete();
    // Sends at once, without a question or a wait view; askToDelete supplies both before calling
    // it.
    void sendDeleteHttpRequest();
    // Does nothing when no request is held, so it can be called before each send and on each
    // disappearance.
    void cancleHttpRequest();

    void requestFinished(QMXHTTPRequest* request) override;
    void requestFailed(QMXHTTPRequest* request) override;

    // Null before the first send and after a cancel. A finished request stays held until the next
    // send or until the screen disappears.
    QMXHTTPRequest* deleteCardHttpRequest() const { return deleteCardHttpRequest_.get(); }
    kit::ui::View* detailView() const { return detailView_; }
    kit::ui::ImageView* nameCardImageView() const { return nameCardImageView_; }
    kit::ui::Label* userAccountNumberLabel() const { return userAccountNumberLabel_; }
    kit::ui::Label* userNameLabel() const { return userNameLabel_; }
    kit::ui::Button* saveButton() const { return saveButton_; }
    kit::ui::ImageView* backgroundImageView() const { return backgroundImageView_; }

private:
    void buildViews();
    void initBackGround();

    QString cardName_;
    QImage nameCardImage_;
    std::optional<QRNameCardDo> cardDo_;
    std::unique_ptr<QMXHTTPRequest> deleteCardHttpRequest_;
    bool state_ = false;

    kit::ui::View* detailView_ = nullptr;
    kit::ui::ImageView* nameCardImageView_ = nullptr;
    kit::ui::Label* userAccountNumberLabel_ = nullptr;
    kit::ui::Label* userNameLabel_ = nullptr;
    kit::ui::Button* saveButton_ = nullptr;
    kit::ui::ImageView* backgroundImageView_ = nullptr;
    // Holds the save button's subscription for as long as the screen lives.
    std::vector<kit::core::Subscription> targets_;
    // Declared last and so destroyed first: weak pointers held by alert and button callbacks
    // become null before the other members go.
    kit::core::WeakPtrFactory<QRCardResultViewController> weakFactory_{this};
};
