#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"

#include <memory>

class QMXHTTPRequest;

namespace kit::ui {
class Label;
class ScrollView;
}

// "安全提示": the safety text the server supplies ("act044"), asked for once
// when the page loads and shown in a scroll area.
class QMXSafeTipsViewController : public QMXBaseViewController {
public:
    static constexpr const char* kService = "common/public.do?action=act044";

    QMXSafeTipsViewController();
    ~QMXSafeTipsViewController() override;
    QString className() const override { return QStringLiteral("QMXSafeTipsViewController"); }

    void viewDidLoad() override;
    void sendRequestSafeMessage();

    QMXHTTPRequest* requestOfSafeMessage() const { return requestOfSafeMessage_.get(); }
    kit::ui::ScrollView* backGroundView() const { return backGroundView_; }
    // The text view (a label here; it takes no touches); none before a tips text.
    kit::ui::Label* textView() const { return textView_; }

private:
    void finished(QMXHTTPRequest* request);
    void showTips(const QString& text);

    std::unique_ptr<QMXHTTPRequest> requestOfSafeMessage_;
    kit::ui::ScrollView* backGroundView_ = nullptr;
    kit::ui::Label* textView_ = nullptr;
    kit::core::WeakPtrFactory<QMXSafeTipsViewController> weakFactory_{this};
};
