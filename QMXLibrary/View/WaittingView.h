#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/View.h"

namespace kit::ui {
class ImageView;
}

// The application-wide modal wait animation over a parent (the root view
// while a request runs). One per parent, found again by its tag; it swallows
// the touches over the parent while it is there.
class WaittingView : public kit::ui::View {
public:
    static constexpr long kTag = 121212;
    static constexpr int kFrameCount = 6;
    // One full cycle of the frames.
    static constexpr double kCycleSeconds = 1.0;
    static constexpr double kAnimationWidth = 80;
    static constexpr double kAnimationHeight = 95;

    // Reuses the tagged wait view in `parent` or below it, or builds one;
    // then shows it.
    static WaittingView* showInView(kit::ui::View& parent);
    // Hides (and so destroys) the tagged wait view in `parent`; nothing when
    // there is none.
    static void hiddenInView(kit::ui::View& parent);
    // Builds the wait view over `parent` and adds it there (initWithShowView:).
    static WaittingView* initWithShowView(kit::ui::View& parent);

    // The view of the key window's root controller; nullptr when none.
    static kit::ui::View* rootView();
    // Makes requests show and hide this view over the root view.
    static void installAsRootWaitView();

    ~WaittingView() override;
    QString className() const override { return QStringLiteral("WaittingView"); }

    void show();
    // Stops the animation and leaves the parent; this object is destroyed.
    void hidden();
    // The double-tap action: hides this overlay, the one the taps landed on.
    void hiddenFromView();

    kit::ui::ImageView* animationView() const { return animationView_; }
    kit::ui::View* veil() const { return veil_; }

    void touchesBegan(const kit::ui::Touches&) override {}
    void touchesMoved(const kit::ui::Touches&) override {}
    void touchesEnded(const kit::ui::Touches&) override {}

private:
    explicit WaittingView(const QRectF& parentBounds);
    void placeAnimationView();

    kit::ui::View* veil_ = nullptr;
    kit::ui::ImageView* animationView_ = nullptr;
    kit::core::WeakPtrFactory<WaittingView> weakFactory_{this};
};
