#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/ViewController.h"

#include <memory>

class DrovaneController;

// Told of shows and hides of the side bar; not owned.
class DrovaneControllerDelegate {
public:
    virtual ~DrovaneControllerDelegate() = default;
    virtual void sidebarControllerWillShowViewController(DrovaneController&, kit::ui::ViewController*) {}
    virtual void sidebarControllerDidShowViewController(DrovaneController&, kit::ui::ViewController*) {}
    virtual void sidebarControllerWillHideViewController(DrovaneController&, kit::ui::ViewController*) {}
    virtual void sidebarControllerDidHideViewController(DrovaneController&, kit::ui::ViewController*) {}
    kit::core::WeakPtr<DrovaneControllerDelegate> sidebarDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<DrovaneControllerDelegate> weakFactory_{this};
};

// The root side-bar container, in the small form the base screens need
// until the shell's own arrives: the content fills the container and carries
// the 8-point drag strip tagged 1189 along its right edge; showing and
// hiding the right side bar only keeps the state and tells the delegate, it
// moves nothing.
class DrovaneController : public kit::ui::ViewController {
public:
    static constexpr long kPanStripTag = 1189;
    static constexpr double kPanStripWidth = 8;

    DrovaneController(std::unique_ptr<kit::ui::ViewController> content = nullptr,
                      std::unique_ptr<kit::ui::ViewController> rightSidebar = nullptr);
    ~DrovaneController() override;
    QString className() const override { return QStringLiteral("DrovaneController"); }

    kit::ui::ViewController* contentViewController() const { return content_; }
    kit::ui::ViewController* rightSidebarViewController() const { return right_; }
    kit::ui::ViewController* frontChildViewController() const override { return content_; }
    bool sidebarIsPresenting() const { return presenting_; }
    unsigned long selectedTransitionStyle() const { return style_; }
    DrovaneControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DrovaneControllerDelegate* d);
    kit::ui::View* panStrip() const { return strip_.get(); }

    void presentRightSidebarViewControllerWithStyle(unsigned long style);
    void hideSidebarViewController(bool animated);
    void dismissSidebarViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    kit::ui::ViewController* content_ = nullptr;
    kit::ui::ViewController* right_ = nullptr;
    kit::core::WeakPtr<kit::ui::View> strip_;
    kit::core::WeakPtr<DrovaneControllerDelegate> delegate_;
    bool presenting_ = false;
    unsigned long style_ = 0;
};
