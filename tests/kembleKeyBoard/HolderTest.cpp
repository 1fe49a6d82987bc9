// The password holder: key presses through the stored layouts, delete and
// clear, the time and limit checks, and the confirm into a record that the
// bank's reader decodes. The typed characters must never reach a file.

#include "kembleKeyBoard/keyboardencrypt.h"
#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tests/kembleKeyBoard/keyboardencryptTestApi.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"

#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/core/UserDefaults.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>

namespace {

using K = keyboardencrypt;

// The position of a character is its key's offset from the first tag of its layout, so the order
// here has to match what creat_LowCharArray stores: 'q' is 100 and 'm', at index 25, is 125. The
// same holds for the other three strings and their layouts.
constexpr std::string_view kLow = "qwertyuiopasdfghjklzxcvbnm";
constexpr std::string_view kCap = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr std::string_view kNum = "1234567890";
constexpr std::string_view kPun = "^+~|=,-#*_?}%.;[]!(:&`@)<>{$";

// Tag and code of a character on the fixed layouts.
std::pair<int, int> keyOf(char c)
{
    // Space belongs to none of the four strings. It has its own tag, 190, under the punctuation
    // code 15.
    if (c == ' ')
        return {190, 15};
    if (auto i = kLow.find(c); i != std::string_view::npos)
        return {100 + static_cast<int>(i), 13};
    if (auto i = kCap.find(c); i != std::string_view::npos)
        return {100 + static_cast<int>(i), 14};
    if (auto i = kNum.find(c); i != std::string_view::npos)
        return {400 + static_cast<int>(i), 16};
    // For example '&' stands at index 20 of kPun, which gives tag 320 with code 15.
    if (auto i = kPun.find(c); i != std::string_view::npos)
        return {300 + static_cast<int>(i), 15};
    // Reached for a character that is on no layout, such as a quote or a slash. Strings given to
    // type() have to stay within the four tables and the space.
    return {0, 0};
}

// The holder keeps its typed characters in static state that outlives a test, so the fixture
// prepares that state in SetUp and clears it again in TearDown. A test then types through type()
// and usually ends in confirmAndRead(), which compares what the bank's side decodes with what was
// pressed.
class HolderTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    QTemporaryDir home_;
    std::unique_ptr<testbank::KeyboardRecordReader> reader_;

    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The home moves to the temporary folder before the holder is initialised and the layouts
        // are stored. The file search in the last test looks below this same home.
        kit::core::Paths::setHome(home_.path());
        keyboard_test::installKey(0, keyboard_test::key512());
        // The reader gets the private half of the pair whose public half was just installed in
        // slot 0. A test that installs another pair has to replace the reader as well, or the
        // records can no longer be decoded.
        reader_ = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
        ASSERT_TRUE(reader_);
        K::init_keyboardencrypt();
        // Key presses look their character up in the stored layouts, and without one they are
        // refused with kNoLayout. These four calls store the fixed orders that keyOf() counts on;
        // a test that wants a shuffled order overwrites one of them later.
        K::creat_LowCharArray();
        K::creat_CapCharArray();
        K::creat_NumCharArray();
        K::creat_PunCharArray();
    }
    void TearDown() override
    {
        // The typed characters, the pinned values and the time stamp are shared by the whole
        // process. Left alone, they would carry over into the next test that runs in it.
        K::cancel();
        keyboardencryptTestApi::unpin();
        set_time_stamp(0);
    }

    // A failed ASSERT leaves this helper but not the test that called it, so the test runs on with
    // fewer characters typed and the failure is already recorded.
    static void type(const std::string& text)
    {
        for (char c : text) {
            const auto [tag, code] = keyOf(c);
            ASSERT_EQ(K::getYouButtonIndex(QString::number(tag), code), 0) << c;
        }
    }

    // Runs a confirm with a fixed valid time and decodes the record. An empty result means either
    // a refused confirm or an unreadable record: the first reports its reason through code, the
    // second fails the test here. Callers that expect a refusal therefore check code too.
    QByteArray confirmAndRead(const QString& maxLen, const QString& minLen, int* code = nullptr)
    {
        // The confirm may overwrite the time it is given, so it needs a variable and not a
        // literal.
        QString time = QStringLiteral("20261221143005");
        int error = 0;
        const QString record = K::gFunctionOnClickEvent(QString(), maxLen, minLen, time, &error);
        // Handed over before the null check, because the refused confirms are the ones whose code
        // matters.
        if (code)
            *code = error;
        if (record.isNull())
            return {};
        testbank::KeyboardReadError readError;
        const auto contents = reader_->read(record.toLatin1(), &readError);
        EXPECT_TRUE(contents) << testbank::toString(readError).toStdString();
        return contents ? contents->typed : QByteArray();
    }
};

// Takes the first and last key of each layout, where an index that is off by one would show, plus
// the space and two neighbours in the punctuation. Tag 327 is index 27, the last of the 28
// punctuation characters.
TEST_F(HolderTest, KeyPressesMapTagsThroughTheFixedLayouts)
{
    struct Row {
        int tag;
        int code;
        char want;
    };
    const Row rows[] = {{100, 13, 'q'}, {125, 13, 'm'}, {100, 14, 'Q'}, {125, 14, 'M'}, {400, 16, '1'},
                        {409, 16, '0'}, {300, 15, '^'}, {327, 15, '$'}, {190, 15, ' '}, {320, 15, '&'}, {321, 15, '`'}};
    std::string expected;
    for (const Row& r : rows) {
        ASSERT_EQ(K::getYouButtonIndex(QString::number(r.tag), r.code), 0) << r.tag;
        expected += r.want;
    }
    EXPECT_EQ(K::typedLength(), static_cast<int>(expected.size()));
    // The length alone would not reveal a wrong character, so the whole sequence is confirmed and
    // decoded. Its 11 characters fit the limits 1 to 20.
    EXPECT_EQ(confirmAndRead(QStringLiteral("20"), QStringLiteral("1")).toStdString(), expected);
}

TEST_F(HolderTest, RefusedKeyPressesChangeNothing)
{
    struct Row {
        const char* tag;
        int code;
        int result;
    };
    // The tags sit just outside their layouts: 126 is one past the 26 letters, 99 one before them,
    // 328 one past the 28 punctuation characters and 410 one past the ten digits. Tags that are
    // not plain digits get the same code as those out of range. The unknown codes 17 and 0 are
    // answered with 0 although nothing is typed, so a result of 0 does not by itself prove that a
    // character was added.
    const Row rows[] = {{"", 13, K::kMissing},    {"126", 13, K::kBadLength}, {"99", 14, K::kBadLength},
                        {"328", 15, K::kBadLength}, {"299", 15, K::kBadLength}, {"410", 16, K::kBadLength},
                        {"1a0", 13, K::kBadLength}, {"-100", 13, K::kBadLength}, {"4000000", 16, K::kBadLength},
                        {"100", 17, 0},            {"100", 0, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(K::getYouButtonIndex(QString::fromLatin1(r.tag), r.code), r.result) << r.tag << "/" << r.code;
    EXPECT_EQ(K::typedLength(), 0);
}

TEST_F(HolderTest, KeyPressWithoutAStoredLayoutIsRefused)
{
    // AES_key3 holds the digits, which code 16 reads, so removing it takes the layout away from
    // under the key press.
    kit::core::UserDefaults::standard().remove(QStringLiteral("AES_key3"));
    EXPECT_EQ(K::getYouButtonIndex(QStringLiteral("400"), 16), K::kNoLayout);
    // A letter layout is a list with one element that is itself the list of letters. A flat list
    // holding one string does not have that shape, and it is refused just like a missing layout.
    kit::core::UserDefaults::standard().set(QStringLiteral("AES_key1"), QVariantList{QStringLiteral("ab")});
    EXPECT_EQ(K::getYouButtonIndex(QStringLiteral("100"), 13), K::kNoLayout);
    EXPECT_EQ(K::typedLength(), 0);
}

TEST_F(HolderTest, DeleteRemovesTheLastCharacter)
{
    type("ab");
    // Tag 52 with code 13 is the delete key. It turns "ab" into "a", and the following "c" makes
    // "ac".
    K::functionClick(QStringLiteral("52"), 13);
    type("c");
    EXPECT_EQ(confirmAndRead(QStringLiteral("20"), QStringLiteral("1")), "ac");
    // A confirm that yields a record also empties the buffer, so the next password starts from
    // nothing.
    EXPECT_EQ(K::typedLength(), 0);
}

TEST_F(HolderTest, DeleteOnNothingAndClearing)
{
    // Delete on an empty buffer has to leave the length at 0 and not take it below.
    K::functionClick(QStringLiteral("52"), 13);
    EXPECT_EQ(K::typedLength(), 0);
    type("abc");
    K::functionClick(QStringLiteral("233"), 13);  // only the long press (code 14) clears
    // Code 14 with a tag other than 233 must not clear either: tag and code have to match
    // together.
    K::functionClick(QStringLiteral("99"), 14);
    EXPECT_EQ(K::typedLength(), 3);
    K::functionClick(QStringLiteral("233"), 14);
    EXPECT_EQ(K::typedLength(), 0);
    type("xyz");
    K::cancel();
    EXPECT_EQ(K::typedLength(), 0);
    type("uv");
    // Initialising again drops what was typed, just as cancel() does.
    K::init_keyboardencrypt();
    EXPECT_EQ(K::typedLength(), 0);
}

TEST_F(HolderTest, TheBufferIsBounded)
{
    // The buffer takes 128 characters. The next one is refused with kBadArguments and the earlier
    // ones stay. Space is tried as well, since its character does not come from a layout position.
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(K::getYouButtonIndex(QStringLiteral("400"), 16), 0);
    EXPECT_EQ(K::getYouButtonIndex(QStringLiteral("400"), 16), K::kBadArguments);
    EXPECT_EQ(K::getYouButtonIndex(QStringLiteral("190"), 15), K::kBadArguments);
    EXPECT_EQ(K::typedLength(), 128);
}

TEST_F(HolderTest, TimeChecks)
{
    // The checks run in a fixed order: null, then length, then digits, then the calendar.
    // "2026122112000a" has the full 14 characters and so fails on its digits, while an empty but
    // non-null string fails on its length. The leap years follow the Gregorian rule: 2000 is
    // divisible by 400 and has a 29 February, 1900 is divisible by 100 but not by 400 and has
    // none. Hour 24, minute 60, second 60 and year 0 are refused.
    const std::pair<QString, int> rows[] = {
        {QStringLiteral("11111111111111"), 0},
        {QStringLiteral("20240229235959"), 0},
        {QStringLiteral("20000229000000"), 0},
        {QStringLiteral("20230229000000"), K::kInvalid},
        {QStringLiteral("19000229000000"), K::kInvalid},
        {QStringLiteral("20260230120000"), K::kInvalid},
        {QStringLiteral("20260431120000"), K::kInvalid},
        {QStringLiteral("20261200120000"), K::kInvalid},
        {QStringLiteral("20261301120000"), K::kInvalid},
        {QStringLiteral("20261221240000"), K::kInvalid},
        {QStringLiteral("20261221236000"), K::kInvalid},
        {QStringLiteral("20261221235960"), K::kInvalid},
        {QStringLiteral("00001221120000"), K::kInvalid},
        {QStringLiteral("2026122112000"), K::kBadLength},
        {QStringLiteral(""), K::kBadLength},
        {QStringLiteral("2026122112000a"), K::kNotDigits},
        {QStringLiteral("2026-12-211200"), K::kNotDigits},
        {QString(), K::kMissing},
    };
    for (const auto& [time, code] : rows)
        EXPECT_EQ(K::checkTimeStamp(time), code) << time.toStdString();
}

TEST_F(HolderTest, LimitChecks)
{
    struct Row {
        QString max, min;
        int code;
    };
    // Equal limits are allowed, a maximum of zero is not. "-5" fails on its minus sign before its
    // value counts. The last maximum is too large for a 64-bit integer and must still pass, so it
    // may not wrap round to something below the minimum.
    const Row rows[] = {{QStringLiteral("20"), QStringLiteral("6"), 0},
                        {QStringLiteral("6"), QStringLiteral("6"), 0},
                        {QStringLiteral("abc"), QStringLiteral("6"), K::kNotDigits},
                        {QStringLiteral("8"), QStringLiteral("20"), K::kLimitsReversed},
                        {QStringLiteral("0"), QStringLiteral("0"), K::kInvalid},
                        {QStringLiteral("-5"), QStringLiteral("1"), K::kNotDigits},
                        {QString(), QStringLiteral("1"), K::kMissing},
                        {QStringLiteral("99999999999999999999999"), QStringLiteral("1"), 0}};
    for (const Row& r : rows)
        EXPECT_EQ(K::checkSetMaxLenAndMinLenForPassword(r.max, r.min), r.code) << r.max.toStdString();
}

TEST_F(HolderTest, InvalidTimeIsReplacedByTheCurrentGmtTime)
{
    type("abcdef");
    // 30 February passes the length and digit checks but is no date. The confirm still goes
    // through, and it writes the replacement time back into the caller's variable.
    QString time = QStringLiteral("20260230120000");
    int code = 0;
    const QString record = K::gFunctionOnClickEvent(QString(), QStringLiteral("20"), QStringLiteral("6"), time, &code);
    ASSERT_FALSE(record.isNull()) << code;
    EXPECT_EQ(time, QStringLiteral("20250101000000"));  // the manual clock's start, in GMT
    const auto contents = reader_->read(record.toLatin1());
    ASSERT_TRUE(contents);
    // The record has to carry the replacement too, not just the caller's string.
    EXPECT_EQ(contents->timeStamp, KRQ_pack_time(2025, 1, 1, 0, 0, 0));
}

TEST_F(HolderTest, OddButValidTimeIsPackedUnchanged)
{
    type("abcdef");
    // The year 1111 looks like a placeholder but is a valid date, so neither the string nor the
    // packed stamp may be exchanged for the current time.
    QString time = QStringLiteral("11111111111111");
    const QString record = K::gFunctionOnClickEvent(QString(), QStringLiteral("20"), QStringLiteral("6"), time);
    ASSERT_FALSE(record.isNull());
    EXPECT_EQ(time, QStringLiteral("11111111111111"));
    const auto contents = reader_->read(record.toLatin1());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->timeStamp, KRQ_pack_time(1111, 11, 11, 11, 11, 11));
}

// The steps build on each other: a refused confirm leaves the buffer as it was, so the five
// characters typed once serve three refusals, and one more makes them long enough.
TEST_F(HolderTest, LengthLimitsRefuseTheConfirmAndKeepTheCharacters)
{
    int code = 0;
    EXPECT_TRUE(confirmAndRead(QStringLiteral("20"), QStringLiteral("6"), &code).isEmpty());
    // With nothing typed the answer is kMissing, not kBadLength, although 0 is also below the
    // minimum of 6.
    EXPECT_EQ(code, K::kMissing);

    type("abcde");
    EXPECT_TRUE(confirmAndRead(QStringLiteral("20"), QStringLiteral("6"), &code).isEmpty());
    EXPECT_EQ(code, K::kBadLength);
    EXPECT_EQ(K::typedLength(), 5);
    // Broken limits fall back to 6..20: still too short.
    EXPECT_TRUE(confirmAndRead(QStringLiteral("abc"), QStringLiteral("1"), &code).isEmpty());
    // The minimum of "1" would have let five characters through. The refusal shows that one broken
    // limit discards both.
    EXPECT_EQ(code, K::kBadLength);
    EXPECT_TRUE(confirmAndRead(QStringLiteral("8"), QStringLiteral("20"), &code).isEmpty());
    EXPECT_EQ(code, K::kBadLength);
    // Six characters now meet the fallback minimum exactly, so the same broken maximum no longer
    // stands in the way.
    type("f");
    EXPECT_EQ(confirmAndRead(QStringLiteral("abc"), QStringLiteral("6"), &code), "abcdef");
    EXPECT_EQ(code, 0);

    // Ten characters against a maximum of 9 test the upper limit. The buffer was emptied by the
    // confirm before.
    type("abcdefghij");
    EXPECT_TRUE(confirmAndRead(QStringLiteral("9"), QStringLiteral("1"), &code).isEmpty());
    EXPECT_EQ(code, K::kBadLength);
    EXPECT_EQ(K::typedLength(), 10);
}

// The limit of 60 admits both lengths, so the refusal of 51 characters comes from the record's own
// capacity. That is why its code is kBadArguments and not kBadLength. The characters stay in the
// buffer here too.
TEST_F(HolderTest, FiftyCharactersMakeARecordAndFiftyOneDoNot)
{
    const std::string fifty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";
    ASSERT_EQ(fifty.size(), 50u);
    type(fifty);
    EXPECT_EQ(confirmAndRead(QStringLiteral("60"), QStringLiteral("1")).toStdString(), fifty);

    type(fifty + "Y");
    int code = 0;
    EXPECT_TRUE(confirmAndRead(QStringLiteral("60"), QStringLiteral("1"), &code).isEmpty());
    EXPECT_EQ(code, K::kBadArguments);
    EXPECT_EQ(K::typedLength(), 51);
}

TEST_F(HolderTest, EncryptRefusesCharactersOutsideThePermittedSet)
{
    K holder;
    ASSERT_EQ(holder.InitCtx("20261221143005"), 0);
    std::string buffer(8192, '\0');
    // Both quotes, the slash, the backslash, a control character and a byte above 127 are refused.
    // A single InitCtx serves the whole loop and the good call after it, so a refusal must not
    // spoil the context.
    for (const char* bad : {"ab\"c", "ab'c", "a/b", "a\\b", "tab\there", "\x80x"}) {
        EXPECT_EQ(holder.Encrypt(bad, static_cast<uint32_t>(std::strlen(bad)), buffer.data(), 8192), K::kInvalid) << bad;
    }
    const char* fine = "All printable: !#$%&()*+,-.:;<=>?@[]^_`{|}~ 09";
    const int len = holder.Encrypt(fine, static_cast<uint32_t>(std::strlen(fine)), buffer.data(), 8192);
    ASSERT_GT(len, 0);
    // The returned length does not count the terminating zero that follows the record.
    EXPECT_EQ(buffer[static_cast<size_t>(len)], '\0');
    const auto contents = reader_->read(QByteArray(buffer.data(), len));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->typed, fine);
}

TEST_F(HolderTest, InstanceOperationsReportTheirCodes)
{
    K holder;
    std::string buffer(8192, '\0');
    // Valid arguments do not help before InitCtx has run: the missing context is reported.
    EXPECT_EQ(holder.Encrypt("abc", 3, buffer.data(), 8192), K::kNoContext);
    EXPECT_EQ(holder.InitCtx(nullptr), K::kMissing);
    // InitCtx reports a bad time and does not replace it, unlike the confirm.
    EXPECT_EQ(holder.InitCtx("2026122114300"), K::kBadLength);
    EXPECT_EQ(holder.InitCtx("2026122114300x"), K::kNotDigits);
    ASSERT_EQ(holder.InitCtx("20261221143005"), 0);
    // The time of the context lands in a stamp shared by the process, which is why TearDown sets
    // it back to 0.
    EXPECT_EQ(getTimeStamp(), KRQ_pack_time(2026, 12, 21, 14, 30, 5));
    EXPECT_EQ(holder.Encrypt(nullptr, 3, buffer.data(), 8192), K::kBadArguments);
    EXPECT_EQ(holder.Encrypt("abc", 0, buffer.data(), 8192), K::kBadArguments);
    EXPECT_EQ(holder.Encrypt("abc", 3, nullptr, 8192), K::kBadArguments);
    // The output buffer must offer at least 8192 bytes, even for three characters; one byte less
    // is refused.
    EXPECT_EQ(holder.Encrypt("abc", 3, buffer.data(), 8191), K::kBadArguments);

    // Without the modulus of slot 0 no context can be made. The confirm passes that code on and
    // keeps the six characters.
    kit::core::Settings::shared().remove(QStringLiteral("keyboard.rsa.modulus0"));
    K other;
    EXPECT_EQ(other.InitCtx("20261221143005"), K::kNoContext);
    type("abcdef");
    int code = 0;
    EXPECT_TRUE(confirmAndRead(QStringLiteral("20"), QStringLiteral("6"), &code).isEmpty());
    EXPECT_EQ(code, K::kNoContext);
    EXPECT_EQ(K::typedLength(), 6);
}

TEST_F(HolderTest, PinnedConfirmsAreReproducible)
{
    keyboardencryptTestApi::pin(0x31415926u, 0x27182818u, 0x16180338u);
    kit::core::Settings::shared().set(QStringLiteral("keyboard.disturbBefore"), 5);
    kit::core::Settings::shared().set(QStringLiteral("keyboard.disturbAfter"), 1);
    // The text is typed anew each time, because a successful confirm empties the buffer.
    auto confirm = [this]() {
        type("Repeat1");
        QString time = QStringLiteral("20261221143005");
        return K::gFunctionOnClickEvent(QString(), QStringLiteral("20"), QStringLiteral("6"), time);
    };
    const QString a = confirm();
    const QString b = confirm();
    ASSERT_FALSE(a.isNull());
    // Takes the text before the first closing tag. Were the tag absent, section() would return the
    // whole record, and the two comparisons below could not both hold.
    const auto cipherData = [](const QString& r) { return r.section(QStringLiteral("</CipherData>"), 0, 0); };
    EXPECT_EQ(cipherData(a), cipherData(b));
    // With the values pinned the cipher data repeats, but the part of the record behind it still
    // differs between two confirms.
    EXPECT_NE(a, b);
    const auto contents = reader_->read(a.toLatin1());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->before, 5);
    EXPECT_EQ(contents->after, 1);
    EXPECT_EQ(contents->typed, "Repeat1");
}

TEST_F(HolderTest, LargerKeysWorkThroughTheConfirm)
{
    // The key is exchanged after the holder was initialised and without initialising it again, so
    // the confirm has to pick up the key installed at that moment.
    keyboard_test::installKey(0, keyboard_test::key2048());
    reader_ = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key2048().privatePem);
    type("Big key 2048");
    EXPECT_EQ(confirmAndRead(QStringLiteral("20"), QStringLiteral("6")), "Big key 2048");
}

TEST_F(HolderTest, ShuffledLayoutsArePermutationsStoredInTheDefaults)
{
    struct Row {
        QVariantList (*create)();
        const char* key;
        std::string_view start;
        // The two letter layouts are wrapped in an outer list of one element, the digits and the
        // punctuation are flat.
        bool nested;
    };
    const Row rows[] = {{&K::creatLowCharArray, "AES_key1", "abcdefghijklmnopqrstuvwxyz", true},
                        {&K::creatCapCharArray, "AES_key2", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
                        {&K::creatNumCharArray, "AES_key3", "0123456789", false},
                        {&K::creatPunCharArray, "AES_key4", "^$=*()%[]<>+&!~;{}.:|#-_,`@?", false}};
    for (const Row& r : rows) {
        QSet<QString> orders;
        for (int i = 0; i < 20; ++i) {
            QVariantList layout = r.create();
            // What the call returns must equal what is stored, because the key presses read the
            // stored list while a caller draws the returned one.
            ASSERT_EQ(kit::core::UserDefaults::standard().array(QString::fromLatin1(r.key)), layout) << r.key;
            if (r.nested) {
                ASSERT_EQ(layout.size(), 1);
                layout = layout.first().toList();
            }
            QString order;
            for (const QVariant& v : layout)
                order += v.toString();
            std::string sorted = order.toStdString();
            std::string want(r.start);
            // Sorting both sides leaves the order out of the comparison, so a lost or doubled
            // character shows as a difference.
            std::sort(sorted.begin(), sorted.end());
            std::sort(want.begin(), want.end());
            ASSERT_EQ(sorted, want) << r.key;
            orders.insert(order);
        }
        // Even ten digits have 3,628,800 orders, so 20 shuffles hardly ever repeat one. The margin
        // keeps a rare repeat from failing the test.
        EXPECT_GT(orders.size(), 15) << r.key;
    }
    // Every position takes many characters over many shuffles.
    QSet<QString> first;
    // If the shuffle is even, a given digit misses the first place 200 times in a row with a
    // chance of 0.9 to the power 200, below one in a billion.
    for (int i = 0; i < 200; ++i)
        first.insert(K::creatNumCharArray().first().toString());
    EXPECT_EQ(first.size(), 10);
}

TEST_F(HolderTest, ShuffledLayoutDrivesTheKeyPresses)
{
    const QVariantList layout = K::creatNumCharArray();
    ASSERT_EQ(layout.size(), 10);
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        // The tag names a position and not a digit: if the shuffled list starts with "7", tag 400
        // types a 7.
        ASSERT_EQ(K::getYouButtonIndex(QString::number(400 + i), 16), 0);
        expected += layout[i].toString().toStdString();
    }
    EXPECT_EQ(confirmAndRead(QStringLiteral("20"), QStringLiteral("6")).toStdString(), expected);
}

// Reads every file below dir and answers the first that holds needle.
QString fileContaining(const QString& dir, const QByteArray& needle)
{
    // Hidden and system files are included, since a leak could sit in a file that a plain listing
    // passes over.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = f.readAll();
        // Qt strings are UTF-16 in memory, so text written from one directly would escape a search
        // for single bytes. Each Latin-1 character becomes one 16-bit unit, hence twice the size.
        // The byte array copies the data while the temporary string is still alive.
        const QByteArray utf16(reinterpret_cast<const char*>(QString::fromLatin1(needle).utf16()), needle.size() * 2);
        if (data.contains(needle) || data.contains(utf16))
            return path;
    }
    return {};
}

TEST_F(HolderTest, TypedCharactersNeverReachAFileOrADefault)
{
    // An irregular mix of letters and digits, so that a hit in a file is hardly a coincidence.
    const std::string secret = "Zq7XwK9pLm";
    const QByteArray needle = QByteArray::fromStdString(secret);
    auto& defaults = kit::core::UserDefaults::standard();
    auto checkNowhere = [&](const char* when) {
        // Pending defaults are written out first, otherwise the search could miss a value that is
        // still in memory.
        defaults.synchronize();
        EXPECT_TRUE(fileContaining(kit::core::Paths::home(), needle).isEmpty()) << when;
        EXPECT_TRUE(fileContaining(QDir(kit::core::Paths::resources()).filePath(QStringLiteral("settings")), needle)
                        .isEmpty())
            << when;
        const QVariantMap all = [&] {
            QVariantMap m;
            for (const QString& key : {QStringLiteral("Result"), QStringLiteral("Length"), QStringLiteral("passkey"),
                                       QStringLiteral("kemble_tmp_result")})
                m.insert(key, defaults.object(key));
            return m;
        }();
        // An absent key gives an invalid QVariant, so even an empty value stored under one of
        // these names fails the check.
        for (auto it = all.begin(); it != all.end(); ++it)
            EXPECT_FALSE(it.value().isValid()) << when << " " << it.key().toStdString();
        EXPECT_FALSE(QFile::exists(QDir(kit::core::Paths::documents()).filePath(QStringLiteral("iTunesMes.plist"))));
    };

    type(secret);
    checkNowhere("while typing");
    K::functionClick(QStringLiteral("52"), 13);
    // Types the deleted last character again, so the buffer holds the full secret for the confirms
    // that follow.
    type(secret.substr(secret.size() - 1));
    checkNowhere("after a delete");
    int code = 0;
    // Ten characters exceed the maximum of 8. The refusal keeps them in memory, and the later
    // confirm shows that by decoding the whole secret.
    EXPECT_TRUE(confirmAndRead(QStringLiteral("8"), QStringLiteral("6"), &code).isEmpty());
    EXPECT_EQ(code, K::kBadLength);
    checkNowhere("after a refused confirm");
    EXPECT_EQ(confirmAndRead(QStringLiteral("20"), QStringLiteral("6")).toStdString(), secret);
    checkNowhere("after the confirm");
    EXPECT_EQ(K::typedLength(), 0);
}

}  // namespace
