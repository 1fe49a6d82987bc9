#pragma once

#include "kit/ui/View.h"

#include <map>
#include <memory>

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
    // Called by views that become / resign first responder.
    void setFirstResponder(View* r) { firstResponder_ = r ? r->weak() : core::WeakPtr<View>(); }

    // --- alerts (topmost last) ---
    std::vector<AlertView*> alerts() const;
    AlertView* topAlert() const;

    // Lays out the whole tree (the host does this before each paint).
    void layoutIfNeededTree() { layoutTree(); }

    Responder* nextResponder() const override { return nullptr; }

    // Called by gesture recognisers and by views leaving the tree.
    void gestureDidRecognize(GestureRecognizer& g);
    void viewWillLeave(View* v);
    // The controller that shows on top (for motion events).
    ViewController* topViewController() const;

private:
    struct TouchRecord;
    void dispatch(TouchRecord& rec, TouchPhase phase);

    std::unique_ptr<ViewController> root_;
    std::map<int, std::unique_ptr<TouchRecord>> touches_;
    core::WeakPtr<View> firstResponder_;
    double lastTapTime_ = -1;
    QPointF lastTapPoint_;
    int lastTapCount_ = 0;
};

}  // namespace kit::ui
