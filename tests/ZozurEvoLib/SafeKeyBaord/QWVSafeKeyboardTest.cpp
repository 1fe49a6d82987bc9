/*
 * Drives the on-screen keyboard with simulated touches and checks what arrives in the password
 * field bound to it. The fixture puts both views in a window, and a press finds a key by its
 * title, because the digits move with every build of the pads. Results are read in two ways: the
 * field's text gives the mask and its plain text the real characters. One separate test checks the
 * key frame arithmetic without a window.
 */
#include "tests/kit/ui/UiFixture.h"

#include "ZozurEvoLib/SafeKeyBaord/QWVPasswordTextField.h"
#include "ZozurEvoLib/SafeKeyBaord/QWVSafeKeyboard.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <string>

using namespace kit::ui;

namespace {

class QWVSafeKeyboardTest : public UiTest {
protected:
    // The keyboard takes the field by reference, so the field is created first. The root view owns
    // both, and the raw pointers are good only as long as the window keeps that view.
    QWVSafeKeyboardTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
        View* root = window_.rootViewController()->view();
        field_ = root->add(std::make_unique<QWVPasswordTextField>(QRectF(20, 55, 240, 25)));
        field_->setMaxTextLength(14);
        auto kb = std::make_unique<QWVSafeKeyboard>(*field_);
        kb->setFrame(QRectF(0, 568 - 220, 320, 220));
        keyboard_ = root->add(std::move(kb));
        EXPECT_TRUE(keyboard_->rebuildPads());
    }
    // Looks the key up afresh on each call, since a pointer or position from before a rebuild may
    // no longer match the title.
    void press(const QString& title)
    {
        Button* key = keyboard_->keyTitled(title);
        ASSERT_NE(key, nullptr) << title.toStdString();
        kit::test::TouchDriver(window_).tap(*key);
    }
    std::string plain() const
    {
        QWVPinEntry::PlainText t;
        EXPECT_TRUE(field_->plainText(t));
        return std::string(t.data(), t.size());
    }
    // The titles of the shown pad's keys of one kind, in key order.
    QStringList titles(long kind) const
    {
        QStringList out;
        // Hidden pads are passed over, otherwise the keys of a pad that is not shown would mix
        // into the list.
        for (View* pad : keyboard_->padView()->subviews())
            if (!pad->isHidden())
                for (View* v : pad->subviews())
                    if (auto* b = dynamic_cast<Button*>(v); b && b->tag() == kind)
                        out << b->titleForState(ControlState::Normal);
        return out;
    }
    Window window_;
    QWVPasswordTextField* field_ = nullptr;
    QWVSafeKeyboard* keyboard_ = nullptr;
};

TEST(QWVSafeKeyboardGridTest, KeyFramesFollowTheGrid)
{
    const QSizeF pad(320, 185);
    // The grid has 4 rows and 6 columns with gaps of 4. Two columns are 2 * 320 / 6 = 106.67 wide,
    // less the gap 102.67; one row is 185 / 4 = 46.25 high, less the gap 42.25. Half a gap gives
    // the origin of 2.
    const QRectF digit = QWVSafeKeyboard::frameFromGrid({4, 6, 4, 4}, {0, 0, 1, 2}, pad);
    EXPECT_NEAR(digit.x(), 2, 1e-9);
    EXPECT_NEAR(digit.y(), 2, 1e-9);
    EXPECT_NEAR(digit.width(), 102.6667, 1e-3);
    EXPECT_NEAR(digit.height(), 42.25, 1e-9);
    EXPECT_NEAR(QWVSafeKeyboard::frameFromGrid({4, 20, 4, 4}, {0, 0, 1, 2}, pad).width(), 28, 1e-9);
    // A span of zero, a negative position and a span of 7 in 6 columns each give an empty
    // rectangle instead of a clipped one.
    EXPECT_EQ(QWVSafeKeyboard::frameFromGrid({4, 6, 4, 4}, {0, 0, 0, 2}, pad), QRectF());
    EXPECT_EQ(QWVSafeKeyboard::frameFromGrid({4, 6, 4, 4}, {-1, 0, 1, 2}, pad), QRectF());
    EXPECT_EQ(QWVSafeKeyboard::frameFromGrid({4, 6, 4, 4}, {0, 0, 1, 7}, pad), QRectF());
}

TEST_F(QWVSafeKeyboardTest, TheBrandTitleIsEmptyByDefault)
{
    EXPECT_TRUE(keyboard_->titleLabel()->text().isEmpty());
}

TEST_F(QWVSafeKeyboardTest, EveryBuildShufflesTheDigitsAndKeepsTheFunctionKeys)
{
    const QStringList first = titles(QWVSafeKeyboard::Digit);
    QStringList sorted = first;
    sorted.sort();
    // Sorting and joining shows that each digit occurs exactly once.
    EXPECT_EQ(sorted.join(QString()), QStringLiteral("0123456789"));
    bool changed = false;
    for (int i = 0; i < 8 && !changed; ++i) {
        ASSERT_TRUE(keyboard_->rebuildPads());
        changed = titles(QWVSafeKeyboard::Digit) != first;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(titles(QWVSafeKeyboard::Delete).size(), 1);
    EXPECT_EQ(titles(QWVSafeKeyboard::ToSymbols), QStringList{QStringLiteral("符")});
}

TEST_F(QWVSafeKeyboardTest, KeysTypeMaskedIntoTheField)
{
    press("1");
    press("2");
    press("3");
    EXPECT_EQ(field_->text(), QStringLiteral("***"));
    EXPECT_EQ(plain(), "123");
    // Caret 1 lies behind the first digit, so the 9 lands between 1 and 2 and the caret moves on
    // to 2. Deleting then takes the 9 away and moves the caret back to 1.
    field_->setCaretLocation(1);
    press("9");
    EXPECT_EQ(plain(), "1923");
    EXPECT_EQ(field_->caretLocation(), 2);
    press(QString::fromUtf8("\u2716\uFE0E"));
    EXPECT_EQ(plain(), "123");
    EXPECT_EQ(field_->caretLocation(), 1);
}

TEST_F(QWVSafeKeyboardTest, ShiftStoresTheCapital)
{
    press("ABC");
    ASSERT_EQ(keyboard_->currentPad(), QWVSafeKeyboard::Pad::Letters);
    press(QString::fromUtf8("\u21EA"));
    EXPECT_TRUE(keyboard_->isUpperCase());
    // The key is found under its capital title, so shift changes the titles as well as the stored
    // character.
    press("Q");
    EXPECT_EQ(plain(), "Q");
    press("123");
    EXPECT_EQ(keyboard_->currentPad(), QWVSafeKeyboard::Pad::Numbers);
}

TEST_F(QWVSafeKeyboardTest, HoldingDeleteClearsTheEntryOnce)
{
    int changes = 0;
    field_->setActionForTextLengthChanged([&](QWVPasswordTextField&) { ++changes; });
    press("1");
    press("2");
    // Typing has already reported two changes; the reset leaves only those of the held key.
    changes = 0;
    kit::test::TouchDriver(window_).longPress(
        kit::test::TouchDriver::centreOf(*keyboard_->keyTitled(QString::fromUtf8("\u2716\uFE0E"))), 1.3);
    EXPECT_EQ(plain(), "");
    EXPECT_EQ(field_->text(), QString());
    // Two characters vanish in one change, so the hold clears the entry as a whole, and neither
    // the touch nor its release adds a deletion of its own.
    EXPECT_EQ(changes, 1);
}

}  // namespace
