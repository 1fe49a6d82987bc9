#pragma once

#include "QMXLibrary/View/QMXView.h"
#include "kit/core/Subscription.h"

#include <memory>

class QMXBarButtonItem;

namespace kit::ui {
class Button;
}

// Draws one side item of a bar: an inner button for the titled and back
// styles, or the item's own view for the custom style.
class QMXBarButton : public QMXView {
public:
    explicit QMXBarButton(std::shared_ptr<QMXBarButtonItem> item = nullptr);
    ~QMXBarButton() override;
    QString className() const override { return QStringLiteral("QMXBarButton"); }

    const std::shared_ptr<QMXBarButtonItem>& item() const { return item_; }
    void setItem(std::shared_ptr<QMXBarButtonItem> item);
    kit::ui::Button* barButton() const { return barButton_; }
    kit::ui::EdgeInsets textInset() const { return textInset_; }
    void setTextInset(const kit::ui::EdgeInsets& i) { textInset_ = i; }

    void layoutSubviews() override;

private:
    void releaseCustomView();

    std::shared_ptr<QMXBarButtonItem> item_;
    kit::ui::Button* barButton_ = nullptr;
    kit::ui::EdgeInsets textInset_;
    kit::core::Subscription tap_;
};
