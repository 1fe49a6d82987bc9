// The keyboard record: the client's context and generator against the bank's
// independent reader (tools/testbank/keyboard), with pinned environment words
// where a record must be reproducible and the entry pattern set in the settings.

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "kembleKeyBoard/lib/KRQ_Settings.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"
#include "tools/testbank/server/DemoBankPages.h"
#include "tools/testbank/server/TestBank.h"

#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using testbank::KeyboardReadError;
using testbank::KeyboardRecordReader;

// The environment words stay nonzero because a reset with a zero word fails. kCpu is even, which
// selects the MD5 and triple DES pair; setting its lowest bit gives the odd word for the other
// pair.
constexpr uint32_t kMouse = 0x1234567u;
constexpr uint32_t kReg = 0x89abcdefu;
constexpr uint32_t kCpu = 0x2468ace0u;

// unique_ptr skips its deleter for a null pointer, so a Ctx holding a failed init_encrypt_ctx
// needs no special handling.
struct CtxFree {
    void operator()(encrypt_ctx* c) const { destroy_encrypt_ctx(c); }
};
using Ctx = std::unique_ptr<encrypt_ctx, CtxFree>;

// Both fields hold base64 text as it stands in the record, and both are empty when the envelope
// was not recognised.
struct Parts {
    QByteArray cipherData;
    QByteArray cipherSeed;
};

// Cuts the two payloads out by searching for the fixed tags, which cannot occur inside base64 text
// because '<' is not in its alphabet. A record without the opening text or either closing tag
// gives empty parts, so callers compare or assert instead of handling an error.
Parts partsOf(const QByteArray& record)
{
    const QByteArray head = "<Data><Version>1.1</Version><CipherData>";
    const int mid = record.indexOf("</CipherData><CipherSeed>");
    const int end = record.indexOf("</CipherSeed></Data>");
    if (!record.startsWith(head) || mid < 0 || end < 0)
        return {};
    // 25 is the length of "</CipherData><CipherSeed>": 13 characters for the closing tag and 12
    // for the opening one. It must change along with the separator searched for above.
    return {record.mid(head.size(), mid - head.size()), record.mid(mid + 25, end - mid - 25)};
}

// Keeps the two sides in step: key slot 0 and the reader's private key come from the same pair,
// and the packed time is fixed. Client and reader both take the entry pattern from the shared
// settings, so a test that changes a setting changes it for both.
class RecordTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    std::unique_ptr<KeyboardRecordReader> reader_;

    void SetUp() override
    {
        useKey(keyboard_test::key512());
        set_time_stamp(KRQ_pack_time(2026, 12, 21, 14, 30, 5));
    }
    // The time stamp is set without a context, so it would outlast the test. Zero hands the time
    // back to the clock. TearDown runs before the members are destroyed, so the clock and settings
    // scopes are still in place here.
    void TearDown() override { set_time_stamp(0); }

    // Call this before init_encrypt_ctx when the key size matters, since the context's seed length
    // follows the installed key. The ASSERT leaves only this helper: a failure during SetUp keeps
    // the test body from running, but a test that calls it directly carries on.
    void useKey(const keyboard_test::TestKeyPair& pair)
    {
        keyboard_test::installKey(0, pair);
        reader_ = KeyboardRecordReader::fromPrivateKeyPem(pair.privatePem);
        ASSERT_TRUE(reader_);
    }

    // The record format's entry pattern, for the client and the reader alike.
    static void usePattern(int before, int after)
    {
        kit::core::Settings::shared().set(QStringLiteral("keyboard.disturbBefore"), before);
        kit::core::Settings::shared().set(QStringLiteral("keyboard.disturbAfter"), after);
    }

    // Order matters: the pattern and the pinned words must be in place before the reset, because
    // the reset reads the counts and generates the key and disturb block from the words. The
    // context comes back ready for characters. EXPECT is used because ASSERT cannot return from a
    // function with a result.
    static Ctx pinnedContext(int before, int after, uint32_t mouse = kMouse)
    {
        usePattern(before, after);
        Ctx ctx(init_encrypt_ctx());
        EXPECT_TRUE(ctx);
        if (ctx) {
            // Success values differ between the functions: pinning, like getSeed1, deriveKey and
            // generate, answers 0, while resetting, inserting and writing the record answer 1.
            EXPECT_EQ(KRQ_pin_encrypt_ctx(ctx.get(), mouse, kReg, kCpu), 0);
            EXPECT_EQ(reset_encrypt_ctx(ctx.get()), 1);
        }
        return ctx;
    }

    // Resetting first drops what was typed before, so one context can make several records in a
    // row. With pinned words the reset rebuilds the same key and disturb block; without them it
    // draws new words.
    static QByteArray record(encrypt_ctx* ctx, const std::string& typed)
    {
        EXPECT_EQ(reset_encrypt_ctx(ctx), 1);
        for (char c : typed)
            EXPECT_EQ(insert_data_to_encrypt_ctx(ctx, static_cast<uint8_t>(c)), 1);
        // Room for the largest record: 8191 plain entries and about 110 bytes of inner tags come
        // to roughly 11,100 base64 characters, to which the envelope and seed add a few hundred.
        std::string out(16384, '\0');
        uint32_t len = 0;
        EXPECT_EQ(get_xml_data_from_encrypt_ctx(ctx, out.data(), static_cast<uint32_t>(out.size()), &len), 1);
        return QByteArray(out.data(), static_cast<int>(len));
    }
};

TEST_F(RecordTest, PinnedRecordsShareCipherDataAndTheReaderRecoversTheText)
{
    Ctx ctx = pinnedContext(3, 2);
    // The space and the markup characters check that typed text survives being carried inside the
    // inner XML.
    const std::string typed = "Pass word<&>9";
    const QByteArray a = record(ctx.get(), typed);
    const QByteArray b = record(ctx.get(), typed);
    const Parts pa = partsOf(a);
    const Parts pb = partsOf(b);
    ASSERT_FALSE(pa.cipherData.isEmpty());
    EXPECT_EQ(pa.cipherData, pb.cipherData);
    EXPECT_NE(pa.cipherSeed, pb.cipherSeed);  // only the RSA padding differs
    // A 512-bit key gives a 64-byte seed, and base64 turns 64 bytes into 22 groups of four
    // characters, 88 in all.
    EXPECT_EQ(pa.cipherSeed.size(), 88);

    for (const QByteArray& r : {a, b}) {
        KeyboardReadError error;
        const auto contents = reader_->read(r, &error);
        ASSERT_TRUE(contents) << testbank::toString(error).toStdString();
        EXPECT_EQ(contents->typed.toStdString(), typed);
        EXPECT_EQ(contents->before, 3);
        EXPECT_EQ(contents->after, 2);
        EXPECT_EQ(contents->mouse, kMouse);
        EXPECT_EQ(contents->reg, kReg);
        EXPECT_EQ(contents->cpu, kCpu);
        EXPECT_EQ(contents->timeStamp, KRQ_pack_time(2026, 12, 21, 14, 30, 5));
        EXPECT_EQ(contents->disturbType, 5);
        EXPECT_EQ(contents->disturbLength, 8192u);
        // The reader has only the record and the private key, so a match here shows that the AES
        // key can be recovered from the seed alone.
        EXPECT_EQ(contents->aesKey, QByteArray(reinterpret_cast<const char*>(ctx->key), 32));
    }
}

TEST_F(RecordTest, GeneratorAgreesWithTheIndependentReader)
{
    // Both pairs: even processor word (MD5, triple DES) and odd (SHA-1, AES-256).
    for (uint32_t cpu : {kCpu, kCpu | 1u}) {
        // This is the time pinned by the fixture. It is passed to both implementations, because
        // the disturb block depends on the time as well as on the three words.
        const uint32_t t = getTimeStamp();
        std::string data(8192, '\0');
        uint8_t key[32];
        uint32_t dataLen = 0;
        uint32_t keyLen = 0;
        ASSERT_EQ(generateCore(t, kMouse, kReg, cpu, 8192, 5, reinterpret_cast<uint8_t*>(data.data()), &dataLen, key,
                               &keyLen),
                  0);
        ASSERT_EQ(dataLen, 8192u);
        EXPECT_EQ(keyLen, 32u);
        // The argument order differs from generateCore: here the words come first, then the time,
        // the type and the length, whereas generateCore takes the time first and the length before
        // the type.
        const auto expected = KeyboardRecordReader::disturbBlock(kMouse, kReg, cpu, t, 5, 8192);
        ASSERT_TRUE(expected);
        EXPECT_EQ(QByteArray::fromStdString(data), *expected) << "cpu " << cpu;
        // Other tests rely on this alphabet of lower-case letters and digits: a typed capital can
        // never be mistaken for a disturb entry.
        for (char c : data)
            ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        for (uint8_t b : key)
            EXPECT_NE(b, 0);
    }
}

TEST_F(RecordTest, RecordsWithFreshWordsDifferAndBothDecode)
{
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    const std::string typed = "abc123XYZ!";
    const QByteArray a = record(ctx.get(), typed);
    const QByteArray b = record(ctx.get(), typed);
    // The time stamp is the same for both records, so the difference has to come from the words
    // drawn at each reset.
    EXPECT_NE(partsOf(a).cipherData, partsOf(b).cipherData);
    const auto ra = reader_->read(a);
    const auto rb = reader_->read(b);
    ASSERT_TRUE(ra);
    ASSERT_TRUE(rb);
    EXPECT_EQ(ra->typed.toStdString(), typed);
    EXPECT_EQ(rb->typed.toStdString(), typed);
    // One word could repeat by chance, so a difference in any of the three is enough.
    EXPECT_TRUE(ra->mouse != rb->mouse || ra->reg != rb->reg || ra->cpu != rb->cpu);
    // Freshly drawn processor words are expected to be even, so records from unpinned contexts use
    // the MD5 and triple DES pair. The odd branch is reached above by passing the word directly.
    EXPECT_EQ(ra->cpu % 2, 0u);
    EXPECT_EQ(rb->cpu % 2, 0u);
}

// Short passwords from the disturb alphabet itself are the likeliest to look
// like disturb entries; every one must still read back as typed.
TEST_F(RecordTest, ShortPasswordsFromTheDisturbAlphabetReadBack)
{
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 150; ++i) {
        std::string typed;
        // Lengths cycle through 1, 2 and 3, giving 50 passwords of each. The record call in this
        // loop resets the context, so each password also meets fresh words.
        const int length = 1 + i % 3;
        for (int k = 0; k < length; ++k) {
            uint32_t v = 0;
            ASSERT_EQ(KRQ_random_below(static_cast<uint32_t>(alphabet.size()), &v), 0);
            typed += alphabet[v];
        }
        testbank::KeyboardReadError error;
        const auto contents = reader_->read(record(ctx.get(), typed), &error);
        ASSERT_TRUE(contents) << typed << ": " << testbank::toString(error).toStdString();
        EXPECT_EQ(contents->typed.toStdString(), typed);
    }
}

TEST_F(RecordTest, CountsAreTheSettingsOfTheRecordFormat)
{
    const auto& settings = kit::core::Settings::shared();
    // A missing or refused setting becomes 0, which the lower bounds below reject, so the test
    // cannot go on with a made-up pattern.
    const qint64 before = settings.integer({QStringLiteral("keyboard.disturbBefore"), 1, 7, std::nullopt}).value_or(0);
    const qint64 after = settings.integer({QStringLiteral("keyboard.disturbAfter"), 1, 2, std::nullopt}).value_or(0);
    ASSERT_GE(before, 1);
    ASSERT_LE(before, 7);
    ASSERT_GE(after, 1);
    ASSERT_LE(after, 2);
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    // The counts must stay the same from reset to reset, although the environment words are drawn
    // anew each time.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(reset_encrypt_ctx(ctx.get()), 1);
        ASSERT_EQ(ctx->before_count, static_cast<uint32_t>(before));
        ASSERT_EQ(ctx->after_count, static_cast<uint32_t>(after));
    }
    // A round trip over the shipped values: the reader finds the same pattern.
    const auto contents = reader_->read(record(ctx.get(), "shipped pattern"));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->typed, "shipped pattern");
    EXPECT_EQ(contents->before, before);
    EXPECT_EQ(contents->after, after);
}

// With pattern (1, 1) and a disturb block that starts "644cc", the entries of
// "4c" are 6 4 4 | 4 c c: as (3, 2) they would also spell "4". Only the
// format's pattern is read, so the record reads back as typed. (Mouse word
// 0x4c found by a search over the disturb blocks of the fixture's time stamp.)
TEST_F(RecordTest, RecordsThatWouldFitTwoPatternsReadBack)
{
    // With one entry before and one after, '4' becomes 6 4 4 and 'c' becomes 4 c c, using up the
    // disturb characters 6, 4, 4, c. Read as (3, 2), the same six entries are 6 4 4, then a typed
    // 4, then c c, which matches the block's first five characters just as well.
    Ctx ctx = pinnedContext(1, 1, 0x4cu);
    const QByteArray r = record(ctx.get(), "4c");
    // Guards the premise: if the generator gave another block for this mouse word, the two
    // readings would no longer both fit and the test would pass without proving anything.
    ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(ctx->disturb), 5), "644cc");
    KeyboardReadError error = KeyboardReadError::None;
    const auto contents = reader_->read(r, &error);
    ASSERT_TRUE(contents) << testbank::toString(error).toStdString();
    EXPECT_EQ(contents->typed, "4c");
    EXPECT_EQ(contents->before, 1);
    EXPECT_EQ(contents->after, 1);
}

TEST_F(RecordTest, ReaderRefusesARecordMadeWithAnotherPattern)
{
    // Capitals never occur in the disturb block: no pattern but the true one fits them.
    Ctx ctx = pinnedContext(1, 2);
    const QByteArray r = record(ctx.get(), "ABC");
    // Shows that the record is good under its own pattern, so the refusals below come from the
    // changed settings alone.
    ASSERT_TRUE(reader_->read(r));
    // Of the 14 patterns in range, 13 are wrong. Three characters under (1, 2) make 12 entries,
    // which (2, 1) also divides into groups of four, but it then expects a disturb character where
    // 'A' stands.
    for (int before = 1; before <= 7; ++before) {
        for (int after = 1; after <= 2; ++after) {
            if (before == 1 && after == 2)
                continue;
            usePattern(before, after);
            KeyboardReadError error = KeyboardReadError::None;
            EXPECT_FALSE(reader_->read(r, &error)) << before << "/" << after;
            EXPECT_EQ(error, KeyboardReadError::Pattern) << before << "/" << after;
        }
    }
}

TEST_F(RecordTest, PatternSettingsOutOfRangeMakeNoRecord)
{
    struct Row {
        QVariant before, after;
    };
    // The rows cover both ends of the ranges 1 to 7 and 1 to 2, a number too large for an integer,
    // a string that merely looks like a number, and a fraction. The invalid QVariant in the last
    // row stands for a setting that is absent.
    const Row rows[] = {{0, 1}, {8, 1}, {1, 0}, {1, 3}, {1e300, 1}, {QStringLiteral("3"), 1}, {2.5, 1}, {1, QVariant()}};
    for (const Row& row : rows) {
        // Writes a valid pattern again, which undoes the bad settings left by the previous row.
        Ctx ctx = pinnedContext(1, 1);
        ASSERT_TRUE(ctx);
        // Made while the settings are still valid, so the reader's later refusal is due to the
        // settings and not to the record.
        const QByteArray good = record(ctx.get(), "abc");
        kit::core::Settings::shared().set(QStringLiteral("keyboard.disturbBefore"), row.before);
        if (row.after.isValid())
            kit::core::Settings::shared().set(QStringLiteral("keyboard.disturbAfter"), row.after);
        else
            kit::core::Settings::shared().remove(QStringLiteral("keyboard.disturbAfter"));
        EXPECT_EQ(reset_encrypt_ctx(ctx.get()), 0) << row.before.toString().toStdString();
        EXPECT_EQ(ctx->last_error, KRQ_ERR_SETTING);
        // A failed reset must not leave the key of the earlier record usable: the key length drops
        // to 0 and the next character is refused.
        EXPECT_EQ(ctx->key_len, 0u);
        EXPECT_EQ(insert_data_to_encrypt_ctx(ctx.get(), 'a'), 0);
        KeyboardReadError error = KeyboardReadError::None;
        EXPECT_FALSE(reader_->read(good, &error));
        EXPECT_EQ(error, KeyboardReadError::Settings);
    }
}

TEST_F(RecordTest, LargerKeysCarryALongerSeed)
{
    // Must come before init_encrypt_ctx, which sizes the seed from the installed key: 2048 bits
    // make 256 bytes, or 344 characters of base64.
    useKey(keyboard_test::key2048());
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->seed_len, 256u);
    const QByteArray r = record(ctx.get(), "longer key");
    EXPECT_EQ(partsOf(r).cipherSeed.size(), 344);
    const auto contents = reader_->read(r);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->typed, "longer key");
}

TEST_F(RecordTest, EntriesFollowThePatternAndMarksCoverThem)
{
    Ctx ctx = pinnedContext(2, 2);
    for (char c : std::string("wxyz"))
        ASSERT_EQ(insert_data_to_encrypt_ctx(ctx.get(), static_cast<uint8_t>(c)), 1);
    // Each of the four characters brings two disturb entries before it and two after, so 4 times 5
    // makes 20 entries and 16 disturb characters are used. The marks take one bit per entry, and
    // 20 bits need 3 bytes.
    ASSERT_EQ(ctx->input_len, 20u);
    EXPECT_EQ(ctx->marks_len, 3u);
    EXPECT_EQ(ctx->disturb_pos, 16);
    // For g = 1, entries 5 to 9 are disturb 4, disturb 5, 'x', disturb 6 and disturb 7: the
    // disturb block is read straight on, with no character skipped between groups.
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(ctx->input[g * 5 + 0], ctx->disturb[g * 4 + 0]);
        EXPECT_EQ(ctx->input[g * 5 + 1], ctx->disturb[g * 4 + 1]);
        EXPECT_EQ(ctx->input[g * 5 + 2], "wxyz"[g]);
        EXPECT_EQ(ctx->input[g * 5 + 3], ctx->disturb[g * 4 + 2]);
        EXPECT_EQ(ctx->input[g * 5 + 4], ctx->disturb[g * 4 + 3]);
    }
    std::string out(8192, '\0');
    uint32_t len = 0;
    ASSERT_EQ(GenOutPutData(ctx.get(), out.data(), 8192, &len), 1);
    const Parts parts = partsOf(QByteArray(out.data(), static_cast<int>(len)));
    const QByteArray enc = QByteArray::fromBase64(parts.cipherData);
    std::string inner(enc.size(), '\0');
    uint32_t innerLen = 0;
    ASSERT_EQ(syDecrypt(ctx->key, 32, reinterpret_cast<const uint8_t*>(enc.constData()), static_cast<uint32_t>(enc.size()),
                        reinterpret_cast<uint8_t*>(inner.data()), &innerLen),
              0);
    // The buffer was sized for the encrypted data, which is longer than the text, so it is cut to
    // the length syDecrypt reports before comparing.
    inner.resize(innerLen);
    const std::string entries(reinterpret_cast<const char*>(ctx->input), 20);
    EXPECT_EQ(inner, "<PlainData><Version>1.1</Version><BackgroundDisturb>AAAA</BackgroundDisturb><AllInPut>" + entries
                         + "</AllInPut></PlainData>");
}

TEST_F(RecordTest, EmptyContextYieldsNoRecord)
{
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    char out[16];
    // A nonzero start value shows that the refusal itself sets the length to 0.
    uint32_t len = 77;
    EXPECT_EQ(GenOutPutData(ctx.get(), out, sizeof out, &len), 0);
    EXPECT_EQ(len, 0u);
}

TEST_F(RecordTest, OutputBufferIsChecked)
{
    Ctx ctx = pinnedContext(1, 1);
    ASSERT_EQ(insert_data_to_encrypt_ctx(ctx.get(), 'a'), 1);
    uint32_t need = 0;
    // A null buffer with no room is a size query: it succeeds and reports the exact length. That
    // length covers no terminator, as the last byte of the filled buffer is the closing '>'.
    ASSERT_EQ(GenOutPutData(ctx.get(), nullptr, 0, &need), 1);
    std::string out(need, '\0');
    uint32_t len = 5;
    EXPECT_EQ(GenOutPutData(ctx.get(), out.data(), need - 1, &len), KRQ_ERR_BUFFER_SIZE);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(GenOutPutData(ctx.get(), out.data(), need, &len), 1);
    EXPECT_EQ(len, need);
    EXPECT_EQ(out.back(), '>');
}

// The entry room (8191, so the marks fit their 1024 bytes) runs out before the disturb block.
TEST_F(RecordTest, FullContextRefusesACharacterWithoutChangingIt)
{
    Ctx ctx = pinnedContext(7, 2);
    int accepted = 0;
    while (insert_data_to_encrypt_ctx(ctx.get(), 'q') == 1)
        ++accepted;
    // Pattern (7, 2) costs 10 entries per character, so 8191 entries hold 819 characters. These
    // fill 8190 entries and use 819 times 9, or 7371, of the 8192 disturb characters.
    EXPECT_EQ(accepted, KRQ_MAX_ENTRIES / 10);
    const uint32_t entries = ctx->input_len;
    const int32_t pos = ctx->disturb_pos;
    // A refused character must leave the counts alone, since a partly written group would shift
    // the pattern for the reader.
    EXPECT_EQ(insert_data_to_encrypt_ctx(ctx.get(), 'q'), 0);
    EXPECT_EQ(ctx->input_len, entries);
    EXPECT_EQ(ctx->disturb_pos, pos);
    EXPECT_LE(ctx->marks_len, sizeof ctx->marks);
    // Even the largest context still makes a record the reader takes.
    uint32_t need = 0;
    ASSERT_EQ(GenOutPutData(ctx.get(), nullptr, 0, &need), 1);
    std::string out(need, '\0');
    uint32_t len = 0;
    ASSERT_EQ(GenOutPutData(ctx.get(), out.data(), need, &len), 1);
    const auto contents = reader_->read(QByteArray(out.data(), static_cast<int>(len)));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->typed, QByteArray(accepted, 'q'));
}

TEST_F(RecordTest, ZeroTimeStampUsesThePackedLocalClock)
{
    // Undoes the fixture's fixed time, so that the clock is consulted.
    set_time_stamp(0);
    // The manual clock starts at 2025-01-01 00:00:00 UTC: 08:00 in the device's Asia/Shanghai.
    EXPECT_EQ(getTimeStamp1(), KRQ_pack_time(2025, 1, 1, 8, 0, 0));
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    const auto contents = reader_->read(record(ctx.get(), "t0"));
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->timeStamp, KRQ_pack_time(2025, 1, 1, 8, 0, 0));
}

TEST_F(RecordTest, SeedBytesAndKeyDerivationUseTheirDefaultsForEmptyInput)
{
    uint8_t a[256];
    uint8_t b[256];
    // Seed 0 stands for the configured default, so it must give the same 256 bytes as passing that
    // default outright.
    ASSERT_EQ(getSeed1(0, a), 0);
    const auto seedDefault = kit::core::Settings::shared().integer(KRQ_Settings::seedDefault());
    ASSERT_TRUE(seedDefault);
    ASSERT_EQ(getSeed1(static_cast<uint32_t>(*seedDefault), b), 0);
    EXPECT_EQ(std::memcmp(a, b, 256), 0);
    for (uint8_t v : a)
        ASSERT_NE(v, 0);
    EXPECT_EQ(getSeed1(1, nullptr), KRQ_ERR_ARGUMENT);

    const QByteArray fallback = kit::core::Settings::shared().string(QStringLiteral("keyboard.deriveKeyDefaultSeed")).toLatin1();
    ASSERT_EQ(fallback.size(), 20);
    uint8_t k1[40];
    uint8_t k2[40];
    // No input at all falls back to the 20-character seed from the settings, so both calls must
    // derive the same 40 bytes.
    ASSERT_EQ(deriveKey(nullptr, 0, k1, 40), 0);
    ASSERT_EQ(deriveKey(reinterpret_cast<const uint8_t*>(fallback.constData()), 20, k2, 40), 0);
    EXPECT_EQ(std::memcmp(k1, k2, 40), 0);
}

TEST_F(RecordTest, RefusedCoreSettingsFailTheirCallers)
{
    uint8_t seed[256];
    KRQ_RSA_PUBLIC_KEY key;
    struct Row {
        const char* setting;
        QVariant value;
    };
    // 4294967296 is one more than a 32-bit word can hold. An exponent of 2 is refused because an
    // RSA exponent must be odd, and the remaining values are negative, fractional, far too large
    // or of the wrong type.
    const Row rows[] = {
        {"keyboard.seedDefault", -1},         {"keyboard.seedDefault", 4294967296.0},
        {"keyboard.seedDefault", 1e300},      {"keyboard.seedDefault", QStringLiteral("7")},
        {"keyboard.rsa.publicExponent", 2},   {"keyboard.rsa.publicExponent", 65537.5},
        {"keyboard.rsa.publicExponent", 1e300},
    };
    auto& settings = kit::core::Settings::shared();
    for (const Row& row : rows) {
        const QString name = QString::fromLatin1(row.setting);
        const QVariant shipped = settings.value(name);
        settings.set(name, row.value);
        if (name == QLatin1String("keyboard.seedDefault")) {
            EXPECT_EQ(getSeed1(0, seed), KRQ_ERR_SETTING) << row.value.toString().toStdString();
        } else {
            EXPECT_EQ(getPubkeyComponentByCustomerID(&key, 0), KRQ_ERR_KEY_SIZE) << row.value.toString().toStdString();
            EXPECT_EQ(init_encrypt_ctx(), nullptr);
        }
        // Puts the shipped value back, so the next row is tested with a single bad setting.
        settings.set(name, shipped);
    }
}

TEST_F(RecordTest, GenerateChecksItsArgumentsAndAnswersSizes)
{
    KRQ_RSA_PUBLIC_KEY key;
    ASSERT_EQ(getPubkeyComponentByCustomerID(&key, 0), 0);
    uint8_t seed[512];
    uint8_t data[64];
    uint8_t k[32];
    uint32_t seedLen = 0;
    uint32_t dataLen = 0;
    uint32_t keyLen = 0;
    EXPECT_EQ(generate(0, 5, seed, &seedLen, data, &dataLen, k, &keyLen, 0, &key), KRQ_ERR_ARGUMENT);
    EXPECT_EQ(generate(65536, 5, seed, &seedLen, data, &dataLen, k, &keyLen, 0, &key), KRQ_ERR_LENGTH);
    EXPECT_EQ(generate(64, 5, seed, nullptr, data, &dataLen, k, &keyLen, 0, &key), KRQ_ERR_ARGUMENT);
    // With null buffers generate only answers sizes. The seed answer of 512 is an upper bound, not
    // the size for the installed key: the real call below writes 64 bytes for the 512-bit key.
    EXPECT_EQ(generate(64, 5, nullptr, &seedLen, nullptr, &dataLen, nullptr, &keyLen, 0, &key), 0);
    EXPECT_EQ(seedLen, 512u);
    EXPECT_EQ(dataLen, 64u);
    EXPECT_EQ(keyLen, 32u);
    ASSERT_EQ(generate(64, 5, seed, &seedLen, data, &dataLen, k, &keyLen, 0, &key), 0);
    EXPECT_EQ(seedLen, 64u);
    EXPECT_EQ(dataLen, 64u);
    // The four words are nonzero here, which leaves the length of 0 as the reason for the refusal.
    EXPECT_EQ(generateCore(1, 1, 1, 2, 0, 5, data, &dataLen, k, &keyLen), KRQ_ERR_ARGUMENT);
}

TEST_F(RecordTest, ZeroEnvironmentWordsFailTheGenerationAndNoRecordComesOut)
{
    struct Row {
        uint32_t mouse, reg, cpu;
        int code;
    };
    for (const Row& row : {Row{0, kReg, kCpu, KRQ_ERR_MOUSE_WORD}, Row{kMouse, 0, kCpu, KRQ_ERR_REGISTER_WORD},
                           Row{kMouse, kReg, 0, KRQ_ERR_PROCESSOR_WORD}}) {
        Ctx ctx(init_encrypt_ctx());
        ASSERT_TRUE(ctx);
        // Pinning accepts a zero word; the error appears at the reset, where generation runs, with
        // a separate code for each word.
        ASSERT_EQ(KRQ_pin_encrypt_ctx(ctx.get(), row.mouse, row.reg, row.cpu), 0);
        EXPECT_EQ(reset_encrypt_ctx(ctx.get()), 0);
        EXPECT_EQ(ctx->last_error, row.code);
        EXPECT_EQ(ctx->key_len, 0u);
        EXPECT_EQ(insert_data_to_encrypt_ctx(ctx.get(), 'a'), 0);
    }
    EXPECT_EQ(KRQ_pin_encrypt_ctx(nullptr, 1, 1, 2), KRQ_ERR_ARGUMENT);
}

TEST_F(RecordTest, MissingKeySettingMakesNoContext)
{
    kit::core::Settings::shared().remove(QStringLiteral("keyboard.rsa.modulus0"));
    EXPECT_EQ(init_encrypt_ctx(), nullptr);
    EXPECT_EQ(destroy_encrypt_ctx(nullptr), 0);
}

TEST_F(RecordTest, ReaderRefusesDamagedRecords)
{
    Ctx ctx = pinnedContext(4, 1);
    const QByteArray good = record(ctx.get(), "secret");
    ASSERT_TRUE(reader_->read(good));
    const Parts parts = partsOf(good);
    QByteArray flippedData = QByteArray::fromBase64(parts.cipherData);
    // Flipping a bit keeps the length, so the data still consists of whole blocks and the damage
    // shows only after decryption.
    flippedData[3] = static_cast<char>(flippedData[3] ^ 0x40);
    QByteArray flippedSeed = QByteArray::fromBase64(parts.cipherSeed);
    flippedSeed[10] = static_cast<char>(flippedSeed[10] ^ 0x01);
    // Wraps the parts in a correct envelope, so a refusal points at the altered part.
    auto rebuild = [](const QByteArray& data, const QByteArray& seed) {
        return "<Data><Version>1.1</Version><CipherData>" + data + "</CipherData><CipherSeed>" + seed
               + "</CipherSeed></Data>";
    };
    struct Row {
        const char* name;
        QByteArray record;
        KeyboardReadError error;
    };
    // The short seed keeps 84 characters, which is still valid base64 but decodes to 63 bytes
    // instead of 64. The cut data has 20 bytes, not a multiple of the 16-byte AES block. Replacing
    // "1.1" touches the version alone, because base64 contains no dot.
    const Row rows[] = {
        {"empty", QByteArray(), KeyboardReadError::Envelope},
        {"truncated", good.left(good.size() - 1), KeyboardReadError::Envelope},
        {"other version", QByteArray(good).replace("1.1", "1.2"), KeyboardReadError::Envelope},
        {"bad base64", rebuild(parts.cipherData + "!", parts.cipherSeed), KeyboardReadError::Base64},
        {"short seed", rebuild(parts.cipherData, parts.cipherSeed.left(84)), KeyboardReadError::Seed},
        {"seed damaged", rebuild(parts.cipherData, flippedSeed.toBase64()), KeyboardReadError::Seed},
        {"data damaged", rebuild(flippedData.toBase64(), parts.cipherSeed), KeyboardReadError::Inner},
        {"data not whole blocks", rebuild(QByteArray::fromBase64(parts.cipherData).left(20).toBase64(), parts.cipherSeed),
         KeyboardReadError::CipherData},
    };
    for (const Row& row : rows) {
        KeyboardReadError error = KeyboardReadError::None;
        EXPECT_FALSE(reader_->read(row.record, &error)) << row.name;
        EXPECT_EQ(error, row.error) << row.name << ": " << testbank::toString(error).toStdString();
    }
}


// The bank program makes its keyboard key pair at start and hands the client
// the public half as the key-table setting; the transfer page's service reads
// the records made for it and refuses any other.
TEST_F(RecordTest, TheBanksTransferServiceReadsRecordsForItsOwnKeyAndRefusesOthers)
{
    // Declared before the bank, so the key object behind the raw pointer given to install outlives
    // the bank.
    const auto bankKeys = KeyboardRecordReader::generate();
    ASSERT_TRUE(bankKeys);
    testbank::TestBank bank;
    testbank::DemoBankPages::install(bank, bankKeys.get());
    auto transfer = [&](const QByteArray& password) {
        const QJsonObject form{{"amount", "1000.00"}, {"password", QString::fromLatin1(password)}};
        const testbank::Reply reply = bank.serveInProcess(
            "POST", "/ent_bank/" + std::string(testbank::DemoBankPages::transferService),
            QJsonDocument(form).toJson(QJsonDocument::Compact).toStdString());
        return QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object();
    };
    Ctx ctx(init_encrypt_ctx());
    ASSERT_TRUE(ctx);
    // Made for the built-in key of the setup, which the bank does not hold.
    const QByteArray foreign = record(ctx.get(), "135790");
    kit::core::Settings::shared().set(QStringLiteral("keyboard.rsa.modulus0"), bankKeys->modulusSetting());
    // The same context is used after the modulus setting has changed. The bank can read this
    // record only if the new key is taken up without creating another context.
    const QByteArray own = record(ctx.get(), "135790");

    EXPECT_EQ(transfer(own), (QJsonObject{{"status", "1"}, {"message", "转账已受理"}}));
    EXPECT_EQ(transfer(foreign), (QJsonObject{{"status", "0"}, {"message", "交易密码无法识别"}}));
    EXPECT_EQ(transfer(""), (QJsonObject{{"status", "0"}, {"message", "请输入交易密码"}}));
    // What it read, on its loopback page: the typed digits and the record's time.
    const QJsonArray read = QJsonDocument::fromJson(
        QByteArray::fromStdString(bank.serveInProcess("GET", "/__testbank/transfers", "").body)).array();
    // Two of the three transfers are listed: the empty password leaves no entry. The foreign
    // record fails at the seed, so it has neither typed text nor a time.
    EXPECT_EQ(read, (QJsonArray{QJsonObject{{"amount", "1000.00"}, {"typed", "135790"}, {"time", "20261221143005"}, {"error", ""}},
                                QJsonObject{{"amount", "1000.00"}, {"error", "seed"}}}));
}

TEST_F(RecordTest, PackedTimesReadAsTheirFourteenDigits)
{
    // Single-digit fields must keep their leading zero, so 5 seconds reads as "05"; the next case
    // does the same for the month, the day and a midnight of zeros.
    EXPECT_EQ(KeyboardRecordReader::timeText(KRQ_pack_time(2026, 12, 21, 14, 30, 5)), "20261221143005");
    EXPECT_EQ(KeyboardRecordReader::timeText(KRQ_pack_time(2000, 1, 1, 0, 0, 0)), "20000101000000");
    EXPECT_EQ(KeyboardRecordReader::timeText(KRQ_pack_time(2063, 12, 31, 23, 59, 59)), "20631231235959");
}

}  // namespace
