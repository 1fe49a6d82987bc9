// The secure keyboard's view and controller on the phone profiles: where the
// keyboard shows, keys pressed by touch typing a password whose record the
// bank's reader decodes, masking, delete and clear, close and confirm, the
// layouts on the keys, and nothing typed reaching user defaults.

#include "tests/kembleKeyBoard/KeyboardFixture.h"

#include <QDirIterator>
#include <QFile>

#include <algorithm>

using keyboard_test::Call;
using keyboard_test::KeyboardFixture;
using kit::ui::Button;
using kit::ui::ControlState;

namespace {

// Drives the keyboard with simulated touches and a clock that the tests advance themselves, then
// checks frames, shown text and the calls recorded in clicks_, deletes_ and results_. A typical
// test picks a phone, configures a controller, shows its view and taps keys by tag, title or
// frame. Typed characters are also held outside the view, in state read through keyboardencrypt
// and KembleMemory, so a password is checked by decoding the confirmed record. The amount
// keyboard, type 2, takes another path: its text stays in gold() and confirm completes it to two
// decimals.
const QString kLow = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
const QString kCap = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNM");
const QString kNum = QStringLiteral("1234567890");
const QString kPun = QStringLiteral("^+~|=,-#*_?}%.;[]!(:&`@)<>{$");

// Gives the row of the frame tables below: 320 is row 0, 375 is row 1, and anything else falls to
// row 2, which holds the frames for 414.
int index(int width) { return width == 320 ? 0 : width == 375 ? 1 : 2; }

// Switch keys in their pads, by width.
const QRectF kLettersToDigits[] = {{2, 164, 43, 40}, {5, 168, 46, 46}, {5, 196, 47, 44}};
// Tests find these keys by exact frame, so moving a key in the view means changing its row here
// too.
const QRectF kLettersToSymbols[] = {{45, 162, 44, 44}, {53, 166, 48, 49}, {52, 194, 47, 48}};
const QRectF kDigitsToLetters[] = {{56, 159, 50, 40}, {65, 165, 53, 45}, {72, 194, 62, 43}};
// Each area ends at the right screen edge (270 + 50 = 320, 310 + 65 = 375, 340 + 74 = 414), and
// its y of -10 starts it above its parent's top.
const QRectF kCloseArea[] = {{270, -10, 50, 45}, {310, -10, 65, 45}, {340, -10, 74, 50}};

// A missing button gives an empty string, which lets titles() run over absent keys without a null
// check of its own.
QString titleOf(Button* b) { return b ? b->titleForState(ControlState::Normal) : QString(); }

// Joins the titles of `count` keys with consecutive tags from `base`. A missing key adds nothing,
// so the result comes out short and the comparison with a layout string fails.
QString titles(KembleView* view, long base, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += titleOf(KeyboardFixture::key(view, base + i));
    return out;
}

class KeyboardViewTest : public KeyboardFixture {
protected:
    // The page's password keyboard: every layout shuffled.
    static void passwordSettings(kembleKeyBoard& c, int maxLen = 20, int minLen = 1)
    {
        c.setKeyboardtyp(0);
        c.setMaxLen(maxLen);
        c.setMinLen(minLen);
        c.setRandomLetter(true);
        c.setRandomNumber(true);
        c.setRandomSpecial(true);
        c.setNeedHighlighted(true);
    }
    // The key is looked up again for each tap, so no pointer is kept across a press that may
    // replace the pad.
    void pressTimes(KembleView* view, long tag, int n)
    {
        for (int i = 0; i < n; ++i)
            tap(key(view, tag));
    }
};

class KeyboardWidthTest : public KeyboardViewTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Widths, KeyboardWidthTest, ::testing::Values(320, 375, 414));

// Checks the built frame, a point halfway through the animation and the final frame, for four
// phones and for one screen height that has no frame of its own.
TEST_F(KeyboardViewTest, ShowSlidesTheKeyboardToTheFrameOfTheScreenHeight)
{
    struct Row {
        kit::core::DeviceProfile profile;
        QRectF shown;
    };
    kit::core::DeviceProfile tall = kit::core::DeviceProfile::iPhone5();
    // With a height of 1024 the keyboard is expected to stay at y 800, the place where it was
    // built.
    tall.screenHeight = 1024;
    const Row rows[] = {
        {kit::core::DeviceProfile::iPhone4(), {0, 216, 320, 264}},
        {kit::core::DeviceProfile::iPhone5(), {0, 304, 320, 264}},
        {kit::core::DeviceProfile::iPhone6(), {0, 374, 375, 293}},
        {kit::core::DeviceProfile::iPhone6Plus(), {0, 408, 414, 330}},
        {tall, {0, 800, 320, 264}},
    };
    for (const Row& row : rows) {
        kit::core::Device::setProfile(row.profile);
        kembleKeyBoard controller;
        controller.initKembleKeboard();
        KembleView* view = controller.myKeyboardView();
        const double w = row.profile.screenWidth;
        // The built height is the width times 0.825: 264 for 320, but 309.375 for 375. On the 375
        // phone, showing therefore changes the height to 293 as well as the position.
        EXPECT_EQ(view->frame(), QRectF(0, 800, w, w * 0.825)) << row.profile.screenHeight;
        controller.show1(view);
        clock_.advance(kembleKeyBoard::kAnimationDuration / 2);
        // The 1024-point row starts and ends at y 800, so it has no movement to see halfway.
        if (row.shown.y() != 800) {
            EXPECT_NE(view->layer().presentedPosition(), row.shown.center()) << "still on its way";
        }
        clock_.advance(kembleKeyBoard::kAnimationDuration / 2);
        EXPECT_EQ(view->frame(), row.shown) << row.profile.screenHeight;
    }
}

// show2() ends 64 points above show1() with the same size, as in 240 against 304; on the iPhone 4
// profile the difference is 65, from 216 to 151.
TEST_F(KeyboardViewTest, TheHigherShowUsesItsOwnFrames)
{
    const std::pair<kit::core::DeviceProfile, QRectF> rows[] = {
        {kit::core::DeviceProfile::iPhone4(), {0, 151, 320, 264}},
        {kit::core::DeviceProfile::iPhone5(), {0, 240, 320, 264}},
        {kit::core::DeviceProfile::iPhone6(), {0, 310, 375, 293}},
        {kit::core::DeviceProfile::iPhone6Plus(), {0, 344, 414, 330}},
    };
    for (const auto& [profile, shown] : rows) {
        kit::core::Device::setProfile(profile);
        kembleKeyBoard controller;
        controller.initKembleKeboard();
        controller.show2(controller.myKeyboardView());
        clock_.advance(kembleKeyBoard::kAnimationDuration);
        EXPECT_EQ(controller.myKeyboardView()->frame(), shown) << profile.screenHeight;
    }
}

TEST_F(KeyboardViewTest, ShowMakesTheListedFieldsGiveUpTheSystemKeyboard)
{
    auto* field = window_->add(std::make_unique<kit::ui::TextField>(QRectF(10, 100, 200, 30)));
    ASSERT_TRUE(field->becomeFirstResponder());
    kembleKeyBoard controller;
    // The null entry checks that showing the keyboard gets past an empty place in the list.
    controller.addTextfield({field, nullptr});
    showKeyboard(controller);
    EXPECT_FALSE(field->isFirstResponder());
}

// Types one character of each kind across three pads, then checks that the field and the callbacks
// carry only stars while the confirmed record decodes to the characters in order.
TEST_P(KeyboardWidthTest, KeysPressedByTouchTypeAPasswordTheBankDecodes)
{
    const int width = GetParam();
    const int wi = index(width);
    usePhone(width);
    kembleKeyBoard controller;
    passwordSettings(controller);
    KembleView* view = showKeyboard(controller);
    ASSERT_EQ(view->builtWidth(), width);

    // The letters are shuffled, so a character is found by its title; the function keys are tapped
    // by fixed tags.
    typeByTitle(view, QStringLiteral("a"));
    tap(key(view, 51));  // shift
    // Shift changes the titles on the keys, so "B" can be found only once the pad shows capitals.
    ASSERT_TRUE(view->isCapital());
    typeByTitle(view, QStringLiteral("B"));
    tap(framed(view, kLettersToDigits[wi]));
    ASSERT_EQ(key(view, 100), nullptr) << "the letters pad left";
    typeByTitle(view, QStringLiteral("1"));
    tap(framed(view, kDigitsToLetters[wi]));
    // This switch key belongs to the letters pad, which is why the path from digits to symbols
    // goes back through letters first.
    tap(framed(view, kLettersToSymbols[wi]));
    typeByTitle(view, QStringLiteral("#"));
    tap(key(view, 53));  // space

    // Five stars stand for a, B, 1, # and the space; the shift and switch taps add nothing and, as
    // the click list shows, report nothing.
    EXPECT_EQ(view->inputfield()->text(), QStringLiteral("*****"));
    EXPECT_TRUE(view->inputfield()->isSecureTextEntry());
    EXPECT_EQ(view->password(), QStringLiteral("*****"));
    EXPECT_EQ(clicks_, std::vector<Call>(5, Call{1, QStringLiteral("*")}));

    tap(key(view, 54));  // confirm
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].length, 5);
    EXPECT_EQ(decode(results_[0].text), "aB1# ");
    clock_.advance(kembleKeyBoard::kAnimationDuration);
    EXPECT_EQ(view->frame().y(), 800) << "confirm slides the keyboard out";
}

TEST_F(KeyboardViewTest, NothingTypedReachesUserDefaultsOrFiles)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    // In the fixed order tag 100 is q, which makes the decoded text known in advance.
    controller.setRandomLetter(false);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 3);  // "qqq"
    tap(key(view, 54));
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(decode(results_[0].text), "qqq");

    // Writing out and reloading first makes the lookups below see stored values and not just those
    // in memory.
    kit::core::UserDefaults::standard().synchronize();
    kit::core::UserDefaults::standard().reload();
    for (const char* name : {"passkey", "kemble_tmp_result", "Result", "Length"})
        EXPECT_FALSE(kit::core::UserDefaults::standard().object(QString::fromLatin1(name)).isValid()) << name;
    // Searches the files under the test's home for the mask and for the record, since even the
    // encrypted text must not be stored there.
    QDirIterator files(home_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        EXPECT_FALSE(content.contains("***")) << f.fileName().toStdString();
        EXPECT_FALSE(content.contains(results_[0].text.toLatin1())) << f.fileName().toStdString();
    }
    // The static getter still gives the last record with its length as text, although none of the
    // places checked above hold it.
    EXPECT_EQ(kembleKeyBoard::getPasswordAndLength(), QStringList({results_[0].text, QStringLiteral("3")}));
}

TEST_F(KeyboardViewTest, KeysBeyondTheMaximumAreRefused)
{
    kembleKeyBoard controller;
    passwordSettings(controller, 6, 1);
    KembleView* view = showKeyboard(controller);
    EXPECT_EQ(view->maxLength(), 6);
    EXPECT_EQ(view->minLength(), 1);
    // Eight presses meet a maximum of 6: the seventh letter and the space are dropped without a
    // click call and without reaching the holder.
    pressTimes(view, 100, 7);
    tap(key(view, 53));
    EXPECT_EQ(view->inputfield()->text(), QStringLiteral("******"));
    EXPECT_EQ(clicks_.size(), 6u);
    EXPECT_EQ(keyboardencrypt::typedLength(), 6);
}

// A maximum of 0 is a real limit and does not mean unlimited. Confirm still makes its call, with
// length 0 and empty text.
TEST_F(KeyboardViewTest, MaximumZeroRefusesEveryKeyAndConfirmGivesNothing)
{
    kembleKeyBoard controller;
    passwordSettings(controller, 0, 0);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 2);
    EXPECT_EQ(view->inputfield()->text(), QString());
    tap(key(view, 54));
    EXPECT_EQ(results_, std::vector<Call>({{0, QString()}}));
}

TEST_F(KeyboardViewTest, DeleteDropsTheLastCharacterFromFieldAndBuffer)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    controller.setRandomLetter(false);
    KembleView* view = showKeyboard(controller);
    tap(key(view, 52));  // on an empty field: nothing
    EXPECT_TRUE(deletes_.empty());
    pressTimes(view, 100, 1);
    pressTimes(view, 101, 1);
    pressTimes(view, 102, 1);  // "qwe"
    tap(key(view, 52));
    // The delete call carries what is left, here two stars of three, and not the removed
    // character.
    EXPECT_EQ(deletes_, std::vector<Call>({{2, QStringLiteral("**")}}));
    EXPECT_EQ(view->password(), QStringLiteral("**"));
    EXPECT_EQ(KembleMemory::passkey(), QStringLiteral("**"));
    tap(key(view, 54));
    ASSERT_EQ(results_.size(), 1u);
    // The decoded text shows that the buffer lost its e too; shortening only the mask would still
    // give "qwe".
    EXPECT_EQ(decode(results_[0].text), "qw");
}

TEST_F(KeyboardViewTest, LongPressOnDeleteClearsEverything)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 2);
    touch_->longPress(kit::test::TouchDriver::centreOf(*key(view, 52)), 0.8);
    ASSERT_FALSE(deletes_.empty());
    // The number of delete calls during a long press is left open, but each one must already
    // report an empty entry.
    for (const Call& c : deletes_)
        EXPECT_EQ(c, (Call{0, QString()}));
    EXPECT_EQ(view->inputfield()->text(), QString());
    EXPECT_EQ(view->password(), QString());
    // gold() and the shared memory are checked as well, because the entry is mirrored there and a
    // leftover could show up in a later view.
    EXPECT_EQ(view->gold(), QString());
    EXPECT_EQ(KembleMemory::passkey(), QString());
    EXPECT_EQ(keyboardencrypt::typedLength(), 0);
}

// Close throws the entry away at once, before the slide out has finished, so the field and the
// holder are checked ahead of the clock.
TEST_P(KeyboardWidthTest, CloseDropsTheEntryAndHandsNothingOver)
{
    const int width = GetParam();
    usePhone(width);
    kembleKeyBoard controller;
    passwordSettings(controller);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 3);
    tap(framed(view, kCloseArea[index(width)]));
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(keyboardencrypt::typedLength(), 0);
    EXPECT_EQ(view->inputfield()->text(), QString());
    clock_.advance(kembleKeyBoard::kAnimationDuration);
    EXPECT_EQ(view->frame().y(), 800);
    kembleKeyBoard::dissMisskeyboard(view);
    EXPECT_TRUE(results_.empty()) << "a closed entry is not confirmed later";
}

TEST_F(KeyboardViewTest, TheResultIsHandedOverOncePerShow)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    controller.setRandomLetter(false);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 2);
    tap(key(view, 54));
    // The confirm key has already handed the entry over, so this dismissal must not produce a
    // second call.
    kembleKeyBoard::dissMisskeyboard(view);
    EXPECT_EQ(results_.size(), 1u);

    // Showing the view again allows one more result. Decoding it to "w" also proves that the
    // earlier "qq" was not carried along.
    controller.show1(view);
    pressTimes(view, 101, 1);
    kembleKeyBoard::dissMisskeyboard(view);
    ASSERT_EQ(results_.size(), 2u);
    EXPECT_EQ(decode(results_[1].text), "w");
}

TEST_F(KeyboardViewTest, EveryShowStartsFromAnEmptyEntry)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    controller.setRandomLetter(false);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 2);  // "qq", never confirmed
    // The view is shown a second time without any dismissal in between, so show1() itself has to
    // empty the entry.
    controller.show1(view);
    EXPECT_EQ(view->inputfield()->text(), QString());
    EXPECT_EQ(view->password(), QString());
    pressTimes(view, 102, 1);  // "e"
    tap(key(view, 54));
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].length, 1);
    EXPECT_EQ(decode(results_[0].text), "e");
}

TEST_F(KeyboardViewTest, DismissWithoutConfirmHandsNothingAndAnEmptyConfirmGivesTheEmptyText)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    KembleView* view = showKeyboard(controller);
    kembleKeyBoard::dissMiss(view);
    clock_.advance(kembleKeyBoard::kAnimationDuration);
    // The view leaves with a height of 370, not the 264 it has when shown on this phone.
    EXPECT_EQ(view->frame(), QRectF(0, 800, 320, 370));
    EXPECT_TRUE(results_.empty());
    // A plain dissMiss() leaves the result still to be given, so this call reports an empty entry;
    // after the close key the same call reports nothing.
    kembleKeyBoard::dissMisskeyboard(view);
    EXPECT_EQ(results_, std::vector<Call>({{0, QString()}}));
}

// With a minimum of 8 and two characters typed, the call is {2, empty}. The count lets the
// receiver tell a short entry from an empty one, which reports 0.
TEST_F(KeyboardViewTest, AConfirmBelowTheMinimumGivesTheEmptyTextAndTheCount)
{
    kembleKeyBoard controller;
    passwordSettings(controller, 20, 8);
    KembleView* view = showKeyboard(controller);
    pressTimes(view, 100, 2);
    tap(key(view, 54));
    EXPECT_EQ(results_, std::vector<Call>({{2, QString()}}));
    EXPECT_EQ(kembleKeyBoard::getPasswordAndLength(), QStringList({QString(), QStringLiteral("2")}));
}

// The page's code keyboard asks for plain mode: the field and the
// callbacks see the digits, and confirm hands them over as typed; the holder
// still took every key.
TEST_F(KeyboardViewTest, ThePlainKeyboardShowsAndHandsOverTheTypedDigits)
{
    kembleKeyBoard controller;
    controller.setKeyboardtyp(0);
    controller.setMaxLen(6);
    controller.setMinLen(8);
    controller.setShowStyal(1);
    // True selects plain mode here: the field, the callbacks and the result carry the digits
    // themselves.
    controller.setEncrypt(true);
    controller.setNeedHighlighted(true);
    // Replaces the 8 set above. Five digits remain at confirm, so a minimum still at 8 would give
    // the empty text.
    controller.setMinLen(4);
    KembleView* view = showKeyboard(controller);
    // The digits are not shuffled, so tags 400 to 405 show 1 to 6.
    for (long tag : {400, 401, 402, 403, 404, 405})
        tap(key(view, tag));
    EXPECT_EQ(view->inputfield()->text(), QStringLiteral("123456"));
    EXPECT_EQ(view->password(), QStringLiteral("123456"));
    EXPECT_FALSE(view->inputfield()->isSecureTextEntry());
    EXPECT_EQ(clicks_, std::vector<Call>({{1, "1"}, {1, "2"}, {1, "3"}, {1, "4"}, {1, "5"}, {1, "6"}}));
    EXPECT_EQ(keyboardencrypt::typedLength(), 6);
    tap(key(view, 52));
    EXPECT_EQ(deletes_, std::vector<Call>({{5, "12345"}}));
    tap(key(view, 54));
    EXPECT_EQ(results_, std::vector<Call>({{5, "12345"}}));
    // Nothing typed reaches user defaults in plain mode either.
    EXPECT_FALSE(kit::core::UserDefaults::standard().contains(QStringLiteral("Result")));
}

// Type 0 opens on the pad chosen by the show style, while types 1, 3 and 4 open on digits, letters
// and symbols. The length of the wanted string sets how many tags are read.
TEST_P(KeyboardWidthTest, FixedLayoutsReadInOrderOnEveryPad)
{
    usePhone(GetParam());
    struct Row {
        int type;
        int showStyle;
        long base;
        QString want;
    };
    const Row rows[] = {{0, 0, 100, kLow}, {0, 1, 400, kNum}, {0, 2, 300, kPun},
                        {1, 0, 400, kNum}, {3, 0, 100, kLow}, {4, 0, 300, kPun}};
    for (const Row& row : rows) {
        kembleKeyBoard controller;
        controller.setKeyboardtyp(row.type);
        controller.setShowStyal(row.showStyle);
        controller.initKembleKeboard();
        EXPECT_EQ(titles(controller.myKeyboardView(), row.base, static_cast<int>(row.want.size())), row.want)
            << "type " << row.type << " style " << row.showStyle;
    }
}

TEST_P(KeyboardWidthTest, ShuffledLayoutsChangeWithEveryBuild)
{
    usePhone(GetParam());
    kembleKeyBoard controller;
    passwordSettings(controller);
    controller.initKembleKeboard();
    const QString first = titles(controller.myKeyboardView(), 100, 26);
    // A second init on the same controller builds a new view, so the pointer has to be fetched
    // again.
    controller.initKembleKeboard();
    const QString second = titles(controller.myKeyboardView(), 100, 26);
    // Two fair shuffles of 26 letters being equal is so unlikely that a failure here means the
    // order was reused.
    EXPECT_NE(first, second);
    // Sorting shows that the shuffle only reorders: a lost or doubled letter would break the
    // alphabet.
    QString sorted = second;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
}

TEST_F(KeyboardViewTest, ShiftOnA667PointScreenShowsCapitalsAtItsFrame)
{
    usePhone(375);
    kembleKeyBoard controller;
    KembleView* view = showKeyboard(controller);
    tap(key(view, 51));
    // The key is looked up again after the tap, so this is the frame of shift in its capitals
    // state.
    EXPECT_EQ(key(view, 51)->frame(), QRectF(4, 113, 52, 55));
    EXPECT_EQ(titles(view, 100, 26), kCap);
    tap(key(view, 51));
    EXPECT_EQ(titles(view, 100, 26), kLow);
    EXPECT_FALSE(view->isCapital());
}

TEST_F(KeyboardViewTest, AKeyboardOpenedOnDigitsShowsThemAgainAfterConfirm)
{
    kembleKeyBoard controller;
    passwordSettings(controller);
    controller.setShowStyal(1);
    KembleView* view = showKeyboard(controller);
    ASSERT_TRUE(key(view, 400));
    tap(framed(view, kDigitsToLetters[0]));
    ASSERT_TRUE(key(view, 100));
    pressTimes(view, 100, 1);
    // Confirm alone brings back the pad of the show style; the keyboard is not shown again before
    // the checks.
    tap(key(view, 54));
    EXPECT_TRUE(key(view, 400));
    EXPECT_EQ(key(view, 100), nullptr);
}

TEST_F(KeyboardViewTest, SinglePadKeyboardsHaveNoWayToOtherPads)
{
    kembleKeyBoard controller;
    controller.setKeyboardtyp(1);
    KembleView* view = showKeyboard(controller);
    // This is where a type 0 digits pad has its switch to letters; on the digits-only type a tap
    // there must change nothing.
    tap(framed(view, kDigitsToLetters[0]));
    EXPECT_EQ(key(view, 100), nullptr);
    EXPECT_TRUE(key(view, 400));
}

// The mask lives in memory shared by the views. Building the second view copies the two stars into
// its field and empties that memory, and only show1() clears the field.
TEST_F(KeyboardViewTest, ANewViewShowsTheEarlierMaskUntilItIsShown)
{
    kembleKeyBoard first;
    KembleView* old = showKeyboard(first);
    pressTimes(old, 100, 2);
    kembleKeyBoard second;
    second.initKembleKeboard();
    KembleView* view = second.myKeyboardView();
    EXPECT_EQ(view->inputfield()->text(), QStringLiteral("**"));
    EXPECT_EQ(KembleMemory::passkey(), QString()) << "the new view empties the memory";
    second.show1(view);
    EXPECT_EQ(view->inputfield()->text(), QString());
}

TEST_F(KeyboardViewTest, TheDisplayFieldSitsAtItsFramePerWidthAndType)
{
    struct Row {
        int width;
        int type;
        QRectF field;
        // True when the field's parent is some view other than the keyboard view; its frame is
        // then relative to that parent.
        bool inBar;
    };
    const Row rows[] = {
        {320, 0, {40, 27, 230, 21}, false}, {375, 0, {50, 41, 270, 26}, false}, {414, 0, {55, 8, 300, 27}, true},
        {375, 1, {50, 41, 270, 26}, false}, {375, 3, {50, 41, 270, 26}, false}, {414, 4, {55, 8, 300, 27}, true},
        {320, 2, {40, 27, 230, 21}, false}, {375, 2, {55, 10, 260, 26}, true},  {414, 2, {55, 8, 300, 27}, true},
    };
    for (const Row& row : rows) {
        usePhone(row.width);
        kembleKeyBoard controller;
        controller.setKeyboardtyp(row.type);
        controller.initKembleKeboard();
        KembleView* view = controller.myKeyboardView();
        ASSERT_TRUE(view->inputfield()) << row.width << "/" << row.type;
        EXPECT_EQ(view->inputfield()->frame(), row.field) << row.width << "/" << row.type;
        EXPECT_EQ(view->inputfield()->superview() != view, row.inBar) << row.width << "/" << row.type;
        // The field only displays: text comes from the keys, and a touch on it must not start
        // system editing.
        EXPECT_FALSE(view->inputfield()->isUserInteractionEnabled());
    }
}

TEST_F(KeyboardViewTest, AnUnknownWidthOrTypeBuildsNothing)
{
    // The first row has a valid type with an unknown width, the other two a known width with a
    // type outside 0 to 4.
    const std::pair<double, int> rows[] = {{360, 0}, {320, 5}, {414, -1}};
    for (const auto& [size, type] : rows) {
        KembleView view(QRectF(0, 800, size, 300), size, false, false, false, false, false, 20, 6, false,
                        QString(), type, 0);
        EXPECT_TRUE(view.subviews().empty()) << size << "/" << type;
        EXPECT_EQ(view.inputfield(), nullptr);
        view.jiami();  // no field, nothing to hand over: no crash
    }
}

TEST_F(KeyboardViewTest, ANewControllerHasTheDefaults)
{
    kembleKeyBoard c;
    EXPECT_EQ(c.maxLen(), 40);
    EXPECT_EQ(c.minLen(), 8);
    EXPECT_EQ(c.keyboardtyp(), 0);
    EXPECT_EQ(c.showStyal(), 0);
    EXPECT_FALSE(c.randomLetter() || c.randomNumber() || c.randomSpecial() || c.encrypt() || c.needHighlighted());
    EXPECT_EQ(c.time().size(), 14);
    EXPECT_TRUE(std::all_of(c.time().begin(), c.time().end(), [](QChar ch) { return ch.isDigit(); }));
    // The view does not exist until initKembleKeboard() or a show helper builds it, so the calls
    // below must cope with a missing view.
    EXPECT_EQ(c.myKeyboardView(), nullptr);
    c.setDefaultValue(QStringLiteral("5.00"));  // no view: nothing
    kembleKeyBoard::dissMiss(nullptr);
    kembleKeyBoard::dissMisskeyboard(nullptr);
}

// --- the amount keyboard ---

struct AmountRow {
    const char* keys;  // digits, '.', '<' delete, '=' confirm
    // The expected confirm calls. The length counts the point and the decimals, so 12.50 has
    // length 5.
    std::vector<Call> results;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// AmountRow; failures then print the key string.
void PrintTo(const AmountRow& r, std::ostream* os) { *os << '"' << r.keys << '"'; }

// The TEST_F cases below use this class without a parameter, so the helpers here must not call
// GetParam().
class AmountKeyboardTest : public KeyboardViewTest, public ::testing::WithParamInterface<std::tuple<int, AmountRow>> {
protected:
    KembleView* showAmountKeyboard(kembleKeyBoard& controller)
    {
        controller.setKeyboardtyp(2);
        return showKeyboard(controller);
    }
    // Zero has tag 1010 and not 1000; the other digits follow their value, so '7' gives 1007.
    Button* digitKey(KembleView* view, char d) { return key(view, d == '0' ? 1010 : 1000 + (d - '0')); }
    // Plays a key string one tap at a time. Any character other than '.', '<' and '=' is taken as
    // a digit, so the tables must hold nothing else.
    void press(KembleView* view, const char* keys)
    {
        for (const char* k = keys; *k; ++k) {
            if (*k == '.')
                tap(titled(view, QStringLiteral(".")));
            else if (*k == '<')
                tap(key(view, 52));
            else if (*k == '=')
                tap(findButton(view, [](Button& b) { return b.titleForState(ControlState::Normal) == "确 定"; }));
            else
                tap(digitKey(view, *k));
        }
    }
};

// The rows fix the entry rules. At most ten digits stand before the point and two after it, so
// 12345678901.123 becomes 1234567890.12. A second point is ignored: 1.2.3 gives 1.23. Delete frees
// a place: in 3.149<5 the 9 is refused, delete leaves 3.1, and the 5 makes 3.15. A lone point
// gives 0.00, but .5 gives .50 without a leading zero.
const AmountRow kAmountRows[] = {
    {"12.5=", {{5, "12.50"}}},
    {"=", {{4, "0.00"}}},
    {"7=", {{4, "7.00"}}},
    {"7.=", {{4, "7.00"}}},
    {".=", {{4, "0.00"}}},
    {".5=", {{3, ".50"}}},
    {"12345678901.123=", {{13, "1234567890.12"}}},
    {"123456789012=", {{13, "1234567890.00"}}},
    {"3.149=", {{4, "3.14"}}},
    {"3.149<5=", {{4, "3.15"}}},
    {"1.2.3=", {{4, "1.23"}}},
    {"1.<.5=", {{4, "1.50"}}},
    {"<<1=", {{4, "1.00"}}},
};

INSTANTIATE_TEST_SUITE_P(Table, AmountKeyboardTest,
                         ::testing::Combine(::testing::Values(320, 375, 414), ::testing::ValuesIn(kAmountRows)));

TEST_P(AmountKeyboardTest, CompletesTheAmountToTwoDecimals)
{
    const auto& [width, row] = GetParam();
    usePhone(width);
    kembleKeyBoard controller;
    KembleView* view = showAmountKeyboard(controller);
    EXPECT_FALSE(view->inputfield()->isSecureTextEntry());
    press(view, row.keys);
    EXPECT_EQ(results_, row.results);
    // Confirm writes the completed amount back, so gold() reads 7.00 after the single key 7.
    EXPECT_EQ(view->gold(), row.results.back().text);
    EXPECT_EQ(keyboardencrypt::typedLength(), 0) << "nothing goes to the holder";
}

TEST_F(AmountKeyboardTest, ADigitAfterTheEmptyConfirmReplacesThePlaceholder)
{
    kembleKeyBoard controller;
    KembleView* view = showAmountKeyboard(controller);
    press(view, "=");
    controller.show1(view);
    // The 0.00 left by the empty confirm counts as a placeholder. Taken as typed text, its two
    // decimals would leave no room for the 5.
    press(view, "5");
    EXPECT_EQ(clicks_, std::vector<Call>({{0, QString()}, {1, QStringLiteral("5")}}));
    EXPECT_EQ(view->inputfield()->text(), QStringLiteral("5"));
}

TEST_F(AmountKeyboardTest, DeleteAndLongPressReportTheAmount)
{
    kembleKeyBoard controller;
    KembleView* view = showAmountKeyboard(controller);
    press(view, "3.1<");
    EXPECT_EQ(deletes_, std::vector<Call>({{2, QStringLiteral("3.")}}));
    touch_->longPress(kit::test::TouchDriver::centreOf(*key(view, 52)), 0.8);
    EXPECT_EQ(view->gold(), QString());
    EXPECT_EQ(deletes_.back(), (Call{0, QString()}));
    // After the long press a new amount can start with the point, so no trace of the old point may
    // remain.
    press(view, ".5=");
    EXPECT_EQ(results_.back(), (Call{3, QStringLiteral(".50")}));
}

TEST_F(AmountKeyboardTest, APresetAmountShowsInTheField)
{
    kembleKeyBoard controller;
    KembleView* view = showAmountKeyboard(controller);
    controller.setDefaultValue(QStringLiteral("0.00"));
    EXPECT_EQ(view->gold(), QStringLiteral("0.00"));
    EXPECT_EQ(view->inputfield()->text(), QStringLiteral("0.00"));
    // A preset 0.00 gives way to the first digit, so the result is 8.00.
    press(view, "8=");
    EXPECT_EQ(results_.back(), (Call{4, QStringLiteral("8.00")}));
}

TEST_F(AmountKeyboardTest, CloseHandsNoAmountOver)
{
    kembleKeyBoard controller;
    KembleView* view = showAmountKeyboard(controller);
    press(view, "42");
    // The amount keyboard's close key has its own frame, different from the one in kCloseArea.
    tap(findButton(view, [](Button& b) { return b.frame() == QRectF(281, 4, 30, 26); }));
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(view->gold(), QString());
}

}  // namespace
