// Pictures of the keyboard's pads and of the amount keyboard at the three
// phone widths, written to the build's screens folder.

#include "tests/kembleKeyBoard/KeyboardFixture.h"
#include "tests/support/Screens.h"

#include "kit/host/QtTextMetrics.h"

namespace {

// Renders the letters, capitals, digits, symbols and amount keyboards at each phone width and
// writes the window out under a name made of scene and width. Each scene configures its own
// controller, shows its view, taps a few keys so that the display field has content, and takes the
// view off the window before the next scene.
struct Scene {
    const char* name;
    int type;
    int showStyle;
    bool shifted;
};

class KeyboardScreensTest : public keyboard_test::KeyboardFixture, public ::testing::WithParamInterface<int> {
protected:
    // The shared metrics are global to the process, so the destructor sets null again and later
    // tests do not measure with these.
    KeyboardScreensTest() { kit::ui::TextMetrics::setShared(std::make_unique<kit::host::QtTextMetrics>()); }
    ~KeyboardScreensTest() override { kit::ui::TextMetrics::setShared(nullptr); }
};

INSTANTIATE_TEST_SUITE_P(Widths, KeyboardScreensTest, ::testing::Values(320, 375, 414));

TEST_P(KeyboardScreensTest, PadsAndAmountKeyboard)
{
    const int width = GetParam();
    usePhone(width);
    window_->setBackgroundColor(QColor(236, 238, 241));
    const Scene scenes[] = {
        {"letters", 0, 0, false}, {"capitals", 0, 0, true}, {"digits", 0, 1, false},
        {"symbols", 0, 2, false}, {"amount", 2, 0, false},
    };
    for (const Scene& scene : scenes) {
        kembleKeyBoard controller;
        controller.setKeyboardtyp(scene.type);
        controller.setShowStyal(scene.showStyle);
        controller.setRandomLetter(true);
        controller.setRandomNumber(true);
        controller.setRandomSpecial(true);
        KembleView* view = showKeyboard(controller);
        if (scene.shifted)
            tap(key(view, 51));
        // Tags 100, 300 and 400 belong to different pads, so a tag whose pad is not showing is
        // skipped.
        if (scene.type == 2)
            for (long tag : {1001, 1002, 1010})
                tap(key(view, tag));
        else
            for (long tag : {400L, 100L, 300L})
                if (key(view, tag))
                    tap(key(view, tag));
        const QString name = QStringLiteral("kemble-%1-%2").arg(QLatin1String(scene.name)).arg(width);
        EXPECT_TRUE(qmxtest::Screens::write(*window_, name)) << name.toStdString();
        const std::unique_ptr<kit::ui::View> gone = view->removeFromSuperview();
    }
}

}  // namespace
