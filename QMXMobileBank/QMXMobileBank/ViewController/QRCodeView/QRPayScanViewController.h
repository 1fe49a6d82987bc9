#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/QRCodeView/QRScanBaseViewController.h"

#include <QString>

// "扫一扫" / "扫一扫付款": the pay-code scanner. It handles what it reads by
// itself: a web address is offered to be opened in the browser, a bank pay
// code opens the pay form for a signed-in user, anything else is refused.
class QRPayScanViewController : public QRScanBaseViewController {
public:
    // What a read text is taken for.
    enum class Route { WebAddress, PayCode, Invalid };

    QRPayScanViewController();
    ~QRPayScanViewController() override;
    QString className() const override { return QStringLiteral("QRPayScanViewController"); }

    static Route routeFor(const QString& text);
    // The pay form path for a pay code, the code percent-encoded as one value.
    static QString payFormPath(const QString& code);
    // The text as a web address the browser may open: a whole http or https
    // URL with a host; none for anything else.
    static std::optional<QString> openableWebAddress(const QString& text);

    const QString& callBackFun() const { return callBackFun_; }
    void setCallBackFun(const QString& name) { callBackFun_ = name; }
    const QString& webStrUrl() const { return webStrUrl_; }

    void goBackButtonPressed();

protected:
    explicit QRPayScanViewController(const Traits& traits);
    void cameraDidRead(const std::optional<QString>& text) override;
    void albumDidRead(const QImage& picture, const std::optional<QString>& text) override;
    bool popsOnTag(int tag) const override;
    // Both readers end here; an unreadable picture or no text does nothing.
    virtual void didRead(const QString& text);
    // The album reader's failure alert.
    virtual void readFailed();

private:
    QString callBackFun_;
    QString webStrUrl_;
};
