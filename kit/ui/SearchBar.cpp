/*
 * Builds a search bar from a text field and a cancel button, and turns their events into calls on
 * the bar's delegate. The bar is the field's delegate: questions about beginning and ending an
 * edit go on to the search delegate, and without one the answer is yes. Typed edits are applied by
 * the bar itself, so that the delegate is told once the field holds the new text. The delegate is
 * looked up through a weak pointer at each event, so it may go away at any time.
 */
#include "kit/ui/SearchBar.h"

#include "kit/ui/Button.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TextField.h"

namespace kit::ui {

namespace {
constexpr double kMargin = 8;
constexpr double kCancelWidth = 56;
}  // namespace

SearchBar::SearchBar(const QRectF& frame) : View(frame)
{
    setBackgroundColor(QColor(201, 201, 206));
    content_ = addSubview(std::make_unique<View>(bounds()));
    auto field = std::make_unique<TextField>();
    field->setBackgroundColor(Qt::white);
    field->layer().setCornerRadius(5);
    // TextFieldDelegate is a private base, so this conversion works only inside the class.
    field->setDelegate(this);
    field_ = content_->add(std::move(field));
    auto cancel = std::make_unique<Button>();
    cancel->setTitleColor(Qt::white);
    cancel->setHidden(true);
    cancel_ = content_->add(std::move(cancel));
    // The lambda captures this, so the subscription is kept in a member and shares the bar's
    // lifetime.
    cancelTarget_ = cancel_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (SearchBarDelegate* d = delegate_.get())
            d->searchBarCancelButtonClicked(*this);
    });
    // Gives the field and button their frames at once, without waiting for a layout pass.
    layoutSubviews();
}

SearchBar::~SearchBar() = default;

QString SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const QString& t) { field_->setText(t); }
QString SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const QString& p) { field_->setPlaceholder(p); }
bool SearchBar::isEditing() const { return field_->isEditing(); }

void SearchBar::setShowsCancelButton(bool s)
{
    if (showsCancel_ == s)
        return;
    showsCancel_ = s;
    cancel_->setHidden(!s);
    setNeedsLayout();
}

void SearchBar::layoutSubviews()
{
    const QRectF b = bounds();
    content_->setFrame(QRectF(0, 0, b.width(), kHeight));
    // At width 320 the field is 304 wide without the button. With it, 64 more points go: the field
    // is 240 wide and ends at 248, and the button spans 256 to 312. The max keeps a very narrow
    // bar from giving a negative width.
    const double right = showsCancel_ ? kCancelWidth + kMargin : 0;
    field_->setFrame(QRectF(kMargin, kMargin, std::max(0.0, b.width() - 2 * kMargin - right), kHeight - 2 * kMargin));
    cancel_->setFrame(QRectF(b.width() - kMargin - kCancelWidth, kMargin, kCancelWidth, kHeight - 2 * kMargin));
}

bool SearchBar::textFieldShouldBeginEditing(TextField&)
{
    SearchBarDelegate* d = delegate_.get();
    return !d || d->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&)
{
    if (SearchBarDelegate* d = delegate_.get())
        d->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldChangeCharacters(TextField& field, TextRange range, const QString& replacement)
{
    // The edit is made here so that the delegate hears of the new text.
    QString t = field.text();
    // The range is cut to the text. For "hello" with location 3, length 10 and replacement "p",
    // from is 3 and length 2, which gives "help" with the caret at 4.
    const int from = std::clamp(range.location, 0, static_cast<int>(t.size()));
    const int length = std::clamp(range.length, 0, static_cast<int>(t.size()) - from);
    t.replace(from, length, replacement);
    field.setText(t);
    field.setSelectedRange(TextRange{from + static_cast<int>(replacement.size()), 0});
    if (SearchBarDelegate* d = delegate_.get())
        d->searchBarTextDidChange(*this, t);
    // False keeps the field from applying the same edit a second time.
    return false;
}

bool SearchBar::textFieldShouldReturn(TextField&)
{
    if (SearchBarDelegate* d = delegate_.get())
        d->searchBarSearchButtonClicked(*this);
    return true;
}

bool SearchBar::textFieldShouldEndEditing(TextField&)
{
    SearchBarDelegate* d = delegate_.get();
    return !d || d->searchBarShouldEndEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&)
{
    if (SearchBarDelegate* d = delegate_.get())
        d->searchBarTextDidEndEditing(*this);
}

}  // namespace kit::ui
