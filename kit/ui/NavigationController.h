#pragma once

#include "kit/ui/ViewController.h"

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

namespace kit::ui {

class Label;

// A stack of screens. Order of events for every change (push, pop, pop to,
// set stack): the stack changes first (so `topViewController()` and
// `viewControllers()` already show the new stack), then the leaving screen
// gets viewWillDisappear and the arriving one viewWillAppear, then the views
// move (a 0.35 s slide on the clock when animated, touches ignored meanwhile),
// then viewDidDisappear and viewDidAppear. Popped screens stay alive until
// their transition ends. A change asked for during a transition first ends
// that transition.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::unique_ptr<ViewController> root = nullptr);
    ~NavigationController() override;
    QString className() const override { return QStringLiteral("UINavigationController"); }
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kBarHeight = 64;

    // A controller that already has a parent stops the program with a message.
    virtual void pushViewController(std::unique_ptr<ViewController> vc, bool animated);
    // The popped screen, alive until the transition ends; nullptr at the root.
    virtual ViewController* popViewController(bool animated);
    virtual std::vector<ViewController*> popToViewController(ViewController* vc, bool animated);
    virtual std::vector<ViewController*> popToRootViewController(bool animated);
    // One place of a new stack: a controller this stack holds now, named by
    // pointer (it stays), or a new one, handed over. Null entries are skipped.
    // Implicit, so that building the list reads as the stack it makes.
    class StackEntry {
    public:
        StackEntry(ViewController* kept) : kept_(kept) {}
        template <class T>
            requires std::derived_from<T, ViewController>
        StackEntry(std::unique_ptr<T> added) : added_(std::move(added))
        {
        }

    private:
        friend class NavigationController;
        ViewController* kept_ = nullptr;
        std::unique_ptr<ViewController> added_;
    };
    // Replaces the stack with `stack`, bottom first. The controllers of the
    // old stack that `stack` leaves out are destroyed like popped ones: after
    // their disappearance calls, when the transition ends. A kept pointer
    // that this stack does not hold, a controller named twice, or a new one
    // that already has a parent is a bug in the caller and stops the program
    // with a message.
    virtual void setViewControllers(std::vector<StackEntry> stack, bool animated);

    std::vector<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    ViewController* visibleViewController() const;
    ViewController* frontChildViewController() const override { return topViewController(); }
    bool isTransitioning() const { return static_cast<bool>(finishTransition_); }

    // The platform bar (a plain bar with the top screen's title).
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    View* navigationBar() const { return bar_.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void childTitleDidChange(ViewController& child) override;

private:
    enum class Direction { Push, Pop };
    void transition(ViewController* from, ViewController* to, Direction dir, bool animated,
                    std::vector<std::unique_ptr<ViewController>> leaving);
    void completeTransition();
    void updateBar();
    std::vector<std::unique_ptr<ViewController>> takeAbove(std::size_t keep);

    std::vector<std::unique_ptr<ViewController>> stack_;
    std::function<void()> finishTransition_;
    core::WeakPtr<View> bar_;
    Label* barTitle_ = nullptr;
    bool barHidden_ = false;
    unsigned serial_ = 0;
};

}  // namespace kit::ui
