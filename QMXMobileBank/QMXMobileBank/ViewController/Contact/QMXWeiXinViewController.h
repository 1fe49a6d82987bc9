#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"
#include "kit/core/Subscription.h"

namespace kit::ui {
class Button;
class View;
}

// "官方微信": the bank's WeChat code, saved to the album on request, and a
// button that opens the WeChat application.
class QMXWeiXinViewController : public QMXBaseViewController {
public:
    static constexpr const char* kCodeImage = "TOLVCoder.jpg";

    QMXWeiXinViewController();
    ~QMXWeiXinViewController() override;
    QString className() const override { return QStringLiteral("QMXWeiXinViewController"); }

    void viewDidLoad() override;

    // Saves the code picture; the alert says how the write ended.
    void saveWeiXinImages();
    void OpenWeiXin();

    kit::ui::View* contentView() const { return contentView_; }
    kit::ui::Button* saveButton() const { return saveButton_; }
    kit::ui::Button* openButton() const { return openButton_; }

private:
    kit::ui::View* contentView_ = nullptr;
    kit::ui::Button* saveButton_ = nullptr;
    kit::ui::Button* openButton_ = nullptr;
    kit::core::Subscription saveTarget_;
    kit::core::Subscription openTarget_;
    kit::core::WeakPtrFactory<QMXWeiXinViewController> weakFactory_{this};
};
