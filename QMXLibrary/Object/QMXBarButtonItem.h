#pragma once

#include "QMXLibrary/Object/QMXBarItem.h"
#include "kit/core/WeakPtr.h"

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

class QMXBarButton;

namespace kit::ui {
class View;
}

// The model of one side button of a bar: a titled button (style 0), the
// back button (1) or a view of the caller's (2). The target is not owned:
// once it is gone a tap does nothing.
class QMXBarButtonItem : public QMXBarItem {
public:
    enum Style : int { Titled = 0, Back = 1, Custom = 2 };

    QMXBarButtonItem();
    ~QMXBarButtonItem() override;

    // Two-step, so that a subclass's image hooks take part.
    template <class T, class Member>
    void initWithTitle(const QString& title, kit::core::WeakPtr<T> target, Member action)
    {
        setTitle(title);
        setTarget(std::move(target), action);
        setStyle(Titled);
        takeImages(borderImages());
    }
    template <class T, class Member>
    void initBackWithTarget(kit::core::WeakPtr<T> target, Member action)
    {
        setTarget(std::move(target), action);
        initBack();
    }
    void initWithCustomView(std::unique_ptr<kit::ui::View> view);

    // Hooks: a list of exactly two replaces the normal and the highlighted
    // image; a null entry leaves its image as it was.
    virtual std::vector<kit::ui::Image> borderImages() const { return {}; }
    virtual std::vector<kit::ui::Image> backImages() const { return {}; }

    // `action` is a member of T taking the bar button, or nothing.
    template <class T, class Member>
    void setTarget(kit::core::WeakPtr<T> target, Member action)
    {
        alive_ = [target] { return target.get() != nullptr; };
        action_ = [target, action](QMXBarButton& sender) {
            T* t = target.get();
            if (!t)
                return;
            if constexpr (std::invocable<Member, T&, QMXBarButton&>)
                std::invoke(action, *t, sender);
            else
                std::invoke(action, *t);
        };
    }
    bool hasTarget() const { return alive_ && alive_(); }
    // Sends the action to a living target; false when there is none.
    bool performAction(QMXBarButton& sender) const;

    int style() const { return style_; }
    void setStyle(int s) { style_ = s; }

    // The view shown for style 2. The item holds it until a bar button shows
    // it; the bar button gives it back when it stops showing it.
    kit::ui::View* customView() const;
    void setCustomView(std::unique_ptr<kit::ui::View> view);
    std::unique_ptr<kit::ui::View> takeCustomView();
    void returnCustomView(std::unique_ptr<kit::ui::View> view);

private:
    void initBack();
    void takeImages(const std::vector<kit::ui::Image>& images);

    std::function<bool()> alive_;
    std::function<void(QMXBarButton&)> action_;
    int style_ = Titled;
    std::unique_ptr<kit::ui::View> ownedCustomView_;
    kit::core::WeakPtr<kit::ui::View> customView_;
};
