/*
 * Covers a view with a faint veil and a frame animation until it is hidden or double-tapped.
 * showInView and hiddenInView find the cover again by its tag, so callers need not keep a pointer,
 * and hiding takes the view out of its parent and destroys it. installAsRootWaitView gives the
 * HTTP layer two hooks that do the same on the key window's root view.
 */
#include "QMXLibrary/View/WaittingView.h"

#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "kit/core/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

WaittingView::WaittingView(const QRectF& parentBounds) : View(QRectF(QPointF(0, 0), parentBounds.size()))
{
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto veil = std::make_unique<View>(bounds());
    veil->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The alpha is set on a separate veil so that the animation, its sibling, is not faded with
    // it.
    veil->setAlpha(0.1);
    veil->setBackgroundColor(QColor::fromRgbF(0.5, 0.5, 0.5));
    veil_ = addSubview(std::move(veil));
    // Added after the veil so that it is drawn on top.
    placeAnimationView();

    setUserInteractionEnabled(true);
    // The weak pointer is checked when the posted task runs, since the view may have been
    // destroyed between the tap and that moment.
    auto doubleTap = std::make_unique<TapGestureRecognizer>([weak = weakFactory_.getWeakPtr()](GestureRecognizer&) {
        // The recogniser belongs to this view: leave its dispatch first.
        kit::core::RunLoop::main().post([weak] {
            if (auto* self = weak.get())
                self->hiddenFromView();
        });
    });
    doubleTap->setNumberOfTapsRequired(2);
    addGestureRecognizer(std::move(doubleTap));
}

WaittingView::~WaittingView() = default;

void WaittingView::placeAnimationView()
{
    if (animationView_)
        return;
    auto image = std::make_unique<ImageView>(QRectF(0, 0, kAnimationWidth, kAnimationHeight));
    image->setCenter(bounds().center());
    image->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    std::vector<Image> frames;
    // Image names count from 1, so the last frame carries the number kFrameCount.
    for (int i = 1; i <= kFrameCount; ++i)
        frames.push_back(Image::named(QStringLiteral("QTOLV%1.png").arg(i)));
    image->setAnimationImages(std::move(frames));
    image->setAnimationDuration(kCycleSeconds);
    image->setAnimationRepeatCount(0);
    image->layer().setShadowColor(Qt::black);
    image->layer().setShadowOffset(QSizeF(1, 1));
    image->layer().setShadowOpacity(0.5);
    animationView_ = add(std::move(image));
}

WaittingView* WaittingView::initWithShowView(View& parent)
{
    std::unique_ptr<WaittingView> view(new WaittingView(parent.bounds()));
    return parent.add(std::move(view));
}

WaittingView* WaittingView::showInView(View& parent)
{
    // The cast turns a view of another type with the same tag into null, which is treated as not
    // found.
    auto* found = dynamic_cast<WaittingView*>(parent.viewWithTag(kTag));
    if (!found) {
        found = initWithShowView(parent);
        // The tag is what lets later calls reuse this cover instead of stacking a second one; a
        // view made directly by initWithShowView does not get it.
        found->setTag(kTag);
    }
    found->show();
    return found;
}

void WaittingView::hiddenInView(View& parent)
{
    if (auto* found = dynamic_cast<WaittingView*>(parent.viewWithTag(kTag)))
        found->hidden();
}

void WaittingView::show()
{
    animationView_->startAnimating();
}

void WaittingView::hidden()
{
    animationView_->stopAnimating();
    // Nothing may touch members after the removal, and pointers returned by showInView are dead
    // from then on. Without a superview the animation just stops.
    if (superview())
        removeFromSuperview();  // the returned owner destroys this view
}

void WaittingView::hiddenFromView()
{
    hidden();
}

View* WaittingView::rootView()
{
    Window* window = Application::shared().keyWindow();
    // There may be no key window, or one without a root controller; null then makes the hooks do
    // nothing.
    ViewController* root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

void WaittingView::installAsRootWaitView()
{
    // The hooks look up the root view each time they run, so installing them before a window
    // exists is fine.
    QMXHTTPRequest::setRootWaitViewHooks(
        [] {
            if (View* root = rootView())
                showInView(*root);
        },
        [] {
            if (View* root = rootView())
                hiddenInView(*root);
        });
}
