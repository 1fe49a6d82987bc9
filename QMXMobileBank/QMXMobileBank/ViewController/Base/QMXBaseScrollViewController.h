#pragma once

#include "QMXMobileBank/QMXMobileBank/ViewController/Base/QMXBaseViewController.h"

namespace kit::ui {
class ScrollView;
}

// A screen that builds its scroll view in the `initScrollView` hook once its
// view has loaded (list screens build their table and pull views there).
class QMXBaseScrollViewController : public QMXBaseViewController {
public:
    QMXBaseScrollViewController();
    ~QMXBaseScrollViewController() override;
    QString className() const override { return QStringLiteral("QMXBaseScrollViewController"); }

    void viewDidLoad() override;
    virtual void initScrollView();

    // Set by the subclass; not owned (the screen's view holds it).
    kit::ui::ScrollView* scrollView() const;
    void setScrollView(kit::ui::ScrollView* v);
    bool isInitScrollView() const { return isInitScrollView_; }

private:
    kit::core::WeakPtr<kit::ui::View> scrollView_;
    bool isInitScrollView_ = false;
};
