#pragma once

#include "kit/ui/View.h"

#include <functional>
#include <map>
#include <memory>

namespace kit::core {
class Timer;
}

namespace kit::ui {

class AlertView;
class GestureRecognizer;
class ViewController;

enum class MotionPhase { Began, Ended, Cancelled };

// The top of a view tree: the root controller's view, touches in window
// coordinates (from the host or the TouchDriver), motion events, the first
// responder and alerts over everything.
class Window : public View {
public:
    // Default: the device profile's screen.
    Window();
    explicit Window(const QRectF& frame);
    ~Window() override;
    QString className() const override { return QStringLiteral("UIWindow"); }

    ViewController* rootViewController() const { return root_.get(); }
    // The old root's view leaves the window; the old root is destroyed.
    // Handed the root it holds, it keeps it and changes nothing.
    void setRootViewController(std::unique_ptr<ViewController> vc);
    // Becomes the key window and installs the window alert presenter, so
    // AlertPresenter::shared() shows alerts over the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    // --- input ---
    void sendTouch(int id, TouchPhase phase, const QPointF& windowPoint);
    void sendMotion(MotionType type, MotionPhase phase);
    std::size_t activeTouchCount() const { return touches_.size(); }
    View* firstResponder() const { return firstResponder_.get(); }
    // Called by views that become / resign first responder (the host moves
    // its native text input on the next frame).
    void setFirstResponder(View* r)
    {
        firstResponder_ = r ? r->weak() : core::WeakPtr<View>();
        setNeedsDisplay();
    }

    // --- alerts (topmost last) ---
    std::vector<AlertView*> alerts() const;
    AlertView* topAlert() const;

    // Lays out the whole tree (the host does this before each paint).
    void layoutIfNeededTree() { layoutTree(); }

    // --- display ---
    // Changes in the tree mark an area of the window dirty (bounds
    // coordinates). The handler (the host) hears only the first change after
    // the dirty area was taken (or at once, when installed on a dirty
    // window); later ones widen the area until the host takes it for its
    // next paint.
    void setDisplayHandler(std::function<void()> handler);
    void setNeedsDisplayInRect(const QRectF& r);
    bool needsDisplay() const { return !dirty_.isEmpty(); }
    QRectF dirtyRect() const { return dirty_; }
    QRectF takeDirtyRect();
    // While a handler listens and an animation in the tree runs, the window
    // marks itself dirty every frame on the run loop's clock; the frames stop
    // once no animation is left running.
    bool isRunningFrames() const { return frames_ != nullptr; }
    static constexpr double kFrameInterval = 1.0 / 60;
    // Called by layers that start animating or join the tree.
    void layerMayAnimate(const Layer& subtree);

    Responder* nextResponder() const override { return nullptr; }

    // Called by gesture recognisers and by views leaving the tree.
    void gestureDidRecognize(GestureRecognizer& g);
    void viewWillLeave(View* v);
    // The controller that shows on top (for motion events).
    ViewController* topViewController() const;

private:
    struct TouchRecord;
    void dispatch(TouchRecord& rec, TouchPhase phase);

    void frame();
    void tellDisplayHandler();

    std::function<void()> displayHandler_;
    QRectF dirty_;
    std::unique_ptr<kit::core::Timer> frames_;
    std::unique_ptr<ViewController> root_;
    // Shared so that a touch ending inside its own dispatch (an action that
    // waits in a nested loop) stays alive while a new touch takes its id.
    std::map<int, std::shared_ptr<TouchRecord>> touches_;
    core::WeakPtr<View> firstResponder_;
    double lastTapTime_ = -1;
    QPointF lastTapPoint_;
    int lastTapCount_ = 0;
};

}  // namespace kit::ui
