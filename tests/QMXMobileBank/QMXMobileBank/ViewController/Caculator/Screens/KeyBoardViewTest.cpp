/*
 * Checks the keypad on its own, wired to one text field and a delegate that counts its calls. Keys
 * pressed in code and text inserted into the field both pass through the keypad, which rewrites
 * the field's text with grouping and tells the delegate when something changed. The last test
 * destroys the delegate and the field while the keypad still points at them.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXMobileBank/QMXMobileBank/ViewController/Caculator/View/KeyBoardView.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"

#include <initializer_list>
#include <memory>

using namespace kit::ui;

namespace {

struct CountingDelegate : KeyBoardViewDelegate {
    int told = 0;
    void keyBoardDidChanged() override { ++told; }
};

class KeyBoardViewTest : public UiTest {
protected:
    kit::test::RecordingAlertScope alerts;
    KeyBoardView keys{QRectF(0, 0, 320, 216)};
    // Held by pointer so that a test can destroy the field before the keypad.
    std::unique_ptr<TextField> field = std::make_unique<TextField>(QRectF(0, 0, 200, 30));
    CountingDelegate delegate;

    KeyBoardViewTest()
    {
        keys.setTfTarget(field.get());
        keys.setDelegate(&delegate);
        // Makes the keypad judge text inserted straight into the field, which the pasting test
        // needs.
        field->setDelegate(&keys);
    }
    void press(std::initializer_list<int> ks)
    {
        for (int k : ks)
            keys.doButton(k);
    }
};

constexpr int P = KeyBoardView::kPointKey;
constexpr int D = KeyBoardView::kDeleteKey;

TEST_F(KeyBoardViewTest, KeysWriteGroupedDigitsAndTellTheDelegate)
{
    press({1, 2, 3, 4});
    EXPECT_EQ(field->text(), QStringLiteral("1,234"));
    press({P, 5});
    EXPECT_EQ(field->text(), QStringLiteral("1,234.5"));
    // Six keys so far, 1 2 3 4, the point and 5, each told once.
    EXPECT_EQ(delegate.told, 6);
    // Removes 5, the point and 4 in turn; 1,234 regroups to 123.
    press({D, D, D});
    EXPECT_EQ(field->text(), QStringLiteral("123"));
}

TEST_F(KeyBoardViewTest, KeysThatChangeNothingAreNotTold)
{
    press({P});
    EXPECT_EQ(field->text(), QString());
    press({D});
    EXPECT_EQ(delegate.told, 0);
}

TEST_F(KeyBoardViewTest, EveryKeyButtonCarriesItsTag)
{
    for (int tag = 0; tag < 12; ++tag) {
        ASSERT_NE(keys.key(tag), nullptr);
        EXPECT_EQ(keys.key(tag)->tag(), tag);
    }
    EXPECT_EQ(keys.key(12), nullptr);
}

TEST_F(KeyBoardViewTest, PastingGoesThroughTheSameRules)
{
    // One bad character refuses the whole text, so not even 12 is kept.
    EXPECT_FALSE(field->insertText(QStringLiteral("12a")));
    ASSERT_EQ(alerts.alerts().shown().size(), 1u);
    EXPECT_EQ(alerts.alerts().shown()[0].alert.message, QStringLiteral("输入内容不合法"));
    EXPECT_EQ(field->text(), QString());
    field->insertText(QStringLiteral("1234"));
    EXPECT_EQ(field->text(), QStringLiteral("1,234"));
    EXPECT_EQ(delegate.told, 1);
}

TEST_F(KeyBoardViewTest, AFieldOrDelegateThatWentAwayIsDropped)
{
    {
        CountingDelegate gone;
        keys.setDelegate(&gone);
    }
    press({7});
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    field.reset();
    EXPECT_EQ(keys.tfTarget(), nullptr);
    // With no target left, the key must simply do nothing.
    press({8});
}

}  // namespace
