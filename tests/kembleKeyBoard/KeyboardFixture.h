/*
 * Lets a test work the keyboard by touch and compare what the view reports with what the bank's
 * side decodes. SetUp clears the process-wide state and installs the key before it builds a phone;
 * a test may then choose another width and passes its controller to showKeyboard(), which puts the
 * view in the window and records its callbacks in three lists. Taps go through the touch driver to
 * the view, and decode() turns a resulting record back into characters. TearDown takes the window
 * down before it clears the state that the keyboard shares.
 */
#pragma once

// A phone of a given profile with a window, the password holder's home in a
// temporary folder, the bank's reader for customer index 0 on a key pair
// made for the run, and helpers that press the keyboard's keys by touch.

#include "kembleKeyBoard/KembleMemory.h"
#include "kembleKeyBoard/KembleView.h"
#include "kembleKeyBoard/kembleKeyBoard.h"
#include "kembleKeyBoard/keyboardencrypt.h"
#include "tests/kembleKeyBoard/KeyboardKeys.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"

#include "kit/core/Device.h"
#include "kit/core/Paths.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/DeviceProfileScope.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace keyboard_test {

// One callback's arguments.
struct Call {
    long length;
    QString text;
    // Allows a whole list of recorded calls to be compared with an expected one in a single check.
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Call.
// Without it a failed comparison would print raw bytes.
inline void PrintTo(const Call& c, std::ostream* os) { *os << "(" << c.length << ", \"" << c.text.toStdString() << "\")"; }

inline kit::core::DeviceProfile profileOfWidth(int width)
{
    switch (width) {
    case 375:
        return kit::core::DeviceProfile::iPhone6();
    case 414:
        return kit::core::DeviceProfile::iPhone6Plus();
    // Takes 320, the width that SetUp asks for, and also any width that is not listed.
    default:
        return kit::core::DeviceProfile::iPhone5();
    }
}

class KeyboardFixture : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    kit::test::DeviceProfileScope profile_;
    QTemporaryDir home_;
    std::unique_ptr<testbank::KeyboardRecordReader> reader_;
    std::unique_ptr<kit::ui::Window> window_;
    // Built on the window, so it is declared after it and destroyed before it.
    std::unique_ptr<kit::test::TouchDriver> touch_;
    std::vector<Call> clicks_, deletes_, results_;

    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        kit::core::Paths::setHome(home_.path());
        kit::core::UserDefaults::resetStandard();
        kit::ui::Application::shared().resetForTesting();
        installKey(0, key512());
        reader_ = testbank::KeyboardRecordReader::fromPrivateKeyPem(key512().privatePem);
        ASSERT_TRUE(reader_);
        // A test that needs another width calls usePhone() again before it shows the keyboard.
        usePhone(320);
    }
    void TearDown() override
    {
        touch_.reset();
        window_.reset();
        keyboardencrypt::cancel();
        KembleMemory::reset();
        set_time_stamp(0);
        kit::ui::Application::shared().resetForTesting();
    }

    void usePhone(int width)
    {
        touch_.reset();
        window_.reset();
        // The profile has to be in place before the window is built, so that the window is made
        // for the new phone. The old window is gone by then, and a view pointer from an earlier
        // showKeyboard() must not be used any more.
        kit::core::Device::setProfile(profileOfWidth(width));
        window_ = std::make_unique<kit::ui::Window>();
        touch_ = std::make_unique<kit::test::TouchDriver>(*window_);
    }

    // The controller's view, its blocks recorded, in the window and shown.
    KembleView* showKeyboard(kembleKeyBoard& controller)
    {
        controller.initKembleKeboard();
        KembleView* view = window_->add(controller.takeKeyboardView());
        // The callbacks are attached before the view is shown. They hold a pointer to this
        // fixture, so the view must not outlive it.
        view->cilck([this](long n, const QString& t) { clicks_.push_back({n, t}); });
        view->cancle([this](long n, const QString& t) { deletes_.push_back({n, t}); });
        view->returnKey([this](long n, const QString& t) { results_.push_back({n, t}); });
        view->setTimeStr(QStringLiteral("20261221143005"));
        controller.show1(view);
        // The manual clock does not advance by itself. It is moved on by the length of the
        // animation, so that taps meet the keyboard in its final place.
        clock_.advance(kembleKeyBoard::kAnimationDuration);
        return view;
    }

public:
    static kit::ui::Button* key(KembleView* view, long tag) { return keyTagged(view, tag); }

protected:
    static kit::ui::Button* findButton(kit::ui::View* root, const std::function<bool(kit::ui::Button&)>& pred)
    {
        // The namespace is needed: unqualified, the name would find this member again and recurse
        // without end.
        return keyboard_test::findButton(root, pred);
    }
    static kit::ui::Button* titled(KembleView* view, const QString& title) { return keyTitled(view, title); }
    // A key by its frame in its pad (switch keys have no tag).
    static kit::ui::Button* framed(KembleView* view, const QRectF& frame)
    {
        // Requiring tag 0 leaves out a tagged key that happens to have the same frame in another
        // pad.
        return findButton(view, [&](kit::ui::Button& b) { return b.frame() == frame && b.tag() == 0; });
    }

    void tap(kit::ui::View* v)
    {
        // A lookup that found no key passes null. The test then fails here, before the pointer is
        // used.
        ASSERT_TRUE(v);
        touch_->tap(*v);
    }
    // Presses the key that shows each character, switching pads as needed
    // through the switch keys found at their frames.
    void typeByTitle(KembleView* view, const QString& text)
    {
        for (QChar c : text) {
            kit::ui::Button* b = titled(view, QString(c));
            ASSERT_TRUE(b) << "no key shows " << QString(c).toStdString();
            tap(b);
        }
    }

    std::string decode(const QString& record)
    {
        testbank::KeyboardReadError error = testbank::KeyboardReadError::None;
        const auto contents = reader_->read(record.toLatin1(), &error);
        // A record that cannot be read fails the test with the reader's reason and gives an empty
        // string, so the caller can go on without touching absent contents.
        EXPECT_TRUE(contents) << testbank::toString(error).toStdString();
        return contents ? contents->typed.toStdString() : std::string();
    }
};

}  // namespace keyboard_test
