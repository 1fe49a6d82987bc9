/*
 * Builds a modal panel from an AlertSpec and reports which button was tapped. The constructor
 * creates the box, labels and buttons once; layoutSubviews then measures the texts, stacks
 * everything inside the box and places the box. A tap runs from the button's target to tapButton,
 * which takes the alert out of its superview before calling the handler.
 */
#include "kit/ui/AlertView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"

namespace kit::ui {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;
}  // namespace

AlertView::AlertView(const kit::core::AlertSpec& request, TapHandler onTap) : spec_(request), onTap_(std::move(onTap))
{
    setBackgroundColor(QColor(0, 0, 0, 102));
    auto box = std::make_unique<View>();
    box->setBackgroundColor(QColor(248, 248, 248));
    box->layer().setCornerRadius(request.style == kit::core::AlertSpec::Style::Alert ? 7 : 4);
    box->setClipsToBounds(true);
    box_ = addSubview(std::move(box));
    auto t = std::make_unique<Label>();
    t->setFont(systemFont(17, true));
    t->setTextAlignment(TextAlignment::Center);
    t->setNumberOfLines(0);
    t->setText(request.title);
    title_ = box_->add(std::move(t));
    auto m = std::make_unique<Label>();
    m->setFont(systemFont(13));
    m->setTextAlignment(TextAlignment::Center);
    m->setNumberOfLines(0);
    m->setText(request.message);
    message_ = box_->add(std::move(m));
    const QStringList titles = request.buttonTitles();
    for (int i = 0; i < titles.size(); ++i) {
        auto b = std::make_unique<Button>();
        b->setTitle(titles[i]);
        // Only an action sheet has a destructive button, and it is then the first title.
        const bool destructive = request.style == kit::core::AlertSpec::Style::ActionSheet && !request.destructiveButton.isEmpty() && i == 0;
        b->setTitleColor(destructive ? QColor(255, 59, 48) : QColor(0, 122, 255));
        b->setTitleColor(QColor(0, 122, 255, 120), ControlState::Highlighted);
        b->titleLabel()->setFont(systemFont(17, i == request.cancelButtonIndex()));
        b->setBackgroundColor(Qt::white);
        // The index i is at once the tag, the place in buttons_ and the number given to the
        // handler, so these have to keep the order of buttonTitles().
        b->setTag(i);
        taps_.push_back(b->addTarget(ControlEvent::TouchUpInside, [this, i](Control&) { tapButton(i); }));
        buttons_.push_back(box_->add(std::move(b)));
    }
}

AlertView::~AlertView() = default;

Button* AlertView::buttonAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < buttons_.size() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

void AlertView::show(View& window)
{
    setFrame(window.bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    layoutSubviews();
}

void AlertView::layoutSubviews()
{
    const QRectF b = bounds();
    const auto& metrics = TextMetrics::shared();
    const bool sheet = spec_.style == kit::core::AlertSpec::Style::ActionSheet;
    const double w = sheet ? b.width() - 16 : kAlertWidth;
    // y is the bottom edge of what has been placed so far. With a title 20 high and a message 16
    // high it goes 39, 59, then 78 with the closing margin; empty texts add nothing.
    double y = 0;
    const double textW = w - 32;
    if (!spec_.title.isEmpty()) {
        const double h = metrics.measure(spec_.title, title_->font(), textW, 0).height();
        title_->setFrame(QRectF(16, 19, textW, h));
        y = 19 + h;
    }
    if (!spec_.message.isEmpty()) {
        const double h = metrics.measure(spec_.message, message_->font(), textW, 0).height();
        message_->setFrame(QRectF(16, y + 4, textW, h));
        y += 4 + h;
    }
    if (y > 0)
        y += 19;
    const int n = static_cast<int>(buttons_.size());
    const int cancel = spec_.cancelButtonIndex();
    // Two buttons share a row with a one-point gap between them: at width 270 the first spans 0 to
    // 134.5 and the second 135.5 to 270.
    if (!sheet && n == 2) {
        for (int i = 0; i < 2; ++i)
            buttons_[static_cast<std::size_t>(i)]->setFrame(QRectF(i * w / 2 + (i ? 0.5 : 0), y + 0.5, w / 2 - 0.5, kButtonHeight));
        y += kButtonHeight + 0.5;
    } else {
        // Vertical: index order, except that an alert's cancel button goes last.
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            if (sheet || i != cancel)
                order.push_back(i);
        if (!sheet && cancel >= 0)
            order.push_back(cancel);
        // Only the position changes here, not the index: three alert buttons with cancel at 0 are
        // stacked as 1, 2, 0.
        for (int i : order) {
            buttons_[static_cast<std::size_t>(i)]->setFrame(QRectF(0, y + 0.5, w, kButtonHeight));
            y += kButtonHeight + 0.5;
        }
    }
    // A sheet sits 8 points above the bottom edge, an alert in the middle; both take the height y
    // gathered above.
    if (sheet)
        box_->setFrame(QRectF(8, b.height() - 8 - y, w, y));
    else
        box_->setFrame(QRectF((b.width() - w) / 2, (b.height() - y) / 2, w, y));
}

bool AlertView::tapButton(int index)
{
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return false;
    // The handler moves to a local because the member may be destroyed with the alert below.
    // Clearing onTap_ keeps a second tap from reporting again if the alert lives on.
    TapHandler handler = std::move(onTap_);
    onTap_ = nullptr;
    std::unique_ptr<View> self = removeFromSuperview();
    // `this` may be gone from here on (when a tree owned it).
    self.reset();
    // Only locals and the parameter are used from here, which holds even when the alert has been
    // deleted.
    if (handler)
        handler(index);
    return true;
}

void AlertView::dismiss()
{
    // Cleared before the removal, since members may be out of reach after it.
    onTap_ = nullptr;
    std::unique_ptr<View> self = removeFromSuperview();
    self.reset();
}

}  // namespace kit::ui
