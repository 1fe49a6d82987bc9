#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}

// A screen's loading panel: a picture panel with a spinner and a text over
// the whole screen view; the screen takes no touches while it shows.
class VYKWaitView : public kit::ui::View {
public:
    static constexpr double kPanelWidth = 193;
    static constexpr double kPanelHeight = 131;

    // Builds the panel, hidden, and adds it to `superView` (not owned).
    static VYKWaitView* initWithSuperView(kit::ui::View& superView);
    ~VYKWaitView() override;
    QString className() const override { return QStringLiteral("VYKWaitView"); }

    // Blocks the parent and shows the panel; a non-empty text goes into the
    // label (until the next layout pass puts loadingText back).
    void show(const QString& text = QString());
    void hidden();

    const std::optional<QString>& loadingText() const { return loadingText_; }
    void setLoadingText(std::optional<QString> text);
    const kit::ui::Image& bgImage() const { return bgImage_; }
    void setBgImage(const kit::ui::Image& image);

    kit::ui::View* mainView() const { return mainView_; }
    kit::ui::View* contentView() const { return contentView_; }
    kit::ui::ImageView* bgImageView() const { return bgImageView_; }
    kit::ui::ActivityIndicatorView* activityIndicator() const { return activityIndicator_; }
    kit::ui::Label* loadingTextView() const { return loadingTextView_; }

    void layoutSubviews() override;

private:
    VYKWaitView();

    kit::core::WeakPtr<kit::ui::View> superView_;
    kit::ui::View* mainView_ = nullptr;
    kit::ui::View* contentView_ = nullptr;
    kit::ui::ImageView* bgImageView_ = nullptr;
    kit::ui::ActivityIndicatorView* activityIndicator_ = nullptr;
    kit::ui::Label* loadingTextView_ = nullptr;
    std::optional<QString> loadingText_;
    kit::ui::Image bgImage_;
};
