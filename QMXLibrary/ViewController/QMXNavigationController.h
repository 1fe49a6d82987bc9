#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/NavigationController.h"

#include <QPointF>

#include <memory>
#include <vector>

namespace kit::ui {
class ImageView;
class PanGestureRecognizer;
}

// The library's navigation stack with drag-back: a picture of the screen is
// taken before each push, and a horizontal pan over the stack's view slides
// the top screen right over a shrunken, darkened picture of the one below;
// released beyond 50 points it pops. The picture list is kept one per level
// below the top whatever changes the stack.
class QMXNavigationController : public kit::ui::NavigationController {
public:
    static constexpr double kDragRange = 320;
    static constexpr double kPopDistance = 50;
    static constexpr double kSettleDuration = 0.3;

    explicit QMXNavigationController(std::unique_ptr<kit::ui::ViewController> root = nullptr);
    ~QMXNavigationController() override;
    QString className() const override { return QStringLiteral("QMXNavigationController"); }

    void pushViewController(std::unique_ptr<kit::ui::ViewController> vc, bool animated) override;
    kit::ui::ViewController* popViewController(bool animated) override;
    std::vector<kit::ui::ViewController*> popToViewController(kit::ui::ViewController* vc, bool animated) override;
    std::vector<kit::ui::ViewController*> popToRootViewController(bool animated) override;
    void setViewControllers(std::vector<StackEntry> stack, bool animated) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // A picture of the stack's view at the screen's scale.
    kit::ui::Image capture();
    // One drag step: the view at x (0 ... 320), the picture scaled, the mask faded.
    void moveViewWithX(float x);
    void paningGestureReceive(kit::ui::GestureRecognizer& pan);
    // The handler's body: one event of the pan at a point in window coordinates.
    void dragEvent(kit::ui::GestureRecognizer::State state, const QPointF& windowPoint);

    const std::vector<kit::ui::Image>& screenShotsList() const { return shots_; }
    // Gates the pan recogniser (the handler itself does not read it).
    bool canDragBack() const { return canDragBack_; }
    void setCanDragBack(bool c) { canDragBack_ = c; }
    bool isMoving() const { return isMoving_; }
    kit::ui::View* backgroundView() const { return background_.get(); }
    kit::ui::View* blackMask() const { return mask_.get(); }
    kit::ui::ImageView* lastScreenShotView() const;
    kit::ui::PanGestureRecognizer* panGesture() const;

private:
    void trimShots();
    void buildStage();
    void settle(bool pop);

    std::vector<kit::ui::Image> shots_;
    bool canDragBack_ = true;
    bool isMoving_ = false;
    QPointF start_;
    kit::core::WeakPtr<kit::ui::View> background_;
    std::unique_ptr<kit::ui::View> ownedBackground_;
    kit::core::WeakPtr<kit::ui::View> mask_;
    kit::core::WeakPtr<kit::ui::View> lastShot_;
    kit::core::WeakPtr<kit::ui::GestureRecognizer> pan_;
    kit::core::WeakPtrFactory<QMXNavigationController> weakFactory_{this};
};
