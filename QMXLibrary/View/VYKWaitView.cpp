/*
 * Lays a picture panel with a spinner and a text over a parent view and blocks that parent while
 * it shows. initWithSuperView creates it hidden inside the parent; show and hidden then flip its
 * visibility together with the parent's user interaction. The setters just store a value and ask
 * for layout, and layoutSubviews is where text, picture and positions reach the child views.
 */
#include "QMXLibrary/View/VYKWaitView.h"

#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

using namespace kit::ui;

namespace {

const QString& defaultText()
{
    static const QString text = QStringLiteral("加载中...");
    return text;
}

}  // namespace

VYKWaitView::VYKWaitView()
{
    mainView_ = add(std::make_unique<View>());
    contentView_ = mainView_->add(std::make_unique<View>(QRectF(0, 0, kPanelWidth, kPanelHeight)));
    contentView_->setBackgroundColor(Qt::transparent);
    bgImageView_ = contentView_->add(std::make_unique<ImageView>(contentView_->bounds()));
    bgImageView_->setBackgroundColor(Qt::transparent);
    bgImageView_->setContentMode(ContentMode::ScaleToFill);
    auto spinner = std::make_unique<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    activityIndicator_ = contentView_->add(std::move(spinner));
    auto label = std::make_unique<Label>(QRectF(0, 0, kPanelWidth, 24));
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(systemFont(16));
    label->setTextColor(Qt::white);
    label->setBackgroundColor(Qt::transparent);
    loadingTextView_ = contentView_->add(std::move(label));
}

VYKWaitView::~VYKWaitView() = default;

VYKWaitView* VYKWaitView::initWithSuperView(View& superView)
{
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<VYKWaitView> panel(new VYKWaitView());
    // Weak, because the parent owns this panel and not the other way round; show and hidden skip
    // the blocking when it is gone.
    panel->superView_ = superView.weak();
    panel->setHidden(true);
    panel->setFrame(QRectF(QPointF(0, 0), superView.bounds().size()));
    return superView.add(std::move(panel));
}

// Calls are not counted: one hidden() ends any number of show() calls and turns the parent's
// interaction on, whatever it was before.
void VYKWaitView::show(const QString& text)
{
    if (View* parent = superView_.get())
        parent->setUserInteractionEnabled(false);
    setHidden(false);
    if (!text.isEmpty())
        loadingTextView_->setText(text);
}

void VYKWaitView::hidden()
{
    setHidden(true);
    if (View* parent = superView_.get())
        parent->setUserInteractionEnabled(true);
}

void VYKWaitView::setLoadingText(std::optional<QString> text)
{
    // An unchanged text returns early and so causes no layout pass, which would overwrite a text
    // given to show().
    if (loadingText_ == text)
        return;
    loadingText_ = std::move(text);
    setNeedsLayout();
}

void VYKWaitView::setBgImage(const Image& image)
{
    if (bgImage_ == image)
        return;
    bgImage_ = image;
    setNeedsLayout();
}

void VYKWaitView::layoutSubviews()
{
    // Pinned to the parent on every side, the panel a little above centre.
    if (View* parent = superview())
        setFrame(QRectF(QPointF(0, 0), parent->bounds().size()));
    mainView_->setFrame(bounds());
    const QPointF mid = mainView_->bounds().center();
    contentView_->setFrame(QRectF(0, 0, kPanelWidth, kPanelHeight));
    // In a 320 by 480 parent the middle is (160, 240), so the panel is centred at (160, 190).
    contentView_->setCenter(QPointF(mid.x(), mid.y() - 50));
    bgImageView_->setFrame(contentView_->bounds());
    // Children are placed in the panel's own coordinates: its middle is (96.5, 65.5), which puts
    // the spinner at height 55.5 and the text at 85.5.
    const QPointF panelMid = contentView_->bounds().center();
    activityIndicator_->setCenter(QPointF(panelMid.x(), panelMid.y() - 10));
    loadingTextView_->setCenter(QPointF(panelMid.x(), panelMid.y() + 20));

    // Unset and empty texts both fall back to the default.
    loadingTextView_->setText(loadingText_ && !loadingText_->isEmpty() ? *loadingText_ : defaultText());
    bgImageView_->setImage(bgImage_.isNull() ? Image::named(QStringLiteral("VYK_WaitView.png")) : bgImage_);
    activityIndicator_->startAnimating();
}
