/*
 * Builds a modal box in one of three forms. Each factory creates a full-screen view, calls begin
 * for the dimming layer and the white box, then fills the box with labels, lines and controls. A
 * button press travels through the closure made in addButton to Pin_buttonClicked and on to the
 * delegate, if it still lives. The switch of the progress form takes another path:
 * changSwitchValue raises one of two shared flags for code outside the view and locks the switch.
 */
#include "ZozurEvoLib/MyAlertView.h"

#include "ZozurEvoLib/baseAPI/QWVCardCommand.h"
#include "kit/core/Device.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Switch.h"
#include "kit/ui/Types.h"

#include <cmath>

using namespace kit::ui;

// Refers to the switch of the progress box built last. It is weak, so the view tree alone decides
// the switch's lifetime and users must test for null.
kit::core::WeakPtr<Switch> QWVSignSwitch;
// Gives a new progress box its starting switch position; toggling the switch does not write it
// here.
std::atomic<std::uint8_t> QWVSignSwitchIsOn{0};

namespace {

const QColor kTeal(0, 152, 130);

QSizeF screenSize()
{
    const auto& p = kit::core::Device::profile();
    return {p.screenWidth, p.screenHeight};
}

// The top of the PIN and message boxes: higher up on the 640 x 1136 screen.
double verticalRule()
{
    const auto& p = kit::core::Device::profile();
    const double half = std::floor(p.screenHeight / 2);
    // Logical size times scale picks the offset: 320 x 568 at scale 2 gives 284 - 110 = 174, while
    // 375 x 667 at scale 2 gives 333 - 180 = 153.
    const bool tall = p.screenWidth * p.scale == 640 && p.screenHeight * p.scale == 1136;
    return half - (tall ? 110 : 180);
}

std::unique_ptr<Label> label(const QRectF& frame, const QString& text, double size)
{
    auto l = std::make_unique<Label>(frame);
    l->setText(text);
    l->setFont(systemFont(size, true));
    l->setTextColor(Qt::black);
    l->setBackgroundColor(Qt::transparent);
    return l;
}

}  // namespace

MyAlertView::MyAlertView() : View(QRectF(QPointF(0, 0), screenSize()))
{
    setBackgroundColor(Qt::transparent);
}

MyAlertView::~MyAlertView() = default;

// Must run before any other content is added, because addTitle, addButton and the factories use
// alertView_ unchecked. The box is added beside the dimming view, not inside it, so the alpha of
// 0.5 is set on a view that does not contain the box.
View* MyAlertView::begin(const QRectF& boxFrame)
{
    const QRectF screen(QPointF(0, 0), screenSize());
    auto dim = std::make_unique<View>(screen);
    dim->setBackgroundColor(Qt::gray);
    dim->setAlpha(0.5);
    dim->add(std::make_unique<ImageView>(screen));
    View* dimming = add(std::move(dim));

    auto box = std::make_unique<View>(boxFrame);
    box->setBackgroundColor(Qt::white);
    box->layer().setBorderWidth(1);
    box->layer().setBorderColor(Qt::white);
    box->setUserInteractionEnabled(true);
    alertView_ = add(std::move(box));
    return dimming;
}

// The bar starts with an empty text; callers set the title on the returned label.
Label* MyAlertView::addTitle(double width, double height)
{
    auto t = label(QRectF(0, 0, width, height), QString(), 24);
    t->setTextAlignment(TextAlignment::Center);
    t->setTextColor(Qt::white);
    t->setBackgroundColor(kTeal);
    return alertView_->add(std::move(t));
}

void MyAlertView::addButton(const QRectF& frame, const QString& title, long tag)
{
    auto b = std::make_unique<Button>(frame);
    b->setTag(tag);
    b->setTitle(title);
    b->setTitleColor(Qt::white);
    b->titleLabel()->setFont(systemFont(20));
    b->setBackgroundColor(kTeal);
    QColor pressed = kTeal;
    pressed.setAlphaF(0.5);
    b->setBackgroundImage(Image::filled(QSizeF(100, 40), pressed), ControlState::Highlighted);
    // The view tree takes ownership; the raw pointer serves the closure, which runs only on an
    // event of that same button.
    Button* raw = alertView_->add(std::move(b));
    // The subscription is kept in targets_ with the view. The weak reference turns a press into a
    // no-op when the view is already gone.
    targets_.push_back(raw->addTarget(ControlEvent::TouchUpInside, [weak = weak(), raw](Control&) {
        if (auto* self = weak.get())
            self->Pin_buttonClicked(*raw);
    }));
}

// The only form that sets myView_; in the other two it stays null. The box top lies 180 above the
// screen's bottom edge and the box is 140 high, which leaves 40 below it.
std::unique_ptr<MyAlertView> MyAlertView::Init_Inprogress(const QString& title, const QString& message)
{
    auto v = std::make_unique<MyAlertView>();
    const QSizeF s = screenSize();
    constexpr double w = 274;
    constexpr double h = 140;
    v->myView_ = v->begin(QRectF(std::floor(s.width() / 2 - 137), s.height() - 180, w, h));
    v->alertView_->layer().setCornerRadius(8);

    auto t = label(QRectF(0, 15, w, 30), title, 18);
    t->setTextAlignment(TextAlignment::Center);
    v->titleLabel_ = v->alertView_->add(std::move(t));

    auto m = label(QRectF(10, -5, 254, 90), message, 15);
    m->setLineBreakMode(LineBreakMode::CharWrap);
    m->setTextAlignment(TextAlignment::Center);
    m->setNumberOfLines(0);
    v->messageLabel_ = v->alertView_->add(std::move(m));

    drawLine(*v->alertView_, QRectF(0, 90, w, 1));
    v->alertView_->add(label(QRectF(60, 100, 250, 30), QStringLiteral("Key屏显反转"), 15));

    auto sw = std::make_unique<Switch>();
    const QSizeF ss = sw->frame().size();
    // Placed from its own size, with its right edge 50 and its bottom edge 10 inside the box: a 51
    // x 31 switch would go to x = 173, y = 99.
    sw->setFrame(QRectF(w - 50 - ss.width(), h - 10 - ss.height(), ss.width(), ss.height()));
    const bool on = QWVSignSwitchIsOn.load() != 0;
    sw->setOn(on, true);
    // Records the starting position as already handled. Without it, the first event could be
    // compared with the state left by an earlier box and be dropped or taken for a change.
    lastSwitchOn.store(on ? 1 : 0);
    Switch* raw = v->alertView_->add(std::move(sw));
    // Published so that changSwitchValue, and others who hold the global, find this switch.
    QWVSignSwitch = raw->weak().dynamicCast<Switch>();
    v->targets_.push_back(raw->addTarget(ControlEvent::ValueChanged, [weak = v->weak()](Control&) {
        if (auto* self = weak.get())
            self->changSwitchValue();
    }));
    return v;
}

std::unique_ptr<MyAlertView> MyAlertView::initWithTitle(const QString& title, const QString& message,
                                                        const QString& cancelButtonTitle,
                                                        const QString& otherButtonTitles)
{
    auto v = std::make_unique<MyAlertView>();
    v->begin(QRectF(std::floor(screenSize().width() / 2 - 140), verticalRule(), 280, 200));
    v->titleLabel_ = v->addTitle(280, 50);
    v->titleLabel_->setText(title);
    v->messageLabel_ = v->alertView_->add(label(QRectF(10, 60, 280, 30), message, 17));
    drawLine(*v->alertView_, QRectF(0, 145, 280, 2));
    // The cancel button is the right one. Both are 100 wide in a box of 280, which leaves 20 at
    // each side and 40 between them.
    v->addButton(QRectF(160, 155, 100, 40), cancelButtonTitle, kPinCancelTag);
    v->addButton(QRectF(20, 155, 100, 40), otherButtonTitles, kPinOtherTag);
    return v;
}

std::unique_ptr<MyAlertView> MyAlertView::showMessage(const QString& title, const QString& message,
                                                      const QString& okButtonTitle)
{
    auto v = std::make_unique<MyAlertView>();
    v->begin(QRectF(std::floor(screenSize().width() / 2 - 140), verticalRule(), 280, 250));
    v->titleLabel_ = v->addTitle(280, 50);
    v->titleLabel_->setText(title);
    auto m = label(QRectF(10, 60, 260, 120), message, 22);
    m->setTextAlignment(TextAlignment::Center);
    m->setLineBreakMode(LineBreakMode::CharWrap);
    m->setNumberOfLines(0);
    v->messageLabel_ = v->alertView_->add(std::move(m));
    drawLine(*v->alertView_, QRectF(0, 185, 280, 2));
    // Centred: (280 - 120) / 2 = 80.
    v->addButton(QRectF(80, 195, 120, 40), okButtonTitle, kMessageButtonTag);
    return v;
}

void MyAlertView::drawLine(View& view, const QRectF& rect)
{
    auto line = std::make_unique<ImageView>(rect);
    line->setBackgroundColor(Qt::lightGray);
    view.add(std::move(line));
}

// Only a weak reference is kept, so a delegate may die before the view; passing null clears it.
void MyAlertView::setDelegate(MyAlertViewDelegate* delegate)
{
    delegate_ = delegate ? delegate->alertDelegateWeakPtr() : kit::core::WeakPtr<MyAlertViewDelegate>();
}

void MyAlertView::Pin_buttonClicked(Button& button)
{
    if (auto* d = delegate_.get())
        d->Pin_buttonClicked(button);
}

// Works on the global switch, not on a member, and does nothing once that switch is gone.
void MyAlertView::changSwitchValue()
{
    Switch* sw = QWVSignSwitch.get();
    if (!sw)
        return;
    const std::uint8_t on = sw->isOn() ? 1 : 0;
    // An event that leaves the position as last recorded asks for nothing, so the flags stay
    // untouched and the switch stays enabled.
    if (on == lastSwitchOn.load())
        return;
    lastSwitchOn.store(on);
    // On and off have separate flags: turning on stores 1 in isScreenReverse, turning off stores 1
    // in isScreenNomal. Neither is reset here.
    if (on)
        isScreenReverse.store(1);
    else
        isScreenNomal.store(1);
    // Until the key-press wait has sent the request.
    sw->setEnabled(false);
}
