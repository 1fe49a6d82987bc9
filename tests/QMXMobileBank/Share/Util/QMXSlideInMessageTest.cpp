/*
 * Measures the slide-in message view, then shows messages in a window and steps the time forward
 * to see when they go. A message is found under the root view by one shared tag, and while a view
 * with that tag is there a further message is not shown. Each shown message lasts 1.8 seconds from
 * its call, so the steps in the timing tests add up to that figure.
 */
#include "tests/kit/ui/UiFixture.h"

#include "QMXMobileBank/Share/Util/QMXSlideInMessage.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

using namespace kit::ui;

namespace {

class SlideInTest : public UiTest {
protected:
    // Messages go into the root view of the key window, so both have to be in place before the
    // first one is shown.
    SlideInTest()
    {
        window_.setRootViewController(std::make_unique<ViewController>());
        window_.makeKeyAndVisible();
    }
    View* root() { return window_.rootViewController()->view(); }
    // Null means no message view, a question mark a tagged view without a label; otherwise the
    // text of its first label is returned.
    QString showing()
    {
        View* v = root()->viewWithTag(QMXSlideInMessage::kTag);
        if (!v)
            return {};
        for (View* s : v->subviews())
            if (auto* l = dynamic_cast<Label*>(s))
                return l->text();
        return QStringLiteral("?");
    }
    Window window_;
};

TEST_F(SlideInTest, MessageViewIsCentredAboveTheScreen)
{
    auto v = QMXSlideInMessage::messageViewWithTitle(QStringLiteral("短"));
    // The height is the 21 of the label with 3 above and 3 below, and y is minus that height, so
    // the view ends exactly at the upper edge.
    EXPECT_EQ(v->frame(), QRectF(30, -27, 260, 27));  // one line: at least 21 high
    ASSERT_EQ(v->subviewCount(), 2u);
    EXPECT_EQ(v->subviewAt(0)->frame(), QRectF(0, 0, 260, 27));
    EXPECT_EQ(v->subviewAt(1)->frame(), QRectF(0, 3, 260, 21));
    // Long texts wrap and make the view taller (fixed metrics: 20 CJK a line at 13 points).
    auto tall = QMXSlideInMessage::messageViewWithTitle(QString(45, QChar(0x5B57)));
    // 45 characters at 20 a line make 3 lines: 3 * 13 * 1.2 = 46.8, and the 6 of margins give
    // 52.8.
    EXPECT_NEAR(tall->frame().height(), 3 * 13 * 1.2 + 6, 1e-9);
}

// White text needs a dark panel behind it: the background image is shipped.
TEST_F(SlideInTest, WhiteTextLiesOnADarkRoundedPanel)
{
    auto v = QMXSlideInMessage::messageViewWithTitle(QStringLiteral("短"));
    auto* bg = dynamic_cast<ImageView*>(v->subviewAt(0));
    ASSERT_TRUE(bg);
    const QImage pixels = bg->image().pixels().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(pixels.isNull());
    // The middle stands for the panel behind the text: it must be mostly opaque and dark enough
    // for white letters.
    const QRgb centre = pixels.pixel(pixels.width() / 2, pixels.height() / 2);
    EXPECT_GE(qAlpha(centre), 160);
    EXPECT_LE(qGray(centre), 64);
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);  // a rounded corner
}

TEST_F(SlideInTest, SlidesInStaysAndGoes)
{
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("转账成功"));
    View* v = root()->viewWithTag(QMXSlideInMessage::kTag);
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->alpha(), 0.8);
    // The frame holds the final place at once; what moves is the presented position, the view's
    // centre, which starts at -13.5.
    EXPECT_DOUBLE_EQ(v->frame().y(), 20);
    EXPECT_NEAR(v->layer().presentedPosition().y(), -27 + 13.5, 1e-6);  // starts above the screen
    advance(0.3);
    EXPECT_EQ(showing(), QStringLiteral("转账成功"));
    advance(1.49);
    // 0.3 + 1.49 = 1.79 seconds, just before the end; the next 0.01 completes the 1.8.
    EXPECT_EQ(showing(), QStringLiteral("转账成功"));
    advance(0.01);
    EXPECT_EQ(showing(), QString());
}

TEST_F(SlideInTest, ASecondMessageWhileOneShowsIsNotShown)
{
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("一"));
    advance(0.5);
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("二"));
    EXPECT_EQ(showing(), QStringLiteral("一"));
    advance(1.3);
    EXPECT_EQ(showing(), QString());  // the first went after its usual 1.8 s
}

TEST_F(SlideInTest, EachRemovalTakesOnlyItsOwnMessage)
{
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("一"));
    advance(1.0);
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("二"));  // not shown
    advance(0.8);
    EXPECT_EQ(showing(), QString());
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("三"));
    // The third message starts at 1.8 and the second would have ended at 1.0 + 1.8 = 2.8, which is
    // now. A removal that went by the tag alone would take the third one away here.
    advance(1.0);  // when the second message's time would have been up
    EXPECT_EQ(showing(), QStringLiteral("三"));
    advance(0.8);
    EXPECT_EQ(showing(), QString());
}

TEST_F(SlideInTest, FinishRemovesTheTaggedViewAndNothingWithoutAWindow)
{
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("一"));
    // Takes the message away at once, without waiting for its time.
    QMXSlideInMessage::finshShowMessages();
    EXPECT_EQ(showing(), QString());
    advance(2);  // its own removal then finds nothing
    // Leaves the application without a key window, so both calls below must do nothing. root()
    // still works because it goes through the fixture's own window.
    Application::shared().resetForTesting();
    QMXSlideInMessage::showMessageWithTitle(QStringLiteral("二"));
    QMXSlideInMessage::finshShowMessages();
    EXPECT_EQ(root()->viewWithTag(QMXSlideInMessage::kTag), nullptr);
}

}  // namespace
