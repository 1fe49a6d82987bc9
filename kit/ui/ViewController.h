#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/Responder.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class NavigationController;
class View;

// A screen: its view is made on first use (loadView, then viewDidLoad);
// will/did appear/disappear come from whoever shows it (the window, a
// navigation controller, a presentation). The controller owns its view
// while the view is not in a tree; once placed, the tree owns it and the
// controller takes it back (or destroys it) when it leaves.
class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    virtual QString className() const { return QStringLiteral("UIViewController"); }
    core::WeakPtr<ViewController> weak() { return weakFactory_.getWeakPtr(); }

    View* view();
    bool isViewLoaded() const { return view_.get() != nullptr; }
    // Replaces the view (before it is placed anywhere).
    void setView(std::unique_ptr<View> v);

    QString title() const { return title_; }
    void setTitle(const QString& t);

    // --- life cycle hooks ---
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // Between viewDidAppear and viewDidDisappear.
    bool isVisible() const { return visible_; }

    // --- containment ---
    ViewController* parentViewController() const { return parent_.get(); }
    NavigationController* navigationController() const;
    // The child that shows on top of this controller's content (a stack's
    // top screen), for motion events; nullptr: none.
    virtual ViewController* frontChildViewController() const { return nullptr; }
    std::vector<ViewController*> childViewControllers() const;
    // A child that already has a parent stops the program with a message.
    ViewController* addChildViewController(std::unique_ptr<ViewController> child);
    std::unique_ptr<ViewController> removeFromParentViewController();

    // --- modal presentation (over the window) ---
    // While this controller presents another, nothing more is presented; one
    // asked for while the presented one slides away follows once it is gone.
    void presentViewController(std::unique_ptr<ViewController> vc, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presented (or, when it presents
    // nothing, the presentation it is part of).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_.get(); }

    Responder* nextResponder() const override;

    // --- for containers ---
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Moves the view into `parent` at subview index `index`.
    void placeViewIn(View& parent, std::size_t index);
    void placeViewIn(View& parent) { placeViewIn(parent, static_cast<std::size_t>(-1)); }
    // Takes the view back from its tree (the view is kept, unloaded never).
    void removeViewFromHierarchy();

protected:
    static constexpr double kPresentDuration = 0.3;
    // A child's title changed (a container that shows titles shows the new one).
    virtual void childTitleDidChange(ViewController& /*child*/) {}

private:
    friend class NavigationController;
    friend class View;  // tells a view that its controller owns it from one that a tree owns
    std::unique_ptr<View> ownedView_;
    core::WeakPtr<View> view_;
    QString title_;
    core::WeakPtr<ViewController> parent_;
    std::vector<std::unique_ptr<ViewController>> children_;
    std::unique_ptr<ViewController> presented_;
    core::WeakPtr<ViewController> presenting_;
    bool dismissing_ = false;
    struct PendingPresentation {
        std::unique_ptr<ViewController> vc;
        bool animated = false;
        std::function<void()> completion;
    };
    std::optional<PendingPresentation> afterDismissal_;
    bool loading_ = false;
    bool visible_ = false;
    int appearing_ = 0;  // 1 appearing, -1 disappearing, 0 none
    bool appearingAnimated_ = false;
    core::WeakPtrFactory<ViewController> weakFactory_{this};
};

}  // namespace kit::ui
