/*
 * Keeps a list of screen pictures in step with the navigation stack and plays the drag-back with
 * them. A push takes its picture before the stack changes, while the screen about to be covered
 * still shows; trimShots then caps the list after each stack change. During a pan, dragEvent
 * builds a stage behind the view on Began, slides the view on later events and leaves the end to
 * settle, which animates and may pop. The view tree owns the stage once it is inserted, so the
 * class reaches it through weak pointers.
 */
#include "QMXLibrary/ViewController/QMXNavigationController.h"

#include "kit/core/Device.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LayerRenderer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/View.h"

#include <algorithm>

using namespace kit::ui;

QMXNavigationController::QMXNavigationController(std::unique_ptr<ViewController> root)
    : NavigationController(std::move(root))
{
    shots_.reserve(2);
}

QMXNavigationController::~QMXNavigationController() = default;

void QMXNavigationController::pushViewController(std::unique_ptr<ViewController> vc, bool animated)
{
    shots_.push_back(capture());
    NavigationController::pushViewController(std::move(vc), animated);
    // The first push on an empty stack gives depth 1, so the picture just taken is dropped again:
    // there is no level below to show.
    trimShots();
}

ViewController* QMXNavigationController::popViewController(bool animated)
{
    // The list is empty while only the root is on the stack, and pop_back on an empty vector is
    // undefined.
    if (!shots_.empty())
        shots_.pop_back();
    ViewController* popped = NavigationController::popViewController(animated);
    trimShots();
    return popped;
}

std::vector<ViewController*> QMXNavigationController::popToViewController(ViewController* vc, bool animated)
{
    auto popped = NavigationController::popToViewController(vc, animated);
    trimShots();
    return popped;
}

std::vector<ViewController*> QMXNavigationController::popToRootViewController(bool animated)
{
    auto popped = NavigationController::popToRootViewController(animated);
    trimShots();
    return popped;
}

void QMXNavigationController::setViewControllers(std::vector<StackEntry> stack, bool animated)
{
    NavigationController::setViewControllers(std::move(stack), animated);
    trimShots();
}

// One picture per level below the top: a stack that lost levels without a
// plain pop would otherwise show the picture of a screen no longer there.
void QMXNavigationController::trimShots()
{
    const std::size_t depth = viewControllers().size();
    // The test for depth 0 keeps the unsigned subtraction from wrapping to a huge count.
    const std::size_t keep = depth > 0 ? depth - 1 : 0;
    if (shots_.size() > keep)
        shots_.erase(shots_.begin(), shots_.begin() + static_cast<std::ptrdiff_t>(shots_.size() - keep));
}

Image QMXNavigationController::capture()
{
    View* v = view();
    const double scale = kit::core::Device::profile().scale;
    return Image(LayerRenderer::image(v->layer(), scale), scale);
}

void QMXNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    View* root = view();
    auto shadow = std::make_unique<ImageView>(Image::named(QStringLiteral("leftside_shadow_bg")));
    // Lies just outside the left edge, so it comes into sight only as the view slides right.
    shadow->setFrame(QRectF(-10, 0, 10, root->bounds().height()));
    shadow->setAutoresizingMask(FlexibleHeight);
    root->addSubview(std::move(shadow));
    // Attached to the stack's own view, so that the drag works; only while
    // there is a screen to go back to and dragging back is allowed.
    auto pan = std::make_unique<PanGestureRecognizer>([this](GestureRecognizer& g) { paningGestureReceive(g); });
    // Both conditions are read when a drag tries to start, so setCanDragBack works at any time
    // without touching the recogniser.
    pan->setShouldBegin([this](GestureRecognizer&) { return canDragBack_ && viewControllers().size() > 1; });
    pan_ = root->addGestureRecognizer(std::move(pan))->weak();
}

void QMXNavigationController::viewWillAppear(bool animated)
{
    NavigationController::viewWillAppear(animated);
    Application::shared().setStatusBarStyle(1);
}

PanGestureRecognizer* QMXNavigationController::panGesture() const
{
    return static_cast<PanGestureRecognizer*>(pan_.get());
}

ImageView* QMXNavigationController::lastScreenShotView() const
{
    return static_cast<ImageView*>(lastShot_.get());
}

void QMXNavigationController::moveViewWithX(float x)
{
    // A drag to the left of its start gives a negative x and is held at 0.
    x = std::clamp(x, 0.0f, static_cast<float>(kDragRange));
    View* v = view();
    QRectF f = v->frame();
    f.moveLeft(x);
    v->setFrame(f);
    // Scale and mask end together: x = 0 gives 0.95 and alpha 0.4, x = 160 gives 0.975 and 0.2, x
    // = 320 gives 1.0 and 0.
    const float s = x / 6400.0f + 0.95f;
    if (View* shot = lastShot_.get())
        shot->setTransform(QTransform::fromScale(s, s));
    if (View* mask = mask_.get())
        mask->setAlpha(0.4f - x / 800.0f);
}

void QMXNavigationController::paningGestureReceive(GestureRecognizer& pan)
{
    // Window coordinates, because the view itself moves during the drag and a point measured in it
    // would shift along.
    dragEvent(pan.state(), pan.locationInView(nullptr));
}

void QMXNavigationController::buildStage()
{
    View* v = view();
    const QRectF stage(0, 0, v->bounds().width(), v->bounds().height());
    // Built on the first drag, and again if the old background was destroyed with its parent.
    // Until a parent exists, ownedBackground_ keeps it alive.
    if (!background_.get()) {
        ownedBackground_ = std::make_unique<View>(stage);
        background_ = ownedBackground_->weak();
        auto mask = std::make_unique<View>(stage);
        mask->setBackgroundColor(Qt::black);
        mask_ = mask->weak();
        ownedBackground_->addSubview(std::move(mask));
    }
    View* parent = v->superview();
    if (!parent)
        return;
    // Ownership comes from ownedBackground_ before the first insertion and from the previous
    // parent afterwards. Inserting anew for each drag puts the stage directly below the view.
    std::unique_ptr<View> bg = ownedBackground_ ? std::move(ownedBackground_) : background_.get()->removeFromSuperview();
    View* stageView = parent->insertSubviewBelow(std::move(bg), v);
    if (View* mask = mask_.get(); mask && mask->superview() != stageView)
        stageView->addSubview(mask->removeFromSuperview());
    stageView->setBackgroundColor(Qt::transparent);
    stageView->setHidden(false);
    if (View* old = lastShot_.get())
        old->removeFromSuperview();
    auto shot = std::make_unique<ImageView>(shots_.empty() ? Image() : shots_.back());
    shot->setFrame(stage);
    // Below the mask, so that the mask darkens the picture.
    lastShot_ = stageView->insertSubviewBelow(std::move(shot), mask_.get())->weak();
}

void QMXNavigationController::dragEvent(GestureRecognizer::State state, const QPointF& windowPoint)
{
    using State = GestureRecognizer::State;
    if (state == State::Began) {
        isMoving_ = true;
        start_ = windowPoint;
        buildStage();
    } else if (state == State::Ended || state == State::Cancelled) {
        // A cancelled pan slides back however far it went. With a start at x = 20, release at 75
        // pops (55 > 50), while release at 70 does not.
        settle(state == State::Ended && windowPoint.x() - start_.x() > kPopDistance);
        return;
    }
    // Began gets here too, with a distance of 0, which gives the new picture its starting scale
    // and the mask its starting alpha.
    if (isMoving_ && viewControllers().size() > 1)
        moveViewWithX(static_cast<float>(windowPoint.x() - start_.x()));
}

void QMXNavigationController::settle(bool pop)
{
    const bool deep = viewControllers().size() > 1;
    // The completion runs after the animation, when the controller may be gone, so both blocks
    // test a weak pointer.
    auto self = weakFactory_.getWeakPtr();
    View::animate(
        kSettleDuration,
        [self, pop, deep] {
            if (self && deep)
                self->moveViewWithX(pop ? static_cast<float>(kDragRange) : 0.0f);
        },
        [self, pop](bool) {
            QMXNavigationController* nav = self.get();
            if (!nav)
                return;
            if (pop) {
                // Popped without animation because the slide has already been shown. The view then
                // returns to x = 0 in the same callback, putting the real screen where its picture
                // was.
                nav->popViewController(false);
                QRectF f = nav->view()->frame();
                f.moveLeft(0);
                nav->view()->setFrame(f);
            } else if (View* bg = nav->background_.get()) {
                bg->setHidden(true);
            }
            nav->isMoving_ = false;
        });
}
