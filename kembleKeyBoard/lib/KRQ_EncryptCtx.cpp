/*
 * Turns input characters into an enciphered XML record. init_enc_ctx takes three words and the
 * time stamp, lets generateCore derive the symmetric key and a stream of disturb bytes, and has
 * the same values enciphered with the RSA public key as the seed. insert_data_to_encrypt_ctx
 * stores each character among disturb bytes; GenOutPutData then enciphers the collected entries
 * with the key and writes them out beside the seed. The time stamp is shared by the whole process
 * and read during initialisation, so set_time_stamp has to come first.
 */
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_Map.h"
#include "kembleKeyBoard/lib/KRQ_SecretBuffer.h"
#include "kembleKeyBoard/lib/KRQ_Settings.h"

#include "kit/core/Settings.h"

#include <openssl/evp.h>

#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// 0 means that no stamp is set, and getTimeStamp1 then reads the clock.
std::atomic<uint32_t> g_TimeStamp{0};

constexpr std::string_view kInnerHead = "<PlainData><Version>1.1</Version><BackgroundDisturb>";
constexpr std::string_view kInnerMiddle = "</BackgroundDisturb><AllInPut>";
constexpr std::string_view kInnerTail = "</AllInPut></PlainData>";
constexpr std::string_view kOuterHead = "<Data><Version>1.1</Version><CipherData>";
constexpr std::string_view kOuterMiddle = "</CipherData><CipherSeed>";
constexpr std::string_view kOuterTail = "</CipherSeed></Data>";

// The generator's round digest (MD5 or SHA-1 by the pair), on one reused
// digest context: the 512 rounds of a disturb block are most of a record's cost.
class RoundDigest {
public:
    // Pair 0 selects MD5, any other value SHA-1. A failed allocation or fetch isn't noticed here
    // but by digest(), which answers KRQ_ERR_MEMORY.
    explicit RoundDigest(uint32_t pair) : md_(pair ? sha1() : md5()), ctx_(EVP_MD_CTX_new()) {}
    ~RoundDigest() { EVP_MD_CTX_free(ctx_); }
    RoundDigest(const RoundDigest&) = delete;
    RoundDigest& operator=(const RoundDigest&) = delete;

    int digest(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t room, uint32_t* outLen)
    {
        if (!ctx_ || !md_)
            return KRQ_ERR_MEMORY;
        // EVP_DigestFinal_ex writes the whole digest whatever the room, so the size has to be
        // compared before it runs.
        if (static_cast<uint32_t>(EVP_MD_get_size(md_)) > room)
            return KRQ_ERR_HASH_SIZE;
        unsigned int size = 0;
        if (EVP_DigestInit_ex(ctx_, md_, nullptr) != 1 || EVP_DigestUpdate(ctx_, data, length) != 1
            || EVP_DigestFinal_ex(ctx_, out, &size) != 1)
            return KRQ_ERR_CRYPTO;
        *outLen = size;
        return KRQ_OK;
    }

private:
    static const EVP_MD* md5()
    {
        static EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return md;
    }
    static const EVP_MD* sha1()
    {
        static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        return md;
    }
    const EVP_MD* md_;
    EVP_MD_CTX* ctx_;
};

void putLE(uint8_t* out, uint32_t v)
{
    EncodeLH(out, &v, 4);
}

// Lays out 21 bytes: four little-endian words, the low byte of type at offset 16 and the length at
// offset 17, where 1000 becomes E8 03 00 00. generateCore derives the key from this block and
// generateWithWords enciphers an equal one, so whoever deciphers the seed can derive the key
// again. Both must therefore keep the same layout.
void buildSeedBlock(uint8_t block[KRQ_SEED_BLOCK_LENGTH], uint32_t mouse, uint32_t reg, uint32_t cpu,
                    uint32_t timeStamp, int type, uint32_t length)
{
    putLE(block, mouse);
    putLE(block + 4, reg);
    putLE(block + 8, cpu);
    putLE(block + 12, timeStamp);
    block[16] = static_cast<uint8_t>(type);
    putLE(block + 17, length);
}

// 0 is reserved for failure, and generateWithWords turns it into the error code of the word
// concerned. Clearing the low bit can itself make a zero (1 becomes 0), which is why a draw may be
// repeated.
uint32_t randomWord(bool even)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        uint32_t v = 0;
        if (KRQ_random_bytes(reinterpret_cast<uint8_t*>(&v), sizeof v) != KRQ_OK)
            return 0;
        if (even)
            v &= ~1u;
        if (v)
            return v;
    }
    return 0;
}

// Appends the nonzero bytes of digest, last first, until out holds want bytes.
void takeNonzeroReversed(const uint8_t* digest, uint32_t size, uint8_t* out, uint32_t& filled, uint32_t want)
{
    // The digest bytes 01 00 A2 append A2, then 01. filled carries over between calls, so
    // successive digests join up.
    for (uint32_t j = size; j > 0 && filled < want; --j) {
        if (digest[j - 1])
            out[filled++] = digest[j - 1];
    }
}

int generateWithWords(uint32_t length, int type, uint8_t* seedOut, uint32_t* seedLen, uint8_t* dataOut,
                      uint32_t* dataLen, uint8_t* keyOut, uint32_t* keyLen, int customerIndex,
                      const KRQ_RSA_PUBLIC_KEY* key, uint32_t mouse, uint32_t reg, uint32_t cpu)
{
    if (length == 0 || !seedLen || !dataLen || !keyLen)
        return KRQ_ERR_ARGUMENT;
    if (length > 65535)
        return KRQ_ERR_LENGTH;
    // With any output missing this is a size query: only the lengths of the missing outputs are
    // set and nothing is generated.
    if (!seedOut || !dataOut || !keyOut) {
        if (!seedOut)
            *seedLen = 512;
        if (!dataOut)
            *dataLen = length;
        if (!keyOut)
            *keyLen = 32;
        return KRQ_OK;
    }
    // Read once and used for both the derivation and the seed block. A second read could see a
    // later second or a newly set stamp, and the seed would no longer match the key.
    const uint32_t timeStamp = getTimeStamp1();
    if (mouse == 0)
        return KRQ_ERR_MOUSE_WORD;
    if (reg == 0)
        return KRQ_ERR_REGISTER_WORD;
    if (cpu == 0)
        return KRQ_ERR_PROCESSOR_WORD;
    int rc = generateCore(timeStamp, mouse, reg, cpu, length, type, dataOut, dataLen, keyOut, keyLen);
    if (rc != KRQ_OK)
        return rc;
    uint8_t block[KRQ_SEED_BLOCK_LENGTH];
    buildSeedBlock(block, mouse, reg, cpu, timeStamp, type, length);
    uint32_t size = 0;
    // The call without an output only asks for the size, which is checked against the local array
    // before the second call writes to it. When this stage fails, keyOut is already filled;
    // init_enc_ctx wipes its key on every failure.
    rc = PKIEncrypt(block, sizeof block, key, nullptr, &size, customerIndex);
    if (rc == KRQ_OK && (size == 0 || size > KRQ_MAX_RSA_MODULUS_LEN))
        rc = KRQ_ERR_KEY_SIZE;
    if (rc == KRQ_OK) {
        uint8_t enciphered[KRQ_MAX_RSA_MODULUS_LEN];
        uint32_t written = 0;
        rc = PKIEncrypt(block, sizeof block, key, enciphered, &written, customerIndex);
        if (rc == KRQ_OK) {
            KRQ_memcpy(seedOut, enciphered, written);
            *seedLen = written;
        }
    }
    KRQ_wipe(block, sizeof block);
    return rc;
}

}  // namespace

extern "C" {

uint32_t set_time_stamp(uint32_t packed)
{
    g_TimeStamp.store(packed);
    return packed;
}

uint32_t getTimeStamp(void)
{
    return g_TimeStamp.load();
}

uint32_t getTimeStamp1(void)
{
    // A packed calendar date is never 0, because its month is at least 1 and adds at least 1 <<
    // 22, so 0 can stand for an unset stamp.
    const uint32_t t = g_TimeStamp.load();
    return t ? t : KRQ_time(nullptr);
}

uint32_t getMouse(void)
{
    return randomWord(false);
}

uint32_t getReg(void)
{
    return randomWord(false);
}

uint32_t getCPU(void)
{
    // An even word makes cpu % 2 zero in generateCore, so words drawn here select pair 0. Pair 1
    // needs an odd word from a pinned context or a direct call.
    return randomWord(true);
}

// Stretches the seed to 256 nonzero bytes: its four little-endian bytes are hashed, the digest is
// added in reverse without its zeros, and the digest's first four bytes are hashed next. With at
// most 16 bytes a round this takes 16 rounds or more. Seed 0 is replaced by the setting, and a
// setting of 0 by 1.
int getSeed1(uint32_t seed, uint8_t out[256])
{
    if (!out)
        return KRQ_ERR_ARGUMENT;
    if (seed == 0) {
        const auto fallback = kit::core::Settings::shared().integer(KRQ_Settings::seedDefault());
        if (!fallback)
            return KRQ_ERR_SETTING;
        seed = *fallback ? static_cast<uint32_t>(*fallback) : 1;
    }
    uint8_t t[4];
    putLE(t, seed);
    uint32_t filled = 0;
    // MD5 chains never reach all zero; the bound only guards against a broken digest.
    for (int round = 0; filled < 256 && round < 4096; ++round) {
        uint8_t h[16];
        uint32_t hLen = 0;
        const int rc = Hash1(t, sizeof t, h, &hLen);
        if (rc != KRQ_OK)
            return rc;
        takeNonzeroReversed(h, hLen, out, filled, 256);
        KRQ_memcpy(t, h, 4);
    }
    return filled == 256 ? KRQ_OK : KRQ_ERR_DERIVE;
}

// Builds the key from a chain of digests, each hashing the whole previous one, and takes their
// nonzero bytes in reverse. 32 bytes need at least two digests, and a third if one of those
// contains a zero byte. Missing input falls back to the setting, and an empty setting fails.
int deriveKey(const uint8_t* in, uint32_t inLength, uint8_t* out, uint32_t outLength)
{
    if (!out)
        return KRQ_ERR_ARGUMENT;
    QByteArray fallback;
    if (!in || inLength == 0) {
        fallback = kit::core::Settings::shared().string(QStringLiteral("keyboard.deriveKeyDefaultSeed")).toLatin1();
        if (fallback.isEmpty())
            return KRQ_ERR_DERIVE;
        in = reinterpret_cast<const uint8_t*>(fallback.constData());
        inLength = static_cast<uint32_t>(fallback.size());
    }
    uint8_t h[16];
    uint32_t hLen = 0;
    int rc = Hash1(in, inLength, h, &hLen);
    uint32_t filled = 0;
    for (int round = 0; rc == KRQ_OK && filled < outLength && round < 65536; ++round) {
        takeNonzeroReversed(h, hLen, out, filled, outLength);
        // The next digest is made only while bytes are lacking, so the chain ends with the digest
        // that fills the output.
        if (filled < outLength) {
            uint8_t next[16];
            rc = Hash1(h, hLen, next, &hLen);
            KRQ_memcpy(h, next, sizeof h);
            KRQ_wipe(next, sizeof next);
        }
    }
    // The key consists of bytes of these digests, so they are wiped on failure as well.
    KRQ_wipe(h, sizeof h);
    if (rc != KRQ_OK)
        return rc;
    return filled == outLength ? KRQ_OK : KRQ_ERR_DERIVE;
}

// Derives the key from the seed block alone. The disturb data takes a longer way: a window of the
// stretched time stamp is hashed, encryptFunc combines that hash with the block, and the result
// starts a digest chain whose rounds are mapped to characters.
int generateCore(uint32_t timeStamp, uint32_t mouse, uint32_t reg, uint32_t cpu, uint32_t length, int type,
                 uint8_t* dataOut, uint32_t* dataLen, uint8_t* keyOut, uint32_t* keyLen)
{
    if (length == 0 || !dataLen || !keyLen)
        return KRQ_ERR_ARGUMENT;
    if (!dataOut || !keyOut) {
        if (!dataOut)
            *dataLen = length;
        if (!keyOut)
            *keyLen = 32;
        return KRQ_OK;
    }
    if (length > 65535)
        return KRQ_ERR_LENGTH;

    KRQ_SecretBuffer s(256);
    int rc = getSeed1(timeStamp, s.data());
    if (rc != KRQ_OK)
        return rc;
    uint8_t p[KRQ_SEED_BLOCK_LENGTH];
    buildSeedBlock(p, mouse, reg, cpu, timeStamp, type, length);

    // mouse % 32 = 5 gives a step of 37 and q = 6; reg % 6 = 4 then selects bytes 148 to 184. The
    // step runs from 32 to 63, so q is between 4 and 8 and the window ends within the 256 bytes.
    const uint32_t step = 32 + mouse % 32;
    const uint32_t q = 256 / step;
    uint32_t start = (reg % q) * step;
    uint32_t end = (reg % q + 1) * step;
    if (start > 256)
        start = 0;
    if (end > 256)
        end = 256;
    const uint32_t pair = cpu % 2;

    rc = deriveKey(p, sizeof p, keyOut, 32);
    if (rc != KRQ_OK) {
        KRQ_wipe(p, sizeof p);
        return KRQ_ERR_DERIVE;
    }
    *keyLen = 32;

    uint8_t b1[64];
    uint8_t b2[64];
    uint32_t b1Len = 0;
    uint32_t b2Len = 0;
    // Each function is first asked for its size, so that the result is known to fit the 64-byte
    // array before it is written.
    rc = hashFunc[pair](s.data() + start, end - start, nullptr, &b1Len);
    if (rc == KRQ_OK && b1Len > sizeof b1)
        rc = KRQ_ERR_HASH_SIZE;
    if (rc == KRQ_OK)
        rc = hashFunc[pair](s.data() + start, end - start, b1, &b1Len);
    if (rc == KRQ_OK)
        rc = encryptFunc[pair](b1, b1Len, p, sizeof p, nullptr, &b2Len);
    if (rc == KRQ_OK && b2Len > sizeof b2)
        rc = KRQ_ERR_BLOCK;
    if (rc == KRQ_OK)
        rc = encryptFunc[pair](b1, b1Len, p, sizeof p, b2, &b2Len);

    uint32_t pos = 0;
    // A length of 100 gives 7 rounds, enough if each yields 16 characters. Rounds that yield fewer
    // can leave the data short, so callers have to compare *dataLen with the length they wanted.
    const uint32_t rounds = (length >> 4) + 1;
    RoundDigest roundDigest(pair);
    for (uint32_t i = 0; rc == KRQ_OK && i < rounds && pos < length; ++i) {
        if (b2Len + 20 > sizeof b1) {
            rc = KRQ_ERR_HASH_SIZE;
            break;
        }
        KRQ_memcpy(b1, b2, b2Len);
        // Each round hashes the previous result followed by the first 20 bytes of the block, 36
        // bytes in all after an MD5 round. The byte left out is the top byte of the length, which
        // is zero for lengths up to 65535.
        KRQ_memcpy(b1 + b2Len, p, 20);
        b1Len = b2Len + 20;
        rc = roundDigest.digest(b1, b1Len, b2, sizeof b2, &b2Len);
        if (rc != KRQ_OK)
            break;
        char mapped[64];
        uint32_t count = 0;
        if (BaseMapEncode(type, 131070, b2, b2Len, mapped, &count) != KRQ_OK) {
            // This failure is the positive value 1, so callers must test for a result other than
            // KRQ_OK, not for a negative one.
            rc = 1;
            break;
        }
        // Cuts the last round to fit: at position 96 of 100 only 4 of 16 characters are copied.
        const uint32_t take = pos + count >= length ? length - pos : count;
        KRQ_memcpy(dataOut + pos, mapped, take);
        pos += take;
    }
    KRQ_wipe(p, sizeof p);
    KRQ_wipe(b1, sizeof b1);
    KRQ_wipe(b2, sizeof b2);
    if (rc != KRQ_OK) {
        KRQ_wipe(keyOut, 32);
        return rc;
    }
    *dataLen = pos;
    return KRQ_OK;
}

int generate(uint32_t length, int type, uint8_t* seedOut, uint32_t* seedLen, uint8_t* dataOut, uint32_t* dataLen,
             uint8_t* keyOut, uint32_t* keyLen, int customerIndex, const KRQ_RSA_PUBLIC_KEY* key)
{
    return generateWithWords(length, type, seedOut, seedLen, dataOut, dataLen, keyOut, keyLen, customerIndex, key,
                             getMouse(), getReg(), getCPU());
}

int syEncrypt(const uint8_t* key, uint32_t keyLen, const uint8_t* data, uint32_t dataLen, uint8_t* out,
              uint32_t* outLen)
{
    // The key comes first in this interface but after the data in Encrypt2, and Decrypt2 below is
    // called the same way. Swapped pairs would still compile, as their types are equal.
    return Encrypt2(data, dataLen, key, keyLen, out, outLen);
}

int syDecrypt(const uint8_t* key, uint32_t keyLen, const uint8_t* data, uint32_t dataLen, uint8_t* out,
              uint32_t* outLen)
{
    return Decrypt2(data, dataLen, key, keyLen, out, outLen);
}

encrypt_ctx* init_encrypt_ctx(void)
{
    auto* ctx = static_cast<encrypt_ctx*>(KRQ_malloc(sizeof(encrypt_ctx)));
    if (!ctx)
        return nullptr;
    // The zeroed allocation matters here: pinned starts as 0, so the first initialisation draws
    // random words. On failure the context is destroyed, and the code in last_error goes with it.
    if (init_enc_ctx(ctx) != 1) {
        destroy_encrypt_ctx(ctx);
        return nullptr;
    }
    return ctx;
}

// Answers 1 for success and 0 for failure, unlike the KRQ_ codes; the code itself is left in
// last_error. The entries, key and seed are cleared for a new record, but the pinned words are
// kept, so a pin outlasts a reset.
int init_enc_ctx(encrypt_ctx* ctx)
{
    if (!ctx)
        return 0;
    KRQ_wipe(ctx->input, sizeof ctx->input);
    KRQ_wipe(ctx->disturb, sizeof ctx->disturb);
    KRQ_wipe(ctx->marks, sizeof ctx->marks);
    KRQ_wipe(ctx->seed, sizeof ctx->seed);
    KRQ_wipe(ctx->key, sizeof ctx->key);
    ctx->input_len = 0;
    ctx->marks_len = 0;
    ctx->seed_len = 0;
    ctx->key_len = 0;
    ctx->disturb_pos = 0;

    KRQ_RSA_PUBLIC_KEY publicKey;
    KRQ_memset(&publicKey, 0, sizeof publicKey);
    int rc = getPubkeyComponentByCustomerID(&publicKey, 0);

    uint32_t words[3] = {0, 0, 0};
    if (rc == KRQ_OK) {
        if (ctx->pinned) {
            std::memcpy(words, ctx->pinned_words, sizeof words);
        } else {
            words[0] = getMouse();
            words[1] = getReg();
            words[2] = getCPU();
        }
        // The entry pattern is part of the record format, the same for every
        // record: the reader expects exactly these counts.
        const auto& settings = kit::core::Settings::shared();
        const auto before = settings.integer(KRQ_Settings::disturbBefore());
        const auto after = settings.integer(KRQ_Settings::disturbAfter());
        if (!before || !after)
            rc = KRQ_ERR_SETTING;
        ctx->before_count = before ? static_cast<uint32_t>(*before) : 0;
        ctx->after_count = after ? static_cast<uint32_t>(*after) : 0;
    }

    KRQ_SecretBuffer work(KRQ_DISTURB_LENGTH);
    uint32_t dataLen = 0;
    if (rc == KRQ_OK) {
        // The data goes to a work buffer and is copied into the context only after every check, so
        // a failed initialisation leaves disturb zeroed.
        rc = generateWithWords(KRQ_DISTURB_LENGTH, KRQ_DISTURB_TYPE, ctx->seed, &ctx->seed_len, work.data(), &dataLen,
                               ctx->key, &ctx->key_len, 0, &publicKey, words[0], words[1], words[2]);
    }
    if (rc == KRQ_OK && dataLen != KRQ_DISTURB_LENGTH)
        rc = KRQ_ERR_DERIVE;
    KRQ_wipe(words, sizeof words);
    ctx->last_error = rc;
    // key_len 0 is what marks the context as unusable: inserts then answer 0, and GenOutPutData
    // has neither entries nor a key to work with.
    if (rc != KRQ_OK) {
        KRQ_wipe(ctx->key, sizeof ctx->key);
        KRQ_wipe(ctx->seed, sizeof ctx->seed);
        ctx->key_len = 0;
        ctx->seed_len = 0;
        return 0;
    }
    std::memcpy(ctx->disturb, work.data(), KRQ_DISTURB_LENGTH);
    return 1;
}

int reset_encrypt_ctx(encrypt_ctx* ctx)
{
    return init_enc_ctx(ctx);
}

int destroy_encrypt_ctx(encrypt_ctx* ctx)
{
    if (!ctx)
        return 0;
    // The wipe has to precede the free, since the context holds the key and the entries. The
    // caller's pointer is invalid afterwards.
    KRQ_wipe(ctx, sizeof *ctx);
    KRQ_free(ctx);
    return 1;
}

int KRQ_pin_encrypt_ctx(encrypt_ctx* ctx, uint32_t mouse, uint32_t reg, uint32_t cpu)
{
    if (!ctx)
        return KRQ_ERR_ARGUMENT;
    // Only stores the words. The key and disturb bytes already in the context stay as they are
    // until reset_encrypt_ctx generates them anew.
    ctx->pinned = 1;
    ctx->pinned_words[0] = mouse;
    ctx->pinned_words[1] = reg;
    ctx->pinned_words[2] = cpu;
    return KRQ_OK;
}

int insert_data_to_encrypt_ctx(encrypt_ctx* ctx, uint8_t ch)
{
    if (!ctx || ctx->key_len == 0)
        return 0;
    // With 2 bytes before and 1 after, a character c is stored as d0 d1 c d2, which uses 3 disturb
    // bytes and 4 entries. Both limits are checked before the first write, so a refused character
    // leaves the context unchanged.
    const uint32_t disturbNeeded = ctx->before_count + ctx->after_count;
    if (ctx->disturb_pos < 0 || static_cast<uint32_t>(ctx->disturb_pos) + disturbNeeded > KRQ_DISTURB_LENGTH)
        return 0;
    if (ctx->input_len + disturbNeeded + 1 > KRQ_MAX_ENTRIES)
        return 0;
    for (uint32_t i = 0; i < ctx->before_count; ++i)
        ctx->input[ctx->input_len++] = ctx->disturb[ctx->disturb_pos++];
    ctx->input[ctx->input_len++] = ch;
    for (uint32_t i = 0; i < ctx->after_count; ++i)
        ctx->input[ctx->input_len++] = ctx->disturb[ctx->disturb_pos++];
    // One byte for every eight entries, plus one: 4 entries give 1 and 8 give 2.
    ctx->marks_len = (ctx->input_len >> 3) + 1;
    return 1;
}

int get_xml_data_from_encrypt_ctx(encrypt_ctx* ctx, char* out, uint32_t size, uint32_t* outLen)
{
    return GenOutPutData(ctx, out, size, outLen);
}

int GenOutPutData(encrypt_ctx* ctx, char* out, uint32_t size, uint32_t* outLen)
{
    if (!ctx || !outLen)
        return KRQ_ERR_ARGUMENT;
    *outLen = 0;
    // 0 means there is nothing to write, and success is 1, so the result must not be compared with
    // KRQ_OK.
    if (ctx->input_len == 0)
        return 0;
    if (ctx->key_len == 0 || ctx->seed_len == 0 || ctx->input_len > KRQ_MAX_ENTRIES
        || ctx->marks_len > sizeof ctx->marks || ctx->seed_len > sizeof ctx->seed || ctx->key_len > sizeof ctx->key)
        return KRQ_ERR_NOT_READY;

    std::vector<char> marks(KRQ_Base64Size(ctx->marks_len) + 1);
    uint32_t marksLen = 0;
    int rc = Base64Encode(ctx->marks, ctx->marks_len, marks.data(), static_cast<uint32_t>(marks.size()), &marksLen);
    if (rc != KRQ_OK)
        return rc;

    KRQ_SecretBuffer inner;
    // The exact final size is reserved, so the plain text fits without the buffer having to grow
    // between the appends.
    inner.reserve(kInnerHead.size() + marksLen + kInnerMiddle.size() + ctx->input_len + kInnerTail.size());
    inner.append(kInnerHead);
    inner.append(marks.data(), marksLen);
    inner.append(kInnerMiddle);
    inner.append(ctx->input, ctx->input_len);
    inner.append(kInnerTail);

    const auto innerLen = static_cast<uint32_t>(inner.size());
    uint32_t encSize = 0;
    // The first call only yields the size for the allocation; the second enciphers and reports the
    // length that is encoded below.
    rc = syEncrypt(ctx->key, ctx->key_len, inner.data(), innerLen, nullptr, &encSize);
    if (rc != KRQ_OK)
        return rc;
    std::vector<uint8_t> enciphered(encSize);
    uint32_t encLen = 0;
    rc = syEncrypt(ctx->key, ctx->key_len, inner.data(), innerLen, enciphered.data(), &encLen);
    if (rc != KRQ_OK)
        return rc;

    std::vector<char> cipherText(KRQ_Base64Size(encLen) + 1);
    std::vector<char> seedText(KRQ_Base64Size(ctx->seed_len) + 1);
    uint32_t cipherLen = 0;
    uint32_t seedLen = 0;
    rc = Base64Encode(enciphered.data(), encLen, cipherText.data(), static_cast<uint32_t>(cipherText.size()),
                      &cipherLen);
    if (rc == KRQ_OK)
        rc = Base64Encode(ctx->seed, ctx->seed_len, seedText.data(), static_cast<uint32_t>(seedText.size()), &seedLen);
    if (rc != KRQ_OK)
        return rc;

    const uint64_t total = kOuterHead.size() + cipherLen + kOuterMiddle.size() + seedLen + kOuterTail.size();
    // A size query still enciphers the whole record before it gets here, so asking first does that
    // work twice.
    if (!out) {
        *outLen = static_cast<uint32_t>(total);
        return 1;
    }
    // size may equal total, because no terminating zero is written; the text ends at *outLen. This
    // one check covers all the unchecked copies below.
    if (total > size)
        return KRQ_ERR_BUFFER_SIZE;
    char* w = out;
    auto put = [&w](const void* data, size_t n) {
        std::memcpy(w, data, n);
        w += n;
    };
    put(kOuterHead.data(), kOuterHead.size());
    put(cipherText.data(), cipherLen);
    put(kOuterMiddle.data(), kOuterMiddle.size());
    put(seedText.data(), seedLen);
    put(kOuterTail.data(), kOuterTail.size());
    *outLen = static_cast<uint32_t>(total);
    return 1;
}

}  // extern "C"
