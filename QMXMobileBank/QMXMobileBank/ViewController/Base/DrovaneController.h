#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/Transform3D.h"
#include "kit/ui/ViewController.h"

#include <QPointF>
#include <QStringList>

#include <functional>
#include <memory>

class DrovaneController;
class SidebarAnimation;

namespace kit::ui {
class GestureRecognizer;
class View;
}  // namespace kit::ui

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

// The root side-bar container: the content and up to two side bars, each in
// a plain container of its own. A transition style, picked by index from a
// table of style class names, moves the content container away to show a
// side bar. While one is shown a shade covers the part of the content left
// on screen; a tap or drag on it, or a swipe on the right side bar, hides it.
// An 8-point strip (tag 1189) at the content's right edge starts the drag
// that opens the right side bar.
class DrovaneController : public kit::ui::ViewController {
public:
    static constexpr long kPanStripTag = 1189;
    static constexpr double kPanStripWidth = 8;
    static constexpr double kOffsetDuration = 0.2;
    // Where the content rests with the right side bar open, and how far a
    // drag must go to open or close it, as parts of the container's width.
    static constexpr double kOpenOffset = 0.9;
    static constexpr double kDragThreshold = 0.45;
    static constexpr const char* kDidHideNotification = "SidebarDidHideNotification";
    static constexpr const char* kDidLoadImageNotification = "SidebarDidLoadImageNotification";

    explicit DrovaneController(std::unique_ptr<kit::ui::ViewController> content = nullptr,
                               std::unique_ptr<kit::ui::ViewController> rightSidebar = nullptr,
                               std::unique_ptr<kit::ui::ViewController> leftSidebar = nullptr);
    ~DrovaneController() override;
    QString className() const override { return QStringLiteral("DrovaneController"); }

    kit::ui::ViewController* contentViewController() const { return contentSlot_.controller; }
    kit::ui::ViewController* leftSidebarViewController() const { return leftSlot_.controller; }
    kit::ui::ViewController* rightSidebarViewController() const { return rightSlot_.controller; }
    void setContentViewController(std::unique_ptr<kit::ui::ViewController> vc);
    void setLeftSidebarViewController(std::unique_ptr<kit::ui::ViewController> vc);
    void setRightSidebarViewController(std::unique_ptr<kit::ui::ViewController> vc);
    kit::ui::ViewController* frontChildViewController() const override { return contentSlot_.controller; }

    kit::ui::ViewController* contentContainerViewController() const { return contentSlot_.container; }
    kit::ui::ViewController* leftSidebarContainerViewController() const { return leftSlot_.container; }
    kit::ui::ViewController* rightSidebarContainerViewController() const { return rightSlot_.container; }
    kit::ui::ViewController* selectedSidebarViewController() const { return selected_.get(); }

    bool sidebarIsPresenting() const { return presenting_; }
    unsigned long selectedTransitionStyle() const { return style_; }
    void setSelectedTransitionStyle(unsigned long style) { style_ = style; }
    long selectedSide() const { return side_; }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    double visibleWidth() const { return visibleWidth_; }
    void setVisibleWidth(double w) { visibleWidth_ = w; }
    const QStringList& sidebarAnimations() const { return animations_; }
    // Kept for callers; the container's own operations do not use it.
    kit::ui::Transform3D contentTransform() const { return contentTransform_; }
    void setContentTransform(const kit::ui::Transform3D& t) { contentTransform_ = t; }

    DrovaneControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DrovaneControllerDelegate* d);
    // The five intro pages over the root controller's view, at once (nothing
    // in the client calls it yet); stores "LeaderPage".
    void showIntroWithCrossDissolve();

    kit::ui::View* panStrip() const { return strip_.get(); }
    kit::ui::View* viewOfShade() const { return shade_.get(); }
    kit::ui::GestureRecognizer* panGesture() const { return panGesture_.get(); }

    void presentRightSidebarViewControllerWithStyle(unsigned long style);
    void presentRightSidebarViewController();
    void presentRightSidebarViewControllerWithOffset(double offset, bool animate);
    void presentRightSidebarViewControllerWithOffset(double offset, bool animate, unsigned long style);
    void presentLeftSidebarViewController();
    void presentLeftSidebarViewControllerWithStyle(unsigned long style);
    // The visible-width show; locks interaction until it completes.
    void showSidebarViewControllerFromSide(long side, unsigned long style);
    // The drag path; completes (flag, shade, delegate) only when it opens a
    // closed side bar at its open position. Uses the selected style.
    void showSidebarViewControllerFromSide(long side, unsigned long style, double offset, bool animate);
    void hideSidebarViewController(bool animated);
    void dismissSidebarViewController();

    // Gesture actions.
    void didPan(kit::ui::GestureRecognizer& pan);
    void didTap(kit::ui::GestureRecognizer& tap);
    void didSwipe(kit::ui::GestureRecognizer& swipe);

    // Moves the view's anchor without moving the view.
    static void setAnchorPoint(const QPointF& anchor, kit::ui::View* view);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    // The container's own set-up, run once by the constructor; a subclass
    // adds its part in its own constructor.
    void setup();

private:
    struct Slot {
        std::unique_ptr<kit::ui::ViewController> pendingContainer;  // until it joins this controller
        kit::ui::ViewController* container = nullptr;
        kit::ui::ViewController* controller = nullptr;
    };
    void install(Slot& slot, std::unique_ptr<kit::ui::ViewController> vc);
    // Puts the slot's container under this controller (its view behind the
    // content's unless `front`).
    void attachContainer(Slot& slot, bool front);
    void attachSwipe();
    const SidebarAnimation* selectedAnimation() const;
    // The completion of a locked show or hide: releases the lock, then runs
    // `then` while this controller lives.
    std::function<void(bool)> unlocking(std::function<void(DrovaneController&)> then);
    kit::ui::View* contentContainerView() const;
    kit::ui::View* selectedView() const;
    void addShadeTo(kit::ui::View* parent);
    void takeShadeBack();
    void tellDelegate(void (DrovaneControllerDelegate::*message)(DrovaneController&, kit::ui::ViewController*));
    double containerWidth();

    Slot contentSlot_;
    Slot leftSlot_;
    Slot rightSlot_;
    kit::core::WeakPtr<kit::ui::ViewController> selected_;
    kit::core::WeakPtr<kit::ui::View> strip_;
    kit::core::WeakPtr<kit::ui::GestureRecognizer> panGesture_;
    kit::core::WeakPtr<kit::ui::GestureRecognizer> swipe_;
    std::unique_ptr<kit::ui::View> shadeOwned_;  // while no side bar shows
    kit::core::WeakPtr<kit::ui::View> shade_;
    kit::core::WeakPtr<DrovaneControllerDelegate> delegate_;
    QStringList animations_;
    kit::ui::Transform3D contentTransform_;
    double animationDuration_ = 0;
    double visibleWidth_ = 0;
    long side_ = 0;
    unsigned long style_ = 0;
    bool presenting_ = false;
    kit::core::WeakPtrFactory<DrovaneController> weakFactory_{this};
};
