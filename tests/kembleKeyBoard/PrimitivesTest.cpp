// The keyboard core's primitives against published vectors (RFC 1321,
// FIPS 180-1, RFC 4648, FIPS-197 appendix C) and vectors computed with the
// openssl command line, plus their argument checks and size queries.

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_Digest.h"
#include "kembleKeyBoard/lib/KRQ_Genlib.h"
#include "kembleKeyBoard/lib/KRQ_Map.h"
#include "kembleKeyBoard/lib/KRQ_PubKey.h"
#include "kembleKeyBoard/lib/aes.h"
#include "tests/kembleKeyBoard/TestKeys.h"

#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the digests, Base64, byte order helpers, random draws, ciphers, RSA encryption and byte
// map against known outputs, then their refusals. The digest, cipher and RSA calls share a
// pattern: a null output only reports a size, while missing input returns KRQ_ERR_ARGUMENT. The
// cipher IV and the RSA keys come from settings, so the fixtures that change them hold a
// SettingsScope. The default key test reads the same settings and relies on no other test leaving
// its own keys behind.
Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped literal gives a
// shorter vector and no error.
Bytes hex(const char* h)
{
    const QByteArray b = QByteArray::fromHex(h);
    return Bytes(b.begin(), b.end());
}

// toHex() writes lowercase, so the expected strings must be lowercase too.
std::string hexOf(const uint8_t* p, uint32_t n)
{
    return QByteArray(reinterpret_cast<const char*>(p), static_cast<int>(n)).toHex().toStdString();
}

// One message with both digests. The lengths 55, 56 and 64 sit around a padding edge: 55 bytes,
// one marker byte and the 8-byte length fill a 64-byte block exactly, while 56 bytes need a second
// block.
struct DigestCase {
    std::string input;
    const char* md5;
    const char* sha1;
};

class DigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestTest, MatchesPublishedVectors)
{
    const auto& c = GetParam();
    const Bytes data = bytesOf(c.input);
    // Sized for the 20 bytes of SHA-1; MD5 uses the first 16.
    uint8_t out[20];
    uint32_t len = 0;
    // The one-call functions refuse empty input, so the empty message is checked only through the
    // streaming form.
    if (!data.empty()) {
        ASSERT_EQ(Hash1(data.data(), static_cast<uint32_t>(data.size()), out, &len), 0);
        EXPECT_EQ(len, 16u);
        EXPECT_EQ(hexOf(out, len), c.md5);
        ASSERT_EQ(Hash2(data.data(), static_cast<uint32_t>(data.size()), out, &len), 0);
        EXPECT_EQ(len, 20u);
        EXPECT_EQ(hexOf(out, len), c.sha1);
    }
    // The streaming form, fed in two halves.
    KRQ_MD5_CTX md5 = {nullptr};
    ASSERT_EQ(KRQ_MD5_Init(&md5), 0);
    // The half rounds down, so "abc" is fed as 1 and 2 bytes. The empty message gives two updates
    // of length 0, which must be accepted.
    const auto half = static_cast<uint32_t>(data.size() / 2);
    ASSERT_EQ(KRQ_MD5_Update(&md5, data.data(), half), 0);
    ASSERT_EQ(KRQ_MD5_Update(&md5, data.data() + half, static_cast<uint32_t>(data.size()) - half), 0);
    ASSERT_EQ(KRQ_MD5_Final(&md5, out, &len), 0);
    EXPECT_EQ(hexOf(out, 16), c.md5);
    // Writing the digest ends the context and clears its pointer, unlike the size query tested
    // further down.
    EXPECT_EQ(md5.evp, nullptr);
    KRQ_SHA1_CTX sha = {nullptr};
    ASSERT_EQ(KRQ_SHA1_Init(&sha), 0);
    ASSERT_EQ(KRQ_SHA1_Update(&sha, data.data(), static_cast<uint32_t>(data.size())), 0);
    ASSERT_EQ(KRQ_SHA1_Final(&sha, out, &len), 0);
    EXPECT_EQ(hexOf(out, 20), c.sha1);
}

// RFC 1321 appendix A.5 and FIPS 180-1 appendix A/B; the 55-, 56- and
// 64-byte rows computed with `openssl md5` / `openssl sha1`.
INSTANTIATE_TEST_SUITE_P(
    Vectors, DigestTest,
    ::testing::Values(
        DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3"},
        DigestCase{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
                   "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        DigestCase{std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65", "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        DigestCase{std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218", "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        DigestCase{std::string(64, 'a'), "014842d480b571495a4a0363793f7367", "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        DigestCase{std::string("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
                   "57edf4a22be3c955ac49da2e2107b67a", "50abf5706a150990a08b2c5ea40fa0e585554732"}));

TEST(DigestChecks, SizeQueriesAndMissingArguments)
{
    const uint8_t data[] = {1, 2, 3};
    uint32_t len = 0;
    EXPECT_EQ(Hash1(data, 3, nullptr, &len), 0);
    EXPECT_EQ(len, 16u);
    EXPECT_EQ(Hash2(data, 3, nullptr, &len), 0);
    EXPECT_EQ(len, 20u);
    uint8_t out[20];
    // Length 0 is refused even with a valid pointer, although the digest of an empty message
    // exists.
    EXPECT_EQ(Hash1(data, 0, out, &len), KRQ_ERR_ARGUMENT);
    EXPECT_EQ(Hash2(data, 0, out, &len), KRQ_ERR_ARGUMENT);
    EXPECT_EQ(Hash1(nullptr, 3, out, &len), KRQ_ERR_ARGUMENT);
    EXPECT_EQ(Hash1(data, 3, out, nullptr), KRQ_ERR_ARGUMENT);

    // Final without an output reports the size and keeps the context going.
    KRQ_MD5_CTX ctx = {nullptr};
    ASSERT_EQ(KRQ_MD5_Init(&ctx), 0);
    ASSERT_EQ(KRQ_MD5_Update(&ctx, reinterpret_cast<const uint8_t*>("ab"), 2), 0);
    // Reset so that the 16 below must come from this call.
    len = 0;
    EXPECT_EQ(KRQ_MD5_Final(&ctx, nullptr, &len), 0);
    EXPECT_EQ(len, 16u);
    ASSERT_EQ(KRQ_MD5_Update(&ctx, reinterpret_cast<const uint8_t*>("c"), 1), 0);
    ASSERT_EQ(KRQ_MD5_Final(&ctx, out, &len), 0);
    // This is the digest of "abc", which proves that the size query between "ab" and "c" did not
    // disturb the running state.
    EXPECT_EQ(hexOf(out, 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Base64, Rfc4648VectorsAndBufferCheck)
{
    const std::pair<const char*, const char*> rows[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [in, want] : rows) {
        char out[16];
        // Starts at a wrong value so that the 0 for the empty row has to be written by the call.
        uint32_t len = 99;
        const auto n = static_cast<uint32_t>(std::strlen(in));
        ASSERT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(in), n, out, sizeof out, &len), 0) << in;
        // The string comparison also needs the closing zero, which the reported length and
        // KRQ_Base64Size() leave out.
        EXPECT_STREQ(out, want);
        EXPECT_EQ(len, std::strlen(want));
        EXPECT_EQ(KRQ_Base64Size(n), std::strlen(want));
    }
    char small[8];
    uint32_t len = 0;
    // "foobar" needs 8 characters and the zero.
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>("foobar"), 6, small, sizeof small, &len),
              KRQ_ERR_BUFFER_SIZE);
    // The alphabet has indexes 0 to 63; a value on either side of it gives the fill character.
    EXPECT_EQ(GetB64Char(0), 'A');
    EXPECT_EQ(GetB64Char(63), '/');
    EXPECT_EQ(GetB64Char(64), '=');
    EXPECT_EQ(GetB64Char(-1), '=');
}

TEST(Support, MemoryAndByteOrder)
{
    // A request for 0 bytes must still give a block with one readable byte, set to zero.
    auto* p = static_cast<uint8_t*>(KRQ_malloc(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    KRQ_free(p);
    KRQ_free(nullptr);

    // LH puts the low byte first and HL the high byte first, so 0x01020304 becomes 04030201 or
    // 01020304. The length argument counts bytes: 8 covers both words.
    const uint32_t words[2] = {0x01020304u, 0xa0b0c0d0u};
    uint8_t lh[8];
    uint8_t hl[8];
    EncodeLH(lh, words, 8);
    EncodeHL(hl, words, 8);
    EXPECT_EQ(hexOf(lh, 8), "04030201d0c0b0a0");
    EXPECT_EQ(hexOf(hl, 8), "01020304a0b0c0d0");
    uint32_t back[2];
    DecodeLH(back, lh, 8);
    EXPECT_EQ(back[0], words[0]);
    DecodeHL(back, hl, 8);
    EXPECT_EQ(back[1], words[1]);

    // 2026-12-21 14:30:05: fields in their bit ranges; years before 2000 wrap modulo 2^32.
    EXPECT_EQ(KRQ_pack_time(2026, 12, 21, 14, 30, 5),
              (26u << 26) + (12u << 22) + (21u << 17) + (14u << 12) + (30u << 6) + 5u);
    // 1111 - 2000 is -889, or 4294966407 as an unsigned value. The shift by 26 keeps only its low
    // six bits, which are 7.
    EXPECT_EQ(KRQ_pack_time(1111, 11, 11, 11, 11, 11),
              (static_cast<uint32_t>(1111 - 2000) << 26) + (11u << 22) + (11u << 17) + (11u << 12) + (11u << 6) + 11u);
}

TEST(RandomSource, DrawsStayBelowTheBoundAndCoverIt)
{
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 700; ++i) {
        // 99 lies outside the range, so a call that reports success without writing fails the next
        // check.
        uint32_t v = 99;
        ASSERT_EQ(KRQ_random_below(7, &v), 0);
        ASSERT_LT(v, 7u);
        ++seen[v];
    }
    // Each value is expected about 100 times with a standard deviation near 9, so a fair source
    // practically never falls to 40.
    for (int count : seen)
        EXPECT_GT(count, 40);
    uint32_t v = 0;
    EXPECT_EQ(KRQ_random_below(0, &v), KRQ_ERR_ARGUMENT);
}

// FIPS-197 appendix C: plaintext 00112233..ff under keys 000102.. of 16, 24 and 32 bytes.
TEST(AesBlock, Fips197AppendixC)
{
    const Bytes plain = hex("00112233445566778899aabbccddeeff");
    const std::pair<uint32_t, const char*> rows[] = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "8ea2b7ca516745bfeafc49904b496089"}};
    for (const auto& [size, want] : rows) {
        Bytes key(size);
        for (uint32_t i = 0; i < size; ++i)
            key[i] = static_cast<uint8_t>(i);
        aes_ctx ctx;
        ASSERT_EQ(aes_set_key(key.data(), size, AES_DIR_BOTH, &ctx), 1);
        // With a null key and length 0 the call is a query: it returns the size of the key already
        // set and leaves the context usable.
        EXPECT_EQ(aes_set_key(nullptr, 0, 0, &ctx), static_cast<int>(size));
        // This gives 10, 12 and 14 rounds for keys of 16, 24 and 32 bytes.
        EXPECT_EQ(ctx.rounds, size / 4 + 6);
        uint8_t out[16];
        uint8_t back[16];
        ASSERT_EQ(aes_encrypt(plain.data(), out, &ctx), 1);
        EXPECT_EQ(hexOf(out, 16), want);
        ASSERT_EQ(aes_decrypt(out, back, &ctx), 1);
        EXPECT_EQ(hexOf(back, 16), "00112233445566778899aabbccddeeff");
        aes_clear(&ctx);
    }
}

// The context remembers which directions were prepared, and a block call in the other direction
// returns 0 instead of using a schedule that is not there.
TEST(AesBlock, RefusesUnpreparedDirectionsAndBadKeys)
{
    uint8_t key[32] = {};
    uint8_t block[16] = {};
    aes_ctx ctx;
    ASSERT_EQ(aes_set_key(key, 32, AES_DIR_ENCRYPT, &ctx), 1);
    EXPECT_EQ(aes_decrypt(block, block, &ctx), 0);
    ASSERT_EQ(aes_set_key(key, 32, AES_DIR_DECRYPT, &ctx), 1);
    EXPECT_EQ(aes_encrypt(block, block, &ctx), 0);
    EXPECT_EQ(aes_set_key(key, 20, AES_DIR_BOTH, &ctx), 0);
    // A refused key also clears the direction, so the schedule from the earlier successful call
    // can no longer be used by mistake.
    EXPECT_EQ(ctx.direction, 0u);
    EXPECT_EQ(aes_set_key(key, 32, 0, &ctx), 0);
    EXPECT_EQ(aes_encrypt(block, block, &ctx), 0);
}

class CipherTest : public ::testing::Test {
protected:
    // Encrypt1 reads its IV from the settings, and the tests here set or remove it, so each test
    // works inside a scope.
    kit::test::SettingsScope settings_;
};

// openssl enc -des-ede3-cbc -K 616263...(24 bytes "abc" repeated) -iv 0e1c846482c8a2c3 -nopad
TEST_F(CipherTest, Encrypt1MatchesOpensslAndFillsOnlyAPartialBlock)
{
    kit::core::Settings::shared().set(QStringLiteral("keyboard.des3Iv"), QStringLiteral("hex:0e1c846482c8a2c3"));
    const Bytes key = bytesOf("abc");
    uint8_t out[32];
    uint32_t len = 0;
    ASSERT_EQ(Encrypt1(reinterpret_cast<const uint8_t*>("12345678"), 8, key.data(), 3, nullptr, &len), 0);
    EXPECT_EQ(len, 16u);  // the bound, one block more than the output
    ASSERT_EQ(Encrypt1(reinterpret_cast<const uint8_t*>("12345678"), 8, key.data(), 3, out, &len), 0);
    // A whole block gets no fill: 8 bytes in, 8 bytes out, although the size query allowed for 16.
    EXPECT_EQ(len, 8u);
    EXPECT_EQ(hexOf(out, len), "0599f5b4b8f81d01");
    ASSERT_EQ(Encrypt1(reinterpret_cast<const uint8_t*>("123456789"), 9, key.data(), 3, out, &len), 0);
    EXPECT_EQ(len, 16u);
    // The first eight bytes equal the previous result because CBC starts from the same IV and the
    // same first block; only the ninth byte and its fill make the second block.
    EXPECT_EQ(hexOf(out, len), "0599f5b4b8f81d0148e316dc8cbdcd43");
}

// openssl enc -aes-256-ecb -K 5a5a...(32 bytes) -nopad over the 17 bytes and fifteen bytes 0f
TEST_F(CipherTest, Encrypt2MatchesOpensslAndDecrypt2RemovesTheFill)
{
    // The single byte is repeated to make the 32-byte cipher key.
    const uint8_t key[] = {0x5a};
    const Bytes data = bytesOf("0123456789abcdefg");
    uint8_t out[48];
    uint32_t len = 0;
    ASSERT_EQ(Encrypt2(data.data(), 17, key, 1, nullptr, &len), 0);
    // 17 bytes are filled up to two blocks, so 15 bytes of value 15 are added.
    EXPECT_EQ(len, 32u);
    ASSERT_EQ(Encrypt2(data.data(), 17, key, 1, out, &len), 0);
    ASSERT_EQ(len, 32u);
    EXPECT_EQ(hexOf(out, len), "f221cb49947fe8fce13327de3466ef6cf96de40400c913f60b57c0b08c1ba01f");

    uint8_t back[48];
    uint32_t backLen = 0;
    ASSERT_EQ(Decrypt2(out, 32, key, 1, nullptr, &backLen), 0);
    // Before decrypting, only the upper bound is known; the real call then lowers the length to 17
    // by removing the fill.
    EXPECT_EQ(backLen, 32u);
    ASSERT_EQ(Decrypt2(out, 32, key, 1, back, &backLen), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), backLen), "0123456789abcdefg");

    // 32 bytes give 32 bytes: no block is added for a whole length.
    ASSERT_EQ(Encrypt2(out, 32, key, 1, back, &backLen), 0);
    EXPECT_EQ(backLen, 32u);
}

TEST_F(CipherTest, Decrypt2KeepsWholeBlocksUnlessTheyEndInAFill)
{
    const uint8_t key[] = {7, 8, 9};
    // The last byte decides. 0x01 reads as a fill of one byte, so 15 bytes remain. 0x00, 0x10 and
    // 0x41 are no possible fill, since a fill is 1 to 15 bytes long, and the whole block is kept.
    const std::pair<uint8_t, uint32_t> rows[] = {{0x01, 15}, {0x00, 16}, {0x10, 16}, {0x41, 16}};
    for (const auto& [last, want] : rows) {
        uint8_t plain[16];
        std::memset(plain, 'x', sizeof plain);
        plain[15] = last;
        uint8_t enc[32];
        uint32_t encLen = 0;
        ASSERT_EQ(Encrypt2(plain, 16, key, 3, enc, &encLen), 0);
        // No fill is added to a whole block, so the last plain byte is the one chosen by the row.
        ASSERT_EQ(encLen, 16u);
        uint8_t back[32];
        uint32_t backLen = 0;
        ASSERT_EQ(Decrypt2(enc, 16, key, 3, back, &backLen), 0);
        EXPECT_EQ(backLen, want) << int(last);
    }
    uint8_t buf[32] = {};
    uint32_t len = 0;
    // Encrypted data must be a multiple of 16 bytes, which 17 is not.
    EXPECT_EQ(Decrypt2(buf, 17, key, 3, buf, &len), KRQ_ERR_ARGUMENT);
}

// A short key is repeated, so one byte 5a and 32 bytes 5a must give the same output.
TEST_F(CipherTest, OneByteKeyFillsTheWholeCipherKey)
{
    const uint8_t oneByte[] = {0x5a};
    Bytes full(32, 0x5a);
    const Bytes data = bytesOf("some data");
    uint8_t a[16];
    uint8_t b[16];
    uint32_t la = 0;
    uint32_t lb = 0;
    ASSERT_EQ(Encrypt2(data.data(), 9, oneByte, 1, a, &la), 0);
    ASSERT_EQ(Encrypt2(data.data(), 9, full.data(), 32, b, &lb), 0);
    EXPECT_EQ(hexOf(a, la), hexOf(b, lb));
}

TEST_F(CipherTest, CiphersRefuseMissingArguments)
{
    const uint8_t d[4] = {1, 2, 3, 4};
    uint8_t out[32];
    uint32_t len = 0;
    // The three functions have the same signature, which lets one loop check the same five missing
    // arguments on each.
    for (auto* fn : {Encrypt1, Encrypt2, Decrypt2}) {
        EXPECT_EQ(fn(nullptr, 4, d, 4, out, &len), KRQ_ERR_ARGUMENT);
        EXPECT_EQ(fn(d, 0, d, 4, out, &len), KRQ_ERR_ARGUMENT);
        EXPECT_EQ(fn(d, 4, nullptr, 4, out, &len), KRQ_ERR_ARGUMENT);
        EXPECT_EQ(fn(d, 4, d, 0, out, &len), KRQ_ERR_ARGUMENT);
        EXPECT_EQ(fn(d, 4, d, 4, out, nullptr), KRQ_ERR_ARGUMENT);
    }
}

// Without the setting the call fails with KRQ_ERR_CRYPTO; it does not fall back to some default
// IV.
TEST_F(CipherTest, Encrypt1WithoutAnIvSettingFails)
{
    kit::core::Settings::shared().remove(QStringLiteral("keyboard.des3Iv"));
    const uint8_t d[8] = {};
    uint8_t out[16];
    uint32_t len = 0;
    EXPECT_EQ(Encrypt1(d, 8, d, 8, out, &len), KRQ_ERR_CRYPTO);
}

class PkiTest : public ::testing::Test {
protected:
    kit::test::SettingsScope settings_;

    // Undoes PKIEncrypt with the private key through OpenSSL directly, so the check does not
    // depend on the code under test. A failed step gives an empty vector, which cannot match the
    // expected data.
    static Bytes decrypt(const QByteArray& pem, const uint8_t* data, uint32_t n)
    {
        BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
        EVP_PKEY* pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr);
        Bytes out(n);
        size_t size = n;
        const bool ok = EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1
                        && EVP_PKEY_decrypt(ctx, out.data(), &size, data, n) == 1;
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(pkey);
        // The recovered data is shorter than the modulus because the padding is gone, so the
        // buffer is cut to the size OpenSSL reports.
        out.resize(ok ? size : 0);
        return out;
    }
};

TEST_F(PkiTest, EncryptsUnderTheKeyOfTheCustomerIndex)
{
    keyboard_test::installKey(0, keyboard_test::key512());
    // PKCS #1 v1.5 padding takes at least 11 bytes, so a 64-byte modulus holds at most 53 bytes of
    // data; 54 are refused below.
    const Bytes data(53, 0x42);
    uint32_t len = 0;
    // With no key passed, the last argument selects one from the table. Valid indexes run from 0
    // to 5, so 6 and -1 are refused further down.
    ASSERT_EQ(PKIEncrypt(data.data(), 53, nullptr, nullptr, &len, 0), 0);
    EXPECT_EQ(len, 64u);
    uint8_t out[64];
    ASSERT_EQ(PKIEncrypt(data.data(), 53, nullptr, out, &len, 0), 0);
    EXPECT_EQ(decrypt(keyboard_test::key512().privatePem, out, len), data);

    const Bytes tooLong(54, 0x42);
    EXPECT_EQ(PKIEncrypt(tooLong.data(), 54, nullptr, out, &len, 0), KRQ_RSA_ERR_LEN);
    EXPECT_EQ(PKIEncrypt(data.data(), 53, nullptr, nullptr, &len, 6), KRQ_ERR_KEY_SIZE);
    EXPECT_EQ(PKIEncrypt(data.data(), 53, nullptr, nullptr, &len, -1), KRQ_ERR_KEY_SIZE);
    EXPECT_EQ(PKIEncrypt(nullptr, 53, nullptr, nullptr, &len, 0), KRQ_ERR_ARGUMENT);
    EXPECT_EQ(PKIEncrypt(data.data(), 0, nullptr, nullptr, &len, 0), KRQ_ERR_ARGUMENT);
}

// The padding holds random bytes, so equal data under the same key must give different output.
// Equal results would mean that the random part is missing.
TEST_F(PkiTest, TwoEncryptionsDifferByTheirPadding)
{
    keyboard_test::installKey(0, keyboard_test::key512());
    const Bytes data = bytesOf("seed block 21 bytes..");
    uint8_t a[64];
    uint8_t b[64];
    uint32_t la = 0;
    uint32_t lb = 0;
    ASSERT_EQ(PKIEncrypt(data.data(), 21, nullptr, a, &la, 0), 0);
    ASSERT_EQ(PKIEncrypt(data.data(), 21, nullptr, b, &lb, 0), 0);
    EXPECT_NE(hexOf(a, la), hexOf(b, lb));
}

TEST_F(PkiTest, LargerKeysWork)
{
    KRQ_RSA_PUBLIC_KEY key;
    keyboard_test::installKey(5, keyboard_test::key2048());
    ASSERT_EQ(RsaPubkey5(&key), 0);
    EXPECT_EQ(key.bits, 2048u);
    // The largest input for a 2048-bit key: 256 bytes less 11 for the padding.
    const Bytes data(245, 0x11);
    uint8_t out[256];
    uint32_t len = 0;
    // The key passed in takes precedence over index 0, as the 256-byte result and the decryption
    // with its private half show.
    ASSERT_EQ(PKIEncrypt(data.data(), 245, &key, out, &len, 0), 0);
    EXPECT_EQ(len, 256u);
    EXPECT_EQ(decrypt(keyboard_test::key2048().privatePem, out, len), data);
}

TEST_F(PkiTest, ShortOrBrokenKeysAreRefused)
{
    KRQ_RSA_PUBLIC_KEY key;
    const uint8_t data[4] = {1, 2, 3, 4};
    uint8_t out[256];
    uint32_t len = 0;
    // 504 bits: under the 508-bit floor.
    auto& settings = kit::core::Settings::shared();
    // 126 hex digits are 63 bytes, or 504 bits. Loading such a key succeeds; only the encryption
    // refuses it.
    settings.set(QStringLiteral("keyboard.rsa.modulus4"), QString(QStringLiteral("hex:") + QString(126, QLatin1Char('f'))));
    ASSERT_EQ(RsaPubkey4(&key), 0);
    EXPECT_EQ(key.bits, 504u);
    EXPECT_EQ(PKIEncrypt(data, 4, &key, out, &len, 0), KRQ_ERR_KEY_SIZE);
    // A bit count the modulus does not have.
    keyboard_test::installKey(4, keyboard_test::key512());
    ASSERT_EQ(RsaPubkey4(&key), 0);
    // 520 bits pass the size floor, but the loaded modulus has only 512, so the call reports bad
    // data and not a bad size.
    key.bits = 520;
    EXPECT_EQ(PKIEncrypt(data, 4, &key, out, &len, 0), KRQ_RSA_ERR_DATA);
    // Absent, not hex, too long.
    for (const QString& bad : {QString(), QStringLiteral("hex:zz"), QString(QStringLiteral("hex:") + QString(1026, QLatin1Char('a')))}) {
        // The null string stands for an absent setting. The longest value has 1026 digits, which
        // is 513 bytes.
        if (bad.isNull())
            settings.remove(QStringLiteral("keyboard.rsa.modulus4"));
        else
            settings.set(QStringLiteral("keyboard.rsa.modulus4"), bad);
        EXPECT_EQ(RsaPubkey4(&key), KRQ_ERR_KEY_SIZE) << bad.left(10).toStdString();
        // A failed load leaves a bit count of 0, so the structure does not look like a usable key.
        EXPECT_EQ(key.bits, 0u);
        EXPECT_EQ(PKIEncrypt(data, 4, nullptr, out, &len, 4), KRQ_ERR_KEY_SIZE);
    }
}

TEST(KeyTable, DefaultsAre512BitKeysWithIndexesOneToThreeShared)
{
    KRQ_RSA_PUBLIC_KEY keys[6];
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(getPubkeyComponentByCustomerID(&keys[i], i), 0);
        EXPECT_EQ(keys[i].bits, 512u);
        // Numbers are right-aligned in their fixed-size fields, so the exponent 65537 sits in the
        // last three bytes.
        EXPECT_EQ(hexOf(keys[i].exponent + KRQ_MAX_RSA_MODULUS_LEN - 3, 3), "010001");
    }
    // Compares the whole field including the leading zeros, which works because each modulus is
    // aligned the same way.
    auto same = [&](int a, int b) { return std::memcmp(keys[a].modulus, keys[b].modulus, KRQ_MAX_RSA_MODULUS_LEN) == 0; };
    EXPECT_TRUE(same(1, 2));
    EXPECT_TRUE(same(1, 3));
    EXPECT_FALSE(same(0, 1));
    EXPECT_FALSE(same(0, 4));
    EXPECT_FALSE(same(4, 5));
    EXPECT_FALSE(same(1, 5));
    KRQ_RSA_PUBLIC_KEY untouched;
    // An index past the table returns 0 and writes nothing. The fill pattern makes that visible,
    // and callers cannot take the return value alone as proof that a key was loaded.
    std::memset(&untouched, 0xab, sizeof untouched);
    EXPECT_EQ(getPubkeyComponentByCustomerID(&untouched, 6), 0);
    EXPECT_EQ(untouched.bits, 0xababababu);
}

TEST(BaseMap, MapsBytesByMode)
{
    struct Row {
        int mode;
        uint8_t byte;
        char want;
    };
    // A byte is reduced by the size of the mode's alphabet. Mode 5 has 36 characters, a to z and
    // then 0 to 9, so 36 wraps to 'a' and 255 gives 255 - 7 * 36 = 3, a 'd'. Mode 3 has only
    // digits, so 27 gives '7'. Mode 7 puts capitals, small letters and digits in a row of 62, so
    // 52 is '0' and 62 is 'A' again.
    const Row rows[] = {{5, 0, 'a'},  {5, 25, 'z'}, {5, 26, '0'}, {5, 35, '9'}, {5, 36, 'a'}, {5, 255, 'd'},
                        {9, 27, 'b'}, {0, 27, 'b'}, {1, 27, 'B'}, {2, 27, 'b'}, {3, 27, '7'}, {4, 26, '0'},
                        {6, 26, 'a'}, {6, 51, 'z'}, {7, 52, '0'}, {7, 61, '9'}, {7, 62, 'A'}};
    for (const Row& r : rows) {
        char out = 0;
        uint32_t len = 0;
        ASSERT_EQ(BaseMapEncode(r.mode, 10, &r.byte, 1, &out, &len), 0);
        EXPECT_EQ(out, r.want) << "mode " << r.mode << " byte " << int(r.byte);
    }
    uint8_t data[10] = {};
    char out[10];
    // The marks show where writing stops: after the limit of 4 characters the fifth is still '#',
    // so no closing zero is added either.
    std::memset(out, '#', sizeof out);
    uint32_t len = 0;
    ASSERT_EQ(BaseMapEncode(5, 4, data, 10, out, &len), 0);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(std::string(out, 5), "aaaa#");
    EXPECT_EQ(BaseMapEncode(5, 4, nullptr, 10, out, &len), KRQ_ERR_ARGUMENT);
}

}  // namespace
