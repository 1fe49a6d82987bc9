/*
 * Declares a tab button and the interface through which it reports taps. The button keeps only a
 * weak pointer to its delegate, so one that has died reads back as null, while the item is shared
 * with whoever set it.
 */
#pragma once

#include "QMXLibrary/View/QMXView.h"
#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"

#include <memory>

class QMXTabBarButton;
class QMXTabBarItem;

namespace kit::ui {
class Button;
class ImageView;
class Label;
}

// Told of taps on a tab button; not owned by the button.
class QMXTabBarButtonDelegate {
public:
    virtual ~QMXTabBarButtonDelegate() = default;
    // Has an empty body, so a receiver need not override it.
    virtual void qmxTabBarButton(QMXTabBarButton& /*button*/, const std::shared_ptr<QMXTabBarItem>& /*item*/) {}
    kit::core::WeakPtr<QMXTabBarButtonDelegate> tabBarButtonDelegateWeakPtr() { return weakFactory_.getWeakPtr(); }

private:
    kit::core::WeakPtrFactory<QMXTabBarButtonDelegate> weakFactory_{this};
};

// One tab: its image above its title, on an optional background image.
class QMXTabBarButton : public QMXView {
public:
    explicit QMXTabBarButton(const QRectF& frame = QRectF());
    ~QMXTabBarButton() override;
    QString className() const override { return QStringLiteral("QMXTabBarButton"); }

    const std::shared_ptr<QMXTabBarItem>& barItem() const { return item_; }
    // A non-null item also brings its content inset, which replaces the one set on the button
    // before.
    void setBarItem(std::shared_ptr<QMXTabBarItem> item);
    bool highlight() const { return highlight_; }
    void setHighlight(bool h);
    QMXTabBarButtonDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(QMXTabBarButtonDelegate* d);

    kit::ui::ImageView* backgroundImageView() const { return background_; }
    QMXView* contentView() const { return content_; }
    kit::ui::ImageView* imageView() const { return image_; }
    kit::ui::Label* titleLabel() const { return title_; }
    kit::ui::Button* tapButton() const { return tap_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<QMXTabBarItem> item_;
    bool highlight_ = false;
    kit::core::WeakPtr<QMXTabBarButtonDelegate> delegate_;
    // These five point into the view tree, which owns the views; the constructor sets them once.
    // The image and the title are children of content_, the others of the button itself.
    kit::ui::ImageView* background_ = nullptr;
    QMXView* content_ = nullptr;
    kit::ui::ImageView* image_ = nullptr;
    kit::ui::Label* title_ = nullptr;
    kit::ui::Button* tap_ = nullptr;
    kit::core::Subscription tapTarget_;
};
