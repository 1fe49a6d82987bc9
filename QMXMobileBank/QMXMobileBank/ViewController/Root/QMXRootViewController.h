#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/DrovaneController.h"

// The window's root: the side-bar container with the login panel as the
// right side bar and the four-tab bar as the content, moved by style 1.
// Building it switches the library's log off and seeds the server choice
// before any tab screen can send a request.
class QMXRootViewController : public DrovaneController {
public:
    // `loginPanel` is the right side bar; a plain screen stands in without one.
    explicit QMXRootViewController(std::unique_ptr<kit::ui::ViewController> loginPanel = nullptr);
    ~QMXRootViewController() override;
    QString className() const override { return QStringLiteral("QMXRootViewController"); }

    static constexpr unsigned long kTransitionStyle = 1;
};
