/*
 * Drives a small screen through HostWindow, the Qt widget that shows a kit Window, and checks both
 * directions: what gets painted and how mouse and key events arrive. The fixture builds the screen
 * once per test, with fixed frames that the pixel and click positions below rely on. Snapshots are
 * compared by pixel, input is sent straight to the widgets, and repaints are counted with an event
 * filter. Time comes from a manual clock, so animations advance only when a test moves it.
 */
#include "kit/core/Device.h"
#include "kit/core/RunLoop.h"
#include "kit/host/HostWindow.h"
#include "kit/host/NativeTextInput.h"
#include "kit/host/Snapshot.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/ManualClockScope.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>

using namespace kit::ui;

namespace {

// Counts the paints a widget gets and keeps the area of the last one.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    // Uses the widget, so the widget must outlive the counter; the tests declare the counter after
    // the host for that reason.
    ~PaintCounter() override { widget_->removeEventFilter(this); }
    int count = 0;
    QRect area;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            area = static_cast<QPaintEvent*>(e)->region().boundingRect();
        }
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }

private:
    QWidget* widget_;
};

// Delivers whatever the loop has queued, without waiting for anything.
void drain()
{
    // Handling one event can post another, such as a change that leads to a paint request, so a
    // few passes are made.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

const QColor kBar(0x1E, 0x6F, 0xD9);
const QColor kButton(0xE5, 0x39, 0x35);
const QColor kImage(0x43, 0xA0, 0x47);

class Rows : public TableViewDataSource {
public:
    int numberOfRows(TableView&, int) override { return 10; }
    std::unique_ptr<TableViewCell> cellForRow(TableView& t, IndexPath ip) override
    {
        auto c = t.dequeueReusableCell(QStringLiteral("row"));
        // There may be no cell to reuse; a new one gets the same identifier so that it can be
        // found for reuse later.
        if (!c)
            c = std::make_unique<TableViewCell>(QStringLiteral("row"));
        // Rows count from 0 and the text from 1, so row 0 reads 第1笔.
        c->textLabel()->setText(QStringLiteral("交易记录 第%1笔").arg(ip.row + 1));
        return c;
    }
};

// A small screen: a bar with a title, labels, a button, an image, a table.
class HostTest : public ::testing::Test {
protected:
    HostTest()
    {
        // The application object is shared by the whole process, so state left by an earlier test
        // is cleared before the screen is built.
        Application::shared().resetForTesting();
        auto root = std::make_unique<ViewController>();
        View* v = root->view();
        auto bar = std::make_unique<View>(QRectF(0, 0, 320, 64));
        bar->setBackgroundColor(kBar);
        auto title = std::make_unique<Label>(QRectF(60, 20, 200, 44));
        title->setText(QStringLiteral("我的账户"));
        title->setTextColor(Qt::white);
        title->setTextAlignment(TextAlignment::Center);
        title->setFont(systemFont(18, true));
        bar->addSubview(std::move(title));
        v->addSubview(std::move(bar));
        auto label = std::make_unique<Label>(QRectF(15, 76, 290, 24));
        label->setText(QStringLiteral("账户余额：人民币 1,234.56 元"));
        v->addSubview(std::move(label));
        auto field = std::make_unique<TextField>(QRectF(15, 104, 290, 30));
        field->setPlaceholder(QStringLiteral("请输入金额"));
        field->layer().setBorderWidth(1);
        field->layer().setBorderColor(QColor(200, 200, 200));
        // The view tree owns the field from here on; field_ is a plain pointer into it, as button_
        // is below.
        field_ = v->add(std::move(field));
        auto button = std::make_unique<Button>(QRectF(20, 140, 280, 44));
        button->setBackgroundColor(kButton);
        button->layer().setCornerRadius(5);
        button->setTitle(QStringLiteral("转账"));
        tapTarget_ = button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++taps_; });
        button_ = v->add(std::move(button));
        auto image = std::make_unique<ImageView>(QRectF(20, 200, 40, 40));
        image->setImage(Image::filled(QSizeF(40, 40), kImage, 2));
        v->addSubview(std::move(image));
        auto table = std::make_unique<TableView>(QRectF(0, 260, 320, 308));
        table->setDataSource(&rows_);
        v->addSubview(std::move(table));
        window_.setRootViewController(std::move(root));
        window_.makeKeyAndVisible();
        host_ = std::make_unique<kit::host::HostWindow>(window_);
    }
    ~HostTest() override
    {
        // The host refers to window_ and goes first, before the shared text metrics and
        // application state are reset.
        host_.reset();
        TextMetrics::setShared(nullptr);
        Application::shared().resetForTesting();
    }
    void mouse(QEvent::Type type, QPointF p)
    {
        // Follows Qt's convention: a move names no button but reports the left one as held, and a
        // release names the left one but reports none held.
        QMouseEvent e(type, p, host_->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(host_.get(), &e);
    }

    kit::test::ManualClockScope clock_;
    kit::test::DeviceProfileScope profile_;
    // Declared before window_, so it is destroyed after the table that points to it.
    Rows rows_;
    Window window_;
    TextField* field_ = nullptr;
    Button* button_ = nullptr;
    int taps_ = 0;
    kit::core::Subscription tapTarget_;
    std::unique_ptr<kit::host::HostWindow> host_;
};

TEST_F(HostTest, RendersTheScreenToAPngWithTheExpectedPixels)
{
    const QString path = QStringLiteral(KIT_HOST_TEST_OUT "/host-screen.png");
    // At scale 2 the 320 by 568 point screen becomes 640 by 1136 pixels.
    ASSERT_TRUE(kit::host::Snapshot::writePng(window_, path, 2));
    const QImage img(path);
    ASSERT_EQ(img.size(), QSize(640, 1136));
    // Takes points and doubles them, so (20.2, 140.2) reads pixel (40, 280).
    auto at = [&](double x, double y) { return img.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
    EXPECT_EQ(at(5, 5), kBar);
    EXPECT_EQ(at(25, 150), kButton);
    EXPECT_EQ(at(40, 220), kImage);
    // Lies below the image, which ends at 240, and above the table, which starts at 260, so the
    // bare background shows.
    EXPECT_EQ(at(160, 250), QColor(Qt::white));
    EXPECT_EQ(at(300, 300), QColor(Qt::white));  // a row
    // The title's glyphs put light pixels into the bar's middle.
    int light = 0;
    // Takes 80 by 25 samples. The bar's own lightness is about 123, so only glyph pixels pass 200;
    // the low threshold leaves room for different fonts.
    for (int x = 120; x < 200; ++x)
        for (int y = 30; y < 55; ++y)
            light += at(x, y).lightness() > 200;
    EXPECT_GT(light, 20);
    // The rounded corner of the button lets the background through.
    EXPECT_EQ(at(20.2, 140.2), QColor(Qt::white));
}

TEST_F(HostTest, AViewRendersAloneInItsOwnCoordinates)
{
    const QImage img = kit::host::Snapshot::render(*button_);
    ASSERT_EQ(img.size(), QSize(280, 44));
    // Counted from the button's own corner, not from its place at (20, 140) on the screen.
    EXPECT_EQ(img.pixelColor(10, 10), kButton);
}

TEST_F(HostTest, MouseClicksArriveAsTouches)
{
    mouse(QEvent::MouseButtonPress, QPointF(40, 160));
    // The highlight must show while the button is held, before the release counts as a tap.
    EXPECT_TRUE(button_->isHighlighted());
    mouse(QEvent::MouseButtonRelease, QPointF(40, 160));
    EXPECT_EQ(taps_, 1);
    mouse(QEvent::MouseButtonPress, QPointF(40, 160));
    // The button ends at y = 184, so this drag leaves it by far and the release must not count.
    mouse(QEvent::MouseMove, QPointF(300, 500));
    mouse(QEvent::MouseButtonRelease, QPointF(300, 500));
    EXPECT_EQ(taps_, 1);  // released far outside
}

TEST_F(HostTest, FocusedFieldGetsANativeLineEditWhoseEditsPassTheFilter)
{
    struct RefuseX : TextFieldDelegate {
        bool textFieldShouldChangeCharacters(TextField&, TextRange, const QString& s) override
        {
            return s != QStringLiteral("x");
        }
    } filter;
    field_->setDelegate(&filter);
    // A click inside the field gives it focus, and that brings up the native line edit.
    mouse(QEvent::MouseButtonPress, QPointF(100, 118));
    mouse(QEvent::MouseButtonRelease, QPointF(100, 118));
    ASSERT_TRUE(field_->isEditing());
    QLineEdit* edit = host_->textInput()->lineEdit();
    ASSERT_TRUE(edit->isVisibleTo(host_.get()));
    EXPECT_EQ(edit->geometry(), QRect(15, 104, 290, 30));
    for (const char* key : {"1", "x", "2"}) {
        // The key code is 0 because the line edit takes typed characters from the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(field_->text(), QStringLiteral("12"));
    // Both sides are checked: the refused "x" must stay out of the field and must not linger in
    // the native widget.
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    field_->resignFirstResponder();
    // Losing focus changes the field, but the native widget follows on the next tick, which is run
    // by hand here.
    host_->tick();
    EXPECT_FALSE(edit->isVisibleTo(host_.get()));
}

TEST_F(HostTest, TheNativeLineEditForgetsASecretWhenTheFieldLosesFocus)
{
    field_->setSecureTextEntry(true);
    mouse(QEvent::MouseButtonPress, QPointF(100, 118));
    mouse(QEvent::MouseButtonRelease, QPointF(100, 118));
    ASSERT_TRUE(field_->isEditing());
    QLineEdit* edit = host_->textInput()->lineEdit();
    for (const char* key : {"4", "2"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(field_->text(), QStringLiteral("42"));
    field_->resignFirstResponder();
    host_->tick();
    EXPECT_EQ(edit->text(), QString());  // the hidden widget holds no copy
    // Clearing the text is not enough, since undo could bring it back.
    EXPECT_FALSE(edit->isUndoAvailable());
    // The field keeps its value; only the native copy is emptied.
    EXPECT_EQ(field_->text(), QStringLiteral("42"));
}

TEST_F(HostTest, ViewsAboveTheNativeFieldArePaintedOverIt)
{
    auto badge = std::make_unique<View>(QRectF(250, 104, 40, 30));
    badge->setBackgroundColor(kButton);
    window_.rootViewController()->view()->addSubview(std::move(badge));
    // The text is long enough to run under the badge, which starts at x = 250, so wrong stacking
    // would show.
    field_->setText(QStringLiteral("12345678901234567890123456789012345678901234567890"));
    ASSERT_TRUE(field_->becomeFirstResponder());
    // isVisible below needs a shown parent, unlike isVisibleTo in the tests above.
    host_->show();
    const QImage shot = host_->grabWindow();
    ASSERT_TRUE(host_->textInput()->lineEdit()->isVisible());
    // The grab may have more pixels than points, so it is scaled to let the checks use screen
    // coordinates.
    const QImage scaled = shot.scaled(320, 568);
    EXPECT_EQ(scaled.pixelColor(270, 118), kButton);  // the badge covers the line edit
    EXPECT_EQ(scaled.pixelColor(5, 5), kBar);
    shot.save(QStringLiteral(KIT_HOST_TEST_OUT "/host-native-field.png"));
}

TEST_F(HostTest, ChangesInOneTurnOfTheLoopShareOnePaintOfTheirArea)
{
    host_->show();
    drain();
    // Installed after the first drain, so the paints caused by showing the window are not counted.
    PaintCounter paints(host_.get());
    button_->setBackgroundColor(Qt::blue);
    button_->layer().setCornerRadius(8);
    button_->layer().setBorderWidth(2);
    // The three changes above happen without the loop running between them, so they must be merged
    // into one paint.
    drain();
    EXPECT_EQ(paints.count, 1);
    // The button's place (20, 140, 280, 44), the shadow's and a pixel around.
    EXPECT_TRUE(QRect(18, 136, 284, 50).contains(paints.area)) << paints.area.x() << " " << paints.area.y() << " "
                                                                << paints.area.width() << " " << paints.area.height();
    drain();
    EXPECT_EQ(paints.count, 1);  // painted: nothing more until something changes
}

TEST_F(HostTest, AChangeInAnotherWindowNeverRepaintsThisOne)
{
    Window other(QRectF(0, 0, 320, 568));
    View* spot = other.add(std::make_unique<View>(QRectF(0, 0, 10, 10)));
    // Declared after the window it shows, so it is destroyed first.
    kit::host::HostWindow otherHost(other);
    host_->show();
    otherHost.show();
    drain();
    PaintCounter here(host_.get());
    PaintCounter there(&otherHost);
    spot->setBackgroundColor(Qt::red);
    drain();
    // Both hosts are visible, so a repaint request sent to every window would show up here.
    EXPECT_EQ(here.count, 0);
    EXPECT_EQ(there.count, 1);
}

TEST_F(HostTest, AnAnimationPaintsAFrameEachTickUntilItEnds)
{
    host_->show();
    drain();
    PaintCounter paints(host_.get());
    View::animate(0.1, [this] { button_->setAlpha(0.5); });
    for (int i = 1; i <= 6; ++i) {
        // Moves time on by one frame; the drain that follows delivers its paint, so the count
        // rises by exactly one per step.
        clock_.advance(Window::kFrameInterval);
        drain();
        EXPECT_EQ(paints.count, i);
    }
    // Jumps far past the 0.1 second duration to finish the animation. The count is read afterwards
    // because the number of closing paints is not fixed here.
    clock_.advance(1);
    drain();
    const int atEnd = paints.count;
    EXPECT_FALSE(window_.isRunningFrames());
    // With no frames running, more time must not bring another paint.
    clock_.advance(1);
    drain();
    EXPECT_EQ(paints.count, atEnd);
}

}  // namespace
