/*
 * Puts controls into a window and drives them with simulated touches, direct calls and the
 * fixture's clock, then checks their state and what they report. Sizes can be written as exact
 * numbers because text is measured with fixed metrics. Much of it is about lifetime: a target or
 * delegate may vanish, or destroy the control that is calling it, in the middle of an event.
 * Tables and pickers take their content from small data sources below, which the tests change
 * before telling the control about it. The window owns the views added to it, and the tests keep
 * plain pointers to them.
 */
#include "UiFixture.h"

#include "kit/core/Paths.h"
#include "kit/test/FakeWebEngine.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/FixedTextMetrics.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "kit/test/DeviceProfileScope.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

using namespace kit::ui;
using kit::test::FakeWebEngine;
using kit::test::TouchDriver;

namespace {

// Gives each test a window and a touch driver bound to it. The window must stay declared first,
// since the driver is constructed from it.
class ControlsTest : public UiTest {
protected:
    ControlsTest() : window_(QRectF(0, 0, 320, 568)), touch_(window_) {}
    Window window_;
    TouchDriver touch_;
};

// --- label (fixed metrics: Latin-1 half the point size, CJK a full one) ---

TEST_F(ControlsTest, LabelMeasuresWrapsAndTruncates)
{
    Label l(QRectF(0, 0, 50, 20));
    l.setFont(systemFont(10));
    l.setText(QStringLiteral("abcdefghijklmnop"));  // 80 points on one line
    // 16 letters of 5 points make 80; one line at size 10 is 12 high.
    EXPECT_EQ(l.sizeThatFits(QSizeF()), QSizeF(80, 12));
    // Eight letters of 5 and the ellipsis of 10 fill the width of 50 exactly.
    EXPECT_EQ(l.displayedText(), QStringLiteral("abcdefgh…"));  // the ellipsis is 10 wide
    l.setLineBreakMode(LineBreakMode::TruncateHead);
    EXPECT_EQ(l.displayedText(), QStringLiteral("…ijklmnop"));
    l.setLineBreakMode(LineBreakMode::Clip);
    EXPECT_EQ(l.displayedText(), l.text());
    // Zero means as many lines as needed: 80 points of text in a width of 50 take two lines, 24
    // high.
    l.setNumberOfLines(0);
    EXPECT_EQ(l.sizeThatFits(QSizeF(50, 0)), QSizeF(50, 24));
    l.setText(QStringLiteral("中文标签"));  // 40 points
    // The width returned is what the text needs, 40, not the 50 offered.
    EXPECT_EQ(l.sizeThatFits(QSizeF(50, 0)).width(), 40);
}

TEST_F(ControlsTest, LabelShrinksToFitButNotBelowTheMinimumScale)
{
    Label l(QRectF(0, 0, 40, 20));
    l.setFont(systemFont(10));
    l.setText(QStringLiteral("abcdefghijklmnop"));
    l.setAdjustsFontSizeToFitWidth(true);
    // The text is 80 wide at size 10 and has 40, so it needs half the size.
    EXPECT_EQ(l.effectiveFont().pixelSize(), 5);
    l.setMinimumScaleFactor(0.8);
    // The minimum scale stops the shrinking at 8, where the text is still 64 wide, so truncation
    // has to do the rest.
    EXPECT_EQ(l.effectiveFont().pixelSize(), 8);
    EXPECT_EQ(l.displayedText().right(1), QStringLiteral("…"));  // still too long: truncated
}

// Fixed metrics that count how often they are asked.
class CountingMetrics : public TextMetrics {
public:
    // Keeps a reference to the caller's counter, so the counter must live as long as these metrics
    // are installed.
    explicit CountingMetrics(int& calls) : calls_(calls) {}
    QSizeF measure(const QString& text, const QFont& font, double maxWidth, int lines) const override
    {
        // Counting measure() alone is enough, as that is where the cost grows with the length of
        // the text.
        ++calls_;
        return fixed_.measure(text, font, maxWidth, lines);
    }
    double lineHeight(const QFont& font) const override { return fixed_.lineHeight(font); }

private:
    FixedTextMetrics fixed_;
    int& calls_;
};

TEST_F(ControlsTest, TruncatingALongTextMeasuresAFewCandidatesNotEveryLength)
{
    // A server may send a very long text into a one-line label.
    int calls = 0;
    TextMetrics::setShared(std::make_unique<CountingMetrics>(calls));
    const QString longText(20000, QLatin1Char('a'));
    for (auto mode : {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
        // Starts the count again for each mode, so the limit applies to a single truncation.
        calls = 0;
        const QString shown = Label::truncated(longText, systemFont(10), 50, mode);
        EXPECT_EQ(shown.size(), 9) << int(mode);  // eight letters of 5 and the ellipsis of 10
        // Halving 20000 lengths takes about 15 steps, while trying one length after another would
        // take thousands; 100 leaves room for either end or the middle.
        EXPECT_LT(calls, 100) << int(mode);
    }
    // The shared metrics refer to the local counter, so they have to be replaced before it goes
    // out of scope.
    TextMetrics::setShared(nullptr);
}

// --- text field ---

// A field's delegate that answers through the test's filter and flags.
class FieldHooks : public TextFieldDelegate {
public:
    // May stay empty, which allows every change.
    std::function<bool(TextField&, TextRange, const QString&)> shouldChange;
    bool allowBegin = true;
    bool allowReturn = true;
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(TextField&) override { return allowBegin; }
    bool textFieldShouldChangeCharacters(TextField& f, TextRange r, const QString& s) override
    {
        // An empty std::function throws when called, so it is tested first.
        return !shouldChange || shouldChange(f, r, s);
    }
    bool textFieldShouldReturn(TextField&) override { return allowReturn; }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
};

TEST_F(ControlsTest, TextFieldEditsPassThroughTheFilter)
{
    // addSubview takes ownership and returns a plain View pointer; the cast is valid because the
    // type was created on this very line.
    auto* f = static_cast<TextField*>(window_.addSubview(std::make_unique<TextField>(QRectF(0, 0, 200, 30))));
    std::vector<std::pair<int, int>> ranges;
    FieldHooks hooks;
    f->setDelegate(&hooks);
    // Stands for three kinds of filter: one that refuses the change, one that writes its own text
    // and then refuses, and one that accepts. It notes the range first, so refused changes are
    // recorded too.
    hooks.shouldChange = [&](TextField& tf, TextRange r, const QString& s) {
        ranges.push_back({r.location, r.length});
        if (s == QStringLiteral("x"))
            return false;
        if (s == QStringLiteral("!")) {
            tf.setText(QStringLiteral("rewritten"));
            return false;
        }
        return true;
    };
    int changes = 0;
    // The handle has to be kept: the target is removed when it ends.
    auto target = f->addTarget(ControlEvent::EditingChanged, [&](Control&) { ++changes; });
    EXPECT_TRUE(f->insertText(QStringLiteral("a")));
    EXPECT_TRUE(f->insertText(QStringLiteral("b")));
    EXPECT_FALSE(f->insertText(QStringLiteral("x")));
    EXPECT_EQ(f->text(), QStringLiteral("ab"));
    EXPECT_TRUE(f->deleteBackward());
    EXPECT_EQ(f->text(), QStringLiteral("a"));
    EXPECT_FALSE(f->insertText(QStringLiteral("!")));
    EXPECT_EQ(f->text(), QStringLiteral("rewritten"));
    // The text has 9 characters, so position 50 is out of range. The edit fails before the filter
    // is asked, which is why the ranges below hold no entry for it.
    EXPECT_FALSE(f->edit(TextRange{50, 1}, QStringLiteral("z")));  // outside the text
    // "a", "b" and the deletion count. The refused edits do not, nor does the setText made inside
    // the filter.
    EXPECT_EQ(changes, 3);
    // An insertion is a range of length 0 at the end of the text, and deleting backward from "ab"
    // is the range {1, 1}.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 0}}));
}

TEST_F(ControlsTest, TextFieldWhoseDelegateDiedAllowsEverything)
{
    auto* f = static_cast<TextField*>(window_.addSubview(std::make_unique<TextField>(QRectF(0, 0, 200, 30))));
    auto hooks = std::make_unique<FieldHooks>();
    // The delegate refuses while it lives, so the change of answer after its death can only come
    // from its absence.
    hooks->allowBegin = false;
    f->setDelegate(hooks.get());
    EXPECT_FALSE(f->becomeFirstResponder());
    hooks.reset();
    // The field notices the death of its delegate by itself; nobody calls setDelegate(nullptr).
    EXPECT_EQ(f->delegate(), nullptr);
    EXPECT_TRUE(f->becomeFirstResponder());
}

TEST_F(ControlsTest, TextFieldWhoseTapTargetRemovesItIsSafe)
{
    auto* f = static_cast<TextField*>(window_.addSubview(std::make_unique<TextField>(QRectF(0, 0, 200, 30))));
    int taps = 0;
    auto target = f->addTarget(ControlEvent::TouchUpInside, [&taps](Control& c) {
        ++taps;
        // The owning pointer that removeFromSuperview returns is dropped here, which destroys the
        // field at once.
        c.removeFromSuperview();  // the field dies inside its own touch
    });
    touch_.tap(QPointF(50, 15));
    EXPECT_EQ(taps, 1);
    // From here on f points to a destroyed field, so the checks go through the window.
    EXPECT_EQ(window_.subviewCount(), 0u);
    // A tap would normally focus the field; one that died during the tap must not be left as first
    // responder.
    EXPECT_EQ(window_.firstResponder(), nullptr);
}

TEST_F(ControlsTest, TextFieldWhoseEditingTargetRemovesItIsSafe)
{
    for (ControlEvent event : {ControlEvent::EditingDidBegin, ControlEvent::EditingDidEnd}) {
        auto* f = static_cast<TextField*>(window_.addSubview(std::make_unique<TextField>(QRectF(0, 0, 200, 30))));
        // In the first pass the field is destroyed inside becomeFirstResponder, in the second
        // inside resignFirstResponder. Both calls still have to return true.
        auto target = f->addTarget(event, [](Control& c) { c.removeFromSuperview(); });
        EXPECT_TRUE(f->becomeFirstResponder());
        // f may be used again only in this pass; in the other one it no longer exists.
        if (event == ControlEvent::EditingDidEnd) {
            EXPECT_TRUE(f->resignFirstResponder());
        }
        EXPECT_EQ(window_.subviewCount(), 0u) << unsigned(event);
        EXPECT_EQ(window_.firstResponder(), nullptr) << unsigned(event);
    }
}

TEST_F(ControlsTest, TextFieldFocusSecureTextAndReturn)
{
    auto* a = static_cast<TextField*>(window_.addSubview(std::make_unique<TextField>(QRectF(0, 0, 200, 30))));
    auto* b = static_cast<TextField*>(window_.addSubview(std::make_unique<TextField>(QRectF(0, 50, 200, 30))));
    b->setSecureTextEntry(true);
    b->setText(QStringLiteral("1234"));
    // The display shows one bullet for each of the four characters.
    EXPECT_EQ(b->displayText(), QStringLiteral("••••"));
    touch_.tap(QPointF(10, 10));
    EXPECT_TRUE(a->isEditing());
    EXPECT_EQ(window_.firstResponder(), a);
    // Focusing the second field makes the first one give up its focus, so a window has one first
    // responder.
    touch_.tap(QPointF(10, 60));
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(window_.firstResponder(), b);
    FieldHooks hooks;
    b->setDelegate(&hooks);
    hooks.allowReturn = false;
    // The return value is the delegate's answer.
    EXPECT_FALSE(b->pressReturn());
    hooks.allowBegin = false;
    // The field is still focused, so it has to resign before the refusal to begin can be tried.
    b->resignFirstResponder();
    EXPECT_FALSE(b->becomeFirstResponder());
    // A focused field that leaves the window gives up focus.
    a->becomeFirstResponder();
    // Holding the returned pointer keeps the field alive; without it the next line would read a
    // destroyed object.
    auto gone = a->removeFromSuperview();
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(window_.firstResponder(), nullptr);
}

TEST_F(ControlsTest, EndEditingResignsTheFocusedFieldBelow)
{
    View* form = window_.addSubview(std::make_unique<View>(QRectF(0, 0, 320, 200)));
    auto* f = static_cast<TextField*>(form->addSubview(std::make_unique<TextField>(QRectF(0, 0, 200, 30))));
    View* other = window_.addSubview(std::make_unique<View>(QRectF(0, 300, 320, 200)));
    ASSERT_TRUE(f->becomeFirstResponder());
    // Having nothing to end counts as success, so the result is true although the field elsewhere
    // keeps its focus.
    EXPECT_TRUE(other->endEditing(false));  // not below it: nothing happens
    EXPECT_TRUE(f->isEditing());
    FieldHooks hooks;
    hooks.allowEnd = false;
    f->setDelegate(&hooks);
    // Without force the delegate's refusal wins, and the result says that a field is still being
    // edited.
    EXPECT_FALSE(form->endEditing(false));
    EXPECT_TRUE(f->isEditing());
    // Force overrides the same delegate.
    EXPECT_TRUE(form->endEditing(true));
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(window_.firstResponder(), nullptr);
}

TEST_F(ControlsTest, ForcedEndEditingClearsAFocusedViewThatRefuses)
{
    // Here the view itself refuses, not a delegate, so force cannot work by calling
    // resignFirstResponder alone.
    class Stubborn : public View {
    public:
        bool resignFirstResponder() override { return false; }
    };
    View* v = window_.addSubview(std::make_unique<Stubborn>());
    window_.setFirstResponder(v);
    EXPECT_FALSE(window_.endEditing(false));
    EXPECT_EQ(window_.firstResponder(), v);
    // The window drops its first responder whatever the view answers.
    EXPECT_TRUE(window_.endEditing(true));
    EXPECT_EQ(window_.firstResponder(), nullptr);
}

// --- button ---

TEST_F(ControlsTest, ButtonStatesFallBackToNormal)
{
    Button b(QRectF(0, 0, 100, 40));
    b.setTitle(QStringLiteral("确定"));
    b.setTitleColor(Qt::red, ControlState::Highlighted);
    // No title was set for the highlighted state, so the normal one is used.
    EXPECT_EQ(b.titleForState(ControlState::Highlighted), QStringLiteral("确定"));
    EXPECT_EQ(b.titleColorForState(ControlState::Highlighted), QColor(Qt::red));
    // No colour was set for the selected state or for the normal one, so this is the default,
    // white.
    EXPECT_EQ(b.titleColorForState(ControlState::Selected), QColor(Qt::white));
    b.setHighlighted(true);
    // Changing the state updates the label at once, with no layout needed in between.
    EXPECT_EQ(b.titleLabel()->textColor(), QColor(Qt::red));
    b.setHighlighted(false);
    EXPECT_EQ(b.titleLabel()->textColor(), QColor(Qt::white));
    const Image red = Image::filled(QSizeF(10, 10), Qt::red);
    b.setImage(red, ControlState::Selected);
    // The fallback goes towards the normal state only: an image set for the selected state does
    // not show in the normal one.
    EXPECT_TRUE(b.currentImage().isNull());
    b.setSelected(true);
    EXPECT_FALSE(b.currentImage().isNull());
}

TEST_F(ControlsTest, ButtonCentresImageAndTitleAndAppliesInsets)
{
    Button b(QRectF(0, 0, 100, 40));
    b.titleLabel()->setFont(systemFont(10));
    b.setTitle(QStringLiteral("abcd"));  // 20 x 12
    b.setImage(Image::filled(QSizeF(20, 20), Qt::blue));
    b.layoutIfNeeded();
    // Image and title are centred as one block of 20 + 20 = 40, which starts at (100 - 40) / 2 =
    // 30. Each is centred vertically by its own height: (40 - 20) / 2 = 10 and (40 - 12) / 2 = 14.
    EXPECT_EQ(b.imageView()->frame(), QRectF(30, 10, 20, 20));
    EXPECT_EQ(b.titleLabel()->frame(), QRectF(50, 14, 20, 12));
    // Insets move a part by half the difference of left and right. The title moves by (14 + 16) /
    // 2 = 15, from 50 to 65, and the image by (-4 - 4) / 2 = -4, from 30 to 26.
    b.setTitleEdgeInsets(EdgeInsets{0, 14, 0, -16});
    b.setImageEdgeInsets(EdgeInsets{0, -4, 0, 4});
    b.layoutIfNeeded();
    EXPECT_EQ(b.titleLabel()->frame(), QRectF(65, 14, 20, 12));
    EXPECT_EQ(b.imageView()->frame(), QRectF(26, 10, 20, 20));
}

// A title with no image has the whole content width, and no more: one too
// long for it ends in "…" inside the content, as a button title does.
TEST_F(ControlsTest, ATitleTooLongForItsButtonIsTruncatedInsideTheContent)
{
    Button b(QRectF(0, 0, 100, 40));
    b.titleLabel()->setFont(systemFont(10));
    b.setContentEdgeInsets(EdgeInsets{5, 5, 5, 5});
    b.setTitle(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));  // 130 wide
    b.layoutIfNeeded();
    // The insets leave 100 - 10 = 90 points, and the title of 130 gets just that.
    EXPECT_EQ(b.titleLabel()->frame(), QRectF(5, 14, 90, 12));
    EXPECT_EQ(b.titleLabel()->displayedText(), QStringLiteral("abcdefghijklmnop…"));  // 80 and the ellipsis of 10
    b.setTitle(QStringLiteral("abcd"));
    b.layoutIfNeeded();
    // A title that fits keeps its own width of 20 and is centred in the content: 5 + (90 - 20) / 2
    // = 40.
    EXPECT_EQ(b.titleLabel()->frame(), QRectF(40, 14, 20, 12));
    // The fitting size is the title, 20 by 12, plus 5 on each side.
    EXPECT_EQ(b.sizeThatFits(QSizeF()), QSizeF(30, 22));
    b.setTitle(QString());
    // Without a title only the insets remain.
    EXPECT_EQ(b.sizeThatFits(QSizeF()), QSizeF(10, 10));
}

TEST_F(ControlsTest, ControlTargetsMayRemoveThemselvesWhileBeingCalled)
{
    Control c;
    int a = 0, b = 0;
    // Declared ahead of addTarget so that the callback can capture the handle that it ends.
    kit::core::Subscription first;
    first = c.addTarget(ControlEvent::ValueChanged, [&](Control&) {
        ++a;
        // Ends the subscription whose callback is running at this moment. The control must neither
        // break off the round nor skip the second target.
        first.reset();
    });
    // One target can listen to several events joined in a mask, and it is counted under each of
    // them.
    auto second = c.addTarget(ControlEvent::ValueChanged | ControlEvent::TouchDown, [&](Control&) { ++b; });
    c.sendActionsForControlEvents(ControlEvent::ValueChanged);
    c.sendActionsForControlEvents(ControlEvent::ValueChanged);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c.targetCount(ControlEvent::TouchDown), 1u);
}

TEST_F(ControlsTest, ControlTargetRemovedByAnEarlierOneIsNotCalled)
{
    // Each row is a way for the first target to remove the one after it while an event is being
    // sent.
    struct Row {
        const char* how;
        std::function<void(Control&, kit::core::Subscription&)> remove;
    };
    const Row rows[] = {
        {"its handle ends", [](Control&, kit::core::Subscription& later) { later.reset(); }},
        {"all targets go", [](Control& c, kit::core::Subscription&) { c.removeAllTargets(); }},
    };
    for (const Row& row : rows) {
        Control c;
        int laterCalls = 0;
        // Declared before the first target, whose callback refers to it, and filled in only after
        // that target was added. The order of adding is what makes the first target run first.
        kit::core::Subscription later;
        auto first = c.addTarget(ControlEvent::ValueChanged, [&](Control& self) { row.remove(self, later); });
        later = c.addTarget(ControlEvent::ValueChanged, [&](Control&) { ++laterCalls; });
        c.sendActionsForControlEvents(ControlEvent::ValueChanged);
        EXPECT_EQ(laterCalls, 0) << row.how;
        // Sent again to show that the removal lasts beyond the round in which it happened.
        c.sendActionsForControlEvents(ControlEvent::ValueChanged);
        EXPECT_EQ(laterCalls, 0) << row.how;
    }
}

TEST_F(ControlsTest, ControlThatDiesInATargetCallsNoFurtherTarget)
{
    auto c = std::make_unique<Control>();
    int laterCalls = 0;
    // Destroys the control while its sendActionsForControlEvents is still running. The loop in
    // there must notice this before it goes on to the next target.
    auto first = c->addTarget(ControlEvent::TouchDown, [&](Control&) { c.reset(); });
    auto later = c->addTarget(ControlEvent::TouchDown, [&](Control&) { ++laterCalls; });
    c->sendActionsForControlEvents(ControlEvent::TouchDown);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(laterCalls, 0);
    later.reset();  // outliving the control is harmless
}

TEST_F(ControlsTest, SwitchSegmentsAndPagesReactToTaps)
{
    // The switch gets a size of zero here, and a tap on it still has to work.
    auto* sw = static_cast<Switch*>(window_.addSubview(std::make_unique<Switch>(QRectF(10, 10, 0, 0))));
    auto* seg = static_cast<SegmentedControl*>(window_.addSubview(
        std::make_unique<SegmentedControl>(QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")},
                                           QRectF(10, 100, 300, 30))));
    auto* pages = static_cast<PageControl*>(window_.addSubview(std::make_unique<PageControl>(QRectF(0, 200, 320, 20))));
    pages->setNumberOfPages(3);
    int changes = 0;
    // Keeps the handles alive for the whole test; dropping them would remove the targets.
    std::vector<kit::core::Subscription> targets;
    for (Control* c : std::vector<Control*>{sw, seg, pages})
        targets.push_back(c->addTarget(ControlEvent::ValueChanged, [&](Control&) { ++changes; }));
    touch_.tap(*sw);
    EXPECT_TRUE(sw->isOn());
    // The segments begin with none selected, which is -1.
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
    // The three segments are 100 wide each and start at x = 10, so 260 lies in the third, index 2.
    touch_.tap(QPointF(260, 115));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    touch_.tap(QPointF(260, 115));  // same segment: no change
    // A tap on the right side moves on by one page: 0 to 1, then 1 to 2, and the third tap has
    // nowhere to go.
    touch_.tap(QPointF(300, 210));
    touch_.tap(QPointF(300, 210));
    touch_.tap(QPointF(300, 210));  // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    // One change from the switch, one from the segments and two from the pages; taps that change
    // nothing send no event.
    EXPECT_EQ(changes, 4);
    // An index out of range clears the selection instead of being clamped to the last segment.
    seg->setSelectedSegmentIndex(7);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
}

// --- images ---

TEST_F(ControlsTest, NamedImagesPreferTheDoubleVariantOnAScaleTwoScreen)
{
    QTemporaryDir dir;
    // The variants differ in size and colour, so the checks can tell which file was loaded.
    QImage small(10, 10, QImage::Format_ARGB32);
    small.fill(Qt::red);
    QImage big(20, 20, QImage::Format_ARGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(small.save(dir.filePath(QStringLiteral("icon.png"))));
    ASSERT_TRUE(big.save(dir.filePath(QStringLiteral("icon@2x.png"))));
    ASSERT_TRUE(small.save(dir.filePath(QStringLiteral("plain.png"))));
    // The resource directory is shared by the whole process, so the old one is kept and put back
    // at the end.
    const QString old = kit::core::Paths::resources();
    kit::core::Paths::setResources(dir.path());
    const Image hi = Image::named(QStringLiteral("icon.png"));
    EXPECT_DOUBLE_EQ(hi.scale(), 2);
    // 20 pixels at scale 2 are 10 points, so both variants take the same room in a layout.
    EXPECT_EQ(hi.size(), QSizeF(10, 10));
    EXPECT_EQ(hi.pixels().pixelColor(0, 0), QColor(Qt::blue));
    // The name has no extension and still finds plain.png. There is no double variant, so the
    // scale stays 1.
    EXPECT_DOUBLE_EQ(Image::named(QStringLiteral("plain")).scale(), 1);
    EXPECT_TRUE(Image::named(QStringLiteral("missing.png")).isNull());
    kit::core::DeviceProfile one;
    // On a screen of scale 1 the plain file is chosen although the double one exists.
    one.scale = 1;
    kit::core::Device::setProfile(one);
    EXPECT_DOUBLE_EQ(Image::named(QStringLiteral("icon.png")).scale(), 1);
    kit::core::Paths::setResources(old);
}

TEST_F(ControlsTest, ImageViewStepsThroughFramesOnTheClock)
{
    ImageView v(QRectF(0, 0, 10, 10));
    std::vector<Image> frames{Image::filled(QSizeF(1, 1), Qt::red), Image::filled(QSizeF(1, 1), Qt::green),
                              Image::filled(QSizeF(1, 1), Qt::blue)};
    v.setAnimationImages(frames);
    // The duration is for one pass through all three frames, so each is shown for 0.1 seconds.
    v.setAnimationDuration(0.3);
    v.setAnimationRepeatCount(1);
    v.startAnimating();
    EXPECT_EQ(v.displayedImage(), frames[0]);
    advance(0.1);
    EXPECT_EQ(v.displayedImage(), frames[1]);
    advance(0.1);
    EXPECT_EQ(v.displayedImage(), frames[2]);
    advance(0.1);
    // One repeat means one pass: at 0.3 seconds the animation stops by itself.
    EXPECT_FALSE(v.isAnimating());
}

// --- table view ---

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Rows per section. Tests change this first and then call the table, which asks for the counts
    // again.
    std::vector<int> counts{30};
    // Counts the cells built from scratch, which shows whether reuse works.
    int made = 0;
    std::vector<IndexPath> selected;
    int numberOfSections(TableView&) override { return static_cast<int>(counts.size()); }
    int numberOfRows(TableView&, int s) override { return counts[static_cast<std::size_t>(s)]; }
    std::unique_ptr<TableViewCell> cellForRow(TableView& t, IndexPath ip) override
    {
        // Asks the pool first and builds a cell only when it has none. A reused cell still carries
        // its old text, so the text is set in both cases.
        auto c = t.dequeueReusableCell(QStringLiteral("row"));
        if (!c) {
            c = std::make_unique<TableViewCell>(QStringLiteral("row"));
            ++made;
        }
        c->textLabel()->setText(QStringLiteral("第%1行").arg(ip.row));
        return c;
    }
    // The first section has no header and the others have one of 30, so a table with one section
    // consists of rows alone.
    double heightForHeader(TableView&, int s) override { return s == 0 ? 0 : 30; }
    void didSelectRow(TableView&, IndexPath ip) override { selected.push_back(ip); }
};

class TableTest : public ControlsTest {
protected:
    // Lays the table out at once, so that cells exist before a test begins. At a row height of 44
    // the 440 points show exactly ten rows.
    TableTest()
    {
        table_ = static_cast<TableView*>(window_.addSubview(std::make_unique<TableView>(QRectF(0, 0, 320, 440))));
        table_->setDataSource(&rows_);
        table_->setTableDelegate(&rows_);
        table_->layoutIfNeeded();
    }
    // Destroyed before the window in the base class, so at the end of a test the table briefly
    // outlives its data source and delegate.
    Rows rows_;
    TableView* table_ = nullptr;
};

TEST_F(TableTest, OnlyVisibleRowsHaveCellsAndCellsAreReused)
{
    EXPECT_EQ(table_->contentSize(), QSizeF(320, 30 * 44));
    EXPECT_EQ(table_->visibleCells().size(), 10u);
    EXPECT_EQ(rows_.made, 10);
    // Scrolls by a full screen: rows 0 to 9 leave and 10 to 19 come into sight.
    table_->setContentOffset(QPointF(0, 44 * 10));
    table_->layoutIfNeeded();
    EXPECT_EQ(table_->visibleCells().size(), 10u);
    EXPECT_EQ(rows_.made, 10);  // the rows that left were reused
    ASSERT_NE(table_->cellForRow(IndexPath{0, 12}), nullptr);
    EXPECT_EQ(table_->cellForRow(IndexPath{0, 12})->textLabel()->text(), QStringLiteral("第12行"));
    // The row exists but is out of sight, and a row out of sight has no cell.
    EXPECT_EQ(table_->cellForRow(IndexPath{0, 0}), nullptr);
    // One point below the top edge of row 12.
    EXPECT_EQ(table_->indexPathForRowAtPoint(QPointF(5, 44 * 12 + 1)), (IndexPath{0, 12}));
}

TEST_F(TableTest, ATypedDequeueHandsOutOnlyCellsOfItsClass)
{
    // Shares the identifier "row" with the plain cells, so the identifier alone cannot tell the
    // two classes apart.
    class OtherCell : public TableViewCell {
    public:
        OtherCell() : TableViewCell(QStringLiteral("row")) {}
    };
    // No rows: every cell goes back to the pool.
    rows_.counts = {0};
    table_->reloadData();
    table_->layoutIfNeeded();
    ASSERT_GT(table_->reusePoolSize(), 0u);
    // The pool holds plain cells: none is an OtherCell, and the one looked at is dropped.
    const std::size_t pooled = table_->reusePoolSize();
    EXPECT_EQ(table_->dequeueReusableCellOf<OtherCell>(QStringLiteral("row")), nullptr);
    // The cell that was looked at had the wrong class and is not put back, so the pool is one
    // smaller.
    EXPECT_EQ(table_->reusePoolSize(), pooled - 1);
    auto plain = table_->dequeueReusableCellOf<TableViewCell>(QStringLiteral("row"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->reuseIdentifier(), QStringLiteral("row"));
    EXPECT_EQ(table_->dequeueReusableCellOf<TableViewCell>(QStringLiteral("none")), nullptr);
}

TEST_F(TableTest, SectionsWithHeadersStackInOrder)
{
    rows_.counts = {2, 3};
    table_->reloadData();
    // Two rows of 44 and the second section's header of 30 lie above it; the first section has no
    // header.
    EXPECT_EQ(table_->rectForRow(IndexPath{1, 0}), QRectF(0, 2 * 44 + 30, 320, 44));
    EXPECT_EQ(table_->rectForHeader(1), QRectF(0, 88, 320, 30));
    EXPECT_EQ(table_->contentSize().height(), 5 * 44 + 30);
    // A section that does not exist gives an empty rectangle, not an error.
    EXPECT_EQ(table_->rectForRow(IndexPath{2, 0}), QRectF());
}

TEST_F(TableTest, TapSelectsButADragDoesNot)
{
    // y is 98, inside row 2, which covers 88 to 132.
    touch_.tap(QPointF(100, 44 * 2 + 10));
    ASSERT_EQ(rows_.selected.size(), 1u);
    EXPECT_EQ(rows_.selected[0], (IndexPath{0, 2}));
    EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table_->cellForRow(IndexPath{0, 2})->isSelected());
    // A drag begins with a touch on a row too, but once it scrolls it must not select anything.
    touch_.drag(QPointF(100, 300), QPointF(100, 200));
    EXPECT_EQ(rows_.selected.size(), 1u);
}

TEST_F(TableTest, InsertAndDeleteCheckTheDataSourceAndMoveTheSelection)
{
    table_->selectRow(IndexPath{0, 5});
    // The data source changes first, because the table compares its new counts with the rows
    // announced.
    rows_.counts = {32};
    EXPECT_TRUE(table_->insertRows({IndexPath{0, 0}, IndexPath{0, 1}}));
    // Two rows were inserted above the selected one, so the selection follows its content from 5
    // to 7.
    EXPECT_EQ(table_->indexPathForSelectedRow(), (IndexPath{0, 7}));
    rows_.counts = {31};
    EXPECT_TRUE(table_->deleteRows({IndexPath{0, 7}}));
    // The selected row itself was deleted, so the selection goes with it and does not pass to a
    // neighbour.
    EXPECT_FALSE(table_->indexPathForSelectedRow().has_value());
    // 31 rows less one make 30, but the data source says 40.
    rows_.counts = {40};
    EXPECT_FALSE(table_->deleteRows({IndexPath{0, 0}}));  // counts disagree: reloaded instead
    EXPECT_EQ(table_->numberOfRows(0), 40);
}

TEST_F(TableTest, ADataSourceThatDiesLeavesAnEmptyTable)
{
    {
        Rows temp;
        table_->setDataSource(&temp);
        table_->layoutIfNeeded();
        EXPECT_EQ(table_->numberOfRows(0), 30);
    }
    // The data source is gone by now. The table has to treat that as having no sections, and drop
    // the cells it was showing.
    table_->reloadData();
    EXPECT_EQ(table_->numberOfSections(), 0);
    EXPECT_TRUE(table_->visibleCells().empty());
}

TEST_F(TableTest, SectionHeightsTakeEffectAtTheNextLayout)
{
    rows_.counts = {2, 3};
    // The delegate answers for header heights and would override the table's own values.
    table_->setTableDelegate(nullptr);  // the table's own section heights apply
    table_->layoutIfNeeded();
    table_->setSectionHeaderHeight(10);
    table_->setSectionFooterHeight(5);
    EXPECT_TRUE(table_->needsLayout());
    table_->layoutIfNeeded();
    // Above the second header lie the first header of 10, two rows of 44 and the first footer of
    // 5, 103 in all. Its first row follows 10 further down.
    EXPECT_EQ(table_->rectForHeader(1), QRectF(0, 10 + 2 * 44 + 5, 320, 10));
    EXPECT_EQ(table_->rectForRow(IndexPath{1, 0}), QRectF(0, 10 + 2 * 44 + 5 + 10, 320, 44));
    // Two sections of 10 + 5 and five rows of 44 make 250.
    EXPECT_EQ(table_->contentSize().height(), 2 * (10 + 5) + 5 * 44);
    table_->layoutIfNeeded();  // the new content size settles
    ASSERT_FALSE(table_->needsLayout());
    table_->setSectionHeaderHeight(10);  // the same again: nothing to lay out
    table_->setSectionFooterHeight(5);
    EXPECT_FALSE(table_->needsLayout());
}

// The colour of the line along a cell's bottom edge as the cell draws now
// ("": no line).
QString bottomLine(const TableViewCell& cell)
{
    QImage img(cell.bounds().size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before alpha can tell whether
    // something was drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    cell.draw(p, cell.bounds());
    // The painter has to finish before the image is read.
    p.end();
    // Looks at the two lowest pixel rows, the bottom one first, in a single column at x = 100.
    for (int y = img.height() - 1; y >= img.height() - 2; --y)
        if (img.pixelColor(100, y).alpha() > 0)
            return img.pixelColor(100, y).name();  // the colour without its coverage
    return QString();
}

TEST_F(TableTest, SeparatorChangesReachTheCellsInSight)
{
    // The same cell is used throughout: the changes must reach a cell already on screen, without a
    // reload.
    TableViewCell* cell = table_->cellForRow(IndexPath{0, 0});
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(bottomLine(*cell).isEmpty());
    table_->setSeparatorColor(Qt::red);
    EXPECT_EQ(bottomLine(*cell), QStringLiteral("#ff0000"));
    table_->setShowsSeparators(false);
    EXPECT_EQ(bottomLine(*cell), QString());
    table_->setShowsSeparators(true);
    // The colour set earlier survives hiding the separators and showing them again.
    EXPECT_EQ(bottomLine(*cell), QStringLiteral("#ff0000"));
}

// --- picker ---

class Wheels : public PickerViewDataSource {
public:
    // Pairs of row and component, in the order reported.
    std::vector<std::pair<int, int>> picked;
    int numberOfComponents(PickerView&) override { return 2; }
    // The wheels differ in length, so mixing up the components would show.
    int numberOfRows(PickerView&, int c) override { return c == 0 ? 10 : 3; }
    QString titleForRow(PickerView&, int r, int c) override { return QString::number(c * 100 + r); }
    void didSelectRow(PickerView&, int r, int c) override { picked.push_back({r, c}); }
};

TEST_F(ControlsTest, PickerWheelsSettleOnTheNearestRow)
{
    auto* p = static_cast<PickerView*>(window_.addSubview(std::make_unique<PickerView>(QRectF(0, 300, 320, 216))));
    Wheels w;
    p->setDataSource(&w);
    EXPECT_EQ(p->numberOfComponents(), 2);
    p->selectRow(99, 0);
    // Row 99 is clamped to the last of ten rows, 9.
    EXPECT_EQ(p->selectedRowInComponent(0), 9);
    p->selectRow(1, 0);
    // Drag the left wheel up by 2.4 rows.
    touch_.drag(QPointF(80, 420), QPointF(80, 420 - 2.4 * PickerView::kRowHeight), 0.2, 4);
    EXPECT_EQ(p->selectedRowInComponent(0), 3);
    EXPECT_DOUBLE_EQ(p->wheelOffset(0), 3 * PickerView::kRowHeight);
    // Tap one row below the band on the right wheel.
    touch_.tap(QPointF(240, 408 + PickerView::kRowHeight + 5));
    EXPECT_EQ(p->selectedRowInComponent(1), 1);
    // Just the two touches are reported; the selectRow calls above are not.
    EXPECT_EQ(w.picked, (std::vector<std::pair<int, int>>{{3, 0}, {1, 1}}));
}

// --- date picker (device time zone Asia/Shanghai, UTC+8) ---

class DatePickerTest : public ControlsTest {
protected:
    DatePickerTest()
    {
        picker_ = static_cast<DatePicker*>(window_.addSubview(std::make_unique<DatePicker>(QRectF(0, 300, 320, 216))));
        // Counts the changes reported. The member handle keeps the target in place for the whole
        // test.
        target_ = picker_->addTarget(ControlEvent::ValueChanged, [this](Control&) { ++changes_; });
    }
    // The dates in the tests are given in UTC, while the wheels show local time, 8 hours ahead.
    static QDateTime utc(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()); }
    // Taps `rows` rows below the selection band of a wheel.
    void tapBelow(int component, int rows)
    {
        const QRectF col = picker_->picker()->rectForComponent(component);
        // The picker starts at y = 300 and is 216 high, so 300 + 108 is the middle of the band.
        const double y = 300 + 108 + rows * picker_->picker()->rowHeight();
        touch_.tap(QPointF(col.center().x(), y));
        // Lets work queued by the tap run before the test reads the date.
        advance(0);
    }
    DatePicker* picker_ = nullptr;
    int changes_ = 0;
    kit::core::Subscription target_;
};

TEST_F(DatePickerTest, WheelsShowTheLocalDate)
{
    picker_->setDate(utc(2015, 1, 31, 16, 30));  // 2015-02-01 00:30 in Shanghai
    PickerView* p = picker_->picker();
    EXPECT_EQ(p->numberOfComponents(), 3);
    // The year wheel starts at 1900, so 2015 is row 115. Months and days count from row 0, so
    // February is row 1 and the 1st is row 0.
    EXPECT_EQ(p->selectedRowInComponent(0), 2015 - 1900);
    EXPECT_EQ(p->selectedRowInComponent(1), 1);
    EXPECT_EQ(p->selectedRowInComponent(2), 0);
    // The length of the day wheel follows the month shown: February 2015 has 28 days.
    EXPECT_EQ(p->numberOfRows(2), 28);
}

// The wheels' texts come from the device's locale, not from the picker.
TEST_F(ControlsTest, DatePickerWheelTextsFollowTheDeviceLocale)
{
    struct Row {
        const char* locale;
        QStringList titles;  // 2015, June, 7th
    };
    const Row rows[] = {
        {"zh_CN", {"2015年", "6月", "7日"}},
        {"ja_JP", {"2015年", "6月", "7日"}},
        {"en_US", {"2015", "6", "7"}},
    };
    for (const Row& row : rows) {
        kit::core::DeviceProfile profile;
        profile.locale = QString::fromLatin1(row.locale);
        // In place before the picker is created and destroyed after it, so the picker sees this
        // locale for its whole life.
        kit::test::DeviceProfileScope scope(profile);
        DatePicker picker;
        const PickerView* p = picker.picker();
        // Rows count from 0: row 5 of the months is June and row 6 of the days is the 7th.
        EXPECT_EQ((QStringList{p->titleForRow(2015 - 1900, 0), p->titleForRow(5, 1), p->titleForRow(6, 2)}), row.titles)
            << row.locale;
    }
}

TEST_F(DatePickerTest, TurningAWheelSetsTheDateKeepsTheTimeAndClampsTheDay)
{
    picker_->setDate(utc(2015, 1, 30, 16, 30));  // 2015-01-31 00:30 local
    tapBelow(1, 1);                              // January -> February
    // 31 January has no counterpart in February, so the day becomes 28. The local time of 00:30 is
    // kept, which in UTC is 16:30 on the 27th.
    EXPECT_EQ(picker_->date(), utc(2015, 2, 27, 16, 30));  // 28 February, 00:30 local
    // The turn and the clamped day count as one change, and the setDate call before them as none.
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(picker_->picker()->numberOfRows(2), 28);
}

TEST_F(DatePickerTest, StaysWithinItsLimits)
{
    picker_->setMinimumDate(utc(2015, 1, 1, 0, 0));
    picker_->setMaximumDate(utc(2015, 6, 30, 0, 0));
    picker_->setDate(utc(2014, 3, 1, 0, 0));
    // An earlier date set by code is moved up to the minimum.
    EXPECT_EQ(picker_->date(), utc(2015, 1, 1, 0, 0));
    // Both limits lie in 2015, so the year wheel has that year as its single row.
    EXPECT_EQ(picker_->picker()->numberOfRows(0), 1);
    picker_->setDate(utc(2015, 6, 1, 0, 0));
    tapBelow(1, 3);  // June -> September: too late
    // The result is the maximum itself, including its time, not the same day in the last month
    // allowed.
    EXPECT_EQ(picker_->date(), utc(2015, 6, 30, 0, 0));
}

TEST_F(DatePickerTest, TimeModeStepsMinutesByTheInterval)
{
    picker_->setMode(DatePicker::Mode::Time);
    picker_->setMinuteInterval(10);
    picker_->setMinuteInterval(7);  // not a divisor of 60: ignored
    // The refused value leaves the earlier interval of 10 in force.
    EXPECT_EQ(picker_->minuteInterval(), 10);
    picker_->setDate(utc(2015, 1, 1, 1, 34));  // 09:34 local
    PickerView* p = picker_->picker();
    // Steps of 10 give six rows, 0 to 50.
    EXPECT_EQ(p->numberOfRows(1), 6);
    EXPECT_EQ(p->selectedRowInComponent(0), 9);
    // 34 is not a step; the wheel shows row 3, which is 30.
    EXPECT_EQ(p->selectedRowInComponent(1), 3);
    tapBelow(1, 1);
    // Turning the wheel sets the minutes to the step chosen, 09:40 local; it does not add 10 to
    // the 34.
    EXPECT_EQ(picker_->date(), utc(2015, 1, 1, 1, 40));
}

// --- web view node ---

class RecordingWebDelegate : public WebViewDelegate {
public:
    QString error;
    std::vector<std::string> events;
    std::vector<WebViewNavigationType> types;
    bool webViewShouldStartLoad(WebView&, const QUrl& u, WebViewNavigationType type) override
    {
        // Notes the type before deciding, so refused loads are recorded as well.
        types.push_back(type);
        return u.host() != QStringLiteral("blocked.test");
    }
    void webViewDidFinishLoad(WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const QString& e) override { error = e; }
};

TEST_F(ControlsTest, WebViewForwardsToItsEngineAndFailsWithoutOne)
{
    // A view without an engine cannot load anything, and has to tell its delegate so instead of
    // staying silent.
    WebView bare;
    RecordingWebDelegate bareDelegate;
    bare.setDelegate(&bareDelegate);
    QString& error = bareDelegate.error;
    bare.loadRequest(QUrl(QStringLiteral("https://example.test/")));
    EXPECT_TRUE(error.isEmpty());  // reported later, never from inside the call
    advance(0);
    EXPECT_FALSE(error.isEmpty());

    WebView v;
    auto engine = std::make_unique<FakeWebEngine>();
    // The view is about to take ownership, so a plain pointer is kept to ask the engine later what
    // it ran.
    FakeWebEngine* page = engine.get();
    page->setScriptAnswerer([](const QString& s) { return s.toUpper(); });
    v.setEngine(std::move(engine));
    RecordingWebDelegate delegate;
    v.setDelegate(&delegate);
    std::vector<std::string>& events = delegate.events;
    // The delegate refuses this host, so of the two loads just the second one finishes, although
    // the delegate is asked about both.
    v.loadRequest(QUrl(QStringLiteral("https://blocked.test/")));
    v.loadRequest(QUrl(QStringLiteral("https://ok.test/")));
    EXPECT_TRUE(events.empty());  // a page reports on a later turn
    advance(0);
    EXPECT_EQ(events, std::vector<std::string>{"finish"});
    EXPECT_EQ(delegate.types, std::vector<WebViewNavigationType>(2, WebViewNavigationType::Other));
    EXPECT_EQ(v.url().host(), QStringLiteral("ok.test"));
    QString answer;
    v.evaluateScript(QStringLiteral("abc"), [&](const QString& s) { answer = s; });
    // A script's answer comes on a later turn as well, so a caller cannot use it right after
    // asking.
    EXPECT_TRUE(answer.isEmpty());
    advance(0);
    EXPECT_EQ(answer, QStringLiteral("ABC"));
    EXPECT_EQ(page->evaluatedScripts(), std::vector<QString>{QStringLiteral("abc")});
}

TEST_F(ControlsTest, WebViewScriptAnswersArriveOnLaterTurnsInTheOrderAsked)
{
    WebView v;
    auto engine = std::make_unique<FakeWebEngine>();
    // Answers are set up while the test still owns the engine; after the move below the pointer is
    // empty.
    engine->answer(QStringLiteral("first"), QStringLiteral("1"));
    engine->answer(QStringLiteral("second"), QStringLiteral("2"));
    engine->answer(QStringLiteral("then"), QStringLiteral("3"));
    v.setEngine(std::move(engine));
    std::vector<QString> answers;
    // A continuation asks again from inside an answer: its own answer still
    // waits for a later turn, behind the one already asked.
    v.evaluateScript(QStringLiteral("first"), [&](const QString& s) {
        answers.push_back(s);
        v.evaluateScript(QStringLiteral("then"), [&](const QString& t) { answers.push_back(t); });
        // If the nested question were answered inside the call, there would be two answers here.
        EXPECT_EQ(answers.size(), 1u);
    });
    v.evaluateScript(QStringLiteral("second"), [&](const QString& s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());
    // One advance of 0 also runs work queued while it is running, so the nested answer arrives in
    // it too.
    advance(0);
    EXPECT_EQ(answers, (std::vector<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(ControlsTest, WebViewSkipsADelegateThatDied)
{
    WebView bare;
    auto delegate = std::make_unique<RecordingWebDelegate>();
    bare.setDelegate(delegate.get());
    bare.loadRequest(QUrl(QStringLiteral("https://example.test/")));
    // The failure is already on its way when the delegate dies, so the view must look the delegate
    // up again when it reports, not when it is asked to load.
    delegate.reset();
    advance(0);  // the failure finds no one to tell
    EXPECT_EQ(bare.delegate(), nullptr);
}

}  // namespace
