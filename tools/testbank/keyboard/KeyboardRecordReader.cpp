/*
 * Opens a keyboard record with an RSA private key and returns the typed characters, after checking
 * that the filler around them is what the record's own seed block produces. read() peels the
 * layers in order: outer tags and base64, the 21-byte seed block under RSA, the AES key hashed
 * from that block, then the inner tags. disturbBlock() recomputes the filler from the seed block's
 * fields and two settings, and read() compares it entry by entry. A failed step ends the read with
 * an error that tells the stage.
 */
#include "tools/testbank/keyboard/KeyboardRecordReader.h"

#include "kit/core/Settings.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <utility>

namespace testbank {

namespace {

constexpr int kMaxRecordSize = 1 << 16;
// The layers are matched as exact bytes, not parsed as XML, so extra whitespace or another version
// number makes a record unreadable.
const QByteArray kOuterHead = "<Data><Version>1.1</Version><CipherData>";
const QByteArray kOuterMiddle = "</CipherData><CipherSeed>";
const QByteArray kOuterTail = "</CipherSeed></Data>";
const QByteArray kInnerHead = "<PlainData><Version>1.1</Version><BackgroundDisturb>";
const QByteArray kInnerMiddle = "</BackgroundDisturb><AllInPut>";
const QByteArray kInnerTail = "</AllInPut></PlainData>";

// Failure is an empty array, which no real digest can be; callers test the size instead of a
// status.
QByteArray digest(const EVP_MD* md, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), out, &size, md, nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(size));
}

QByteArray md5(const QByteArray& data) { return digest(EVP_md5(), data); }
QByteArray sha1(const QByteArray& data) { return digest(EVP_sha1(), data); }

// Key bytes repeated to the cipher's key size.
QByteArray repeatedKey(const QByteArray& key, int size)
{
    // The key must not be empty, since its size is the divisor below. A 21-byte seed block
    // stretched to 32 bytes is followed by its own first 11 bytes, and to 24 by its first 3.
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[i] = key[i % key.size()];
    return out;
}

// Whole blocks: only a partial last block is filled, with block - (length mod block).
QByteArray filled(const QByteArray& data, int block)
{
    // A 20-byte SHA-1 digest with block 16 gives 12, so twelve bytes of value 12 make it 32 long.
    // A 16-byte MD5 digest with block 8 gives 8 here, but is left as it is.
    const int fill = block - static_cast<int>(data.size() % block);
    QByteArray out = data;
    if (data.size() % block)
        out.append(QByteArray(fill, static_cast<char>(fill)));
    return out;
}

// One pass of the cipher with OpenSSL's own padding off. The data must be whole blocks or the
// final step fails, and the key and IV must have the cipher's sizes, because only their pointers
// are passed on. An empty iv is for ECB, which takes none.
std::optional<QByteArray> rawCipher(const EVP_CIPHER* cipher, bool encrypt, const QByteArray& key,
                                    const QByteArray& iv, const QByteArray& data)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        return std::nullopt;
    QByteArray out(data.size() + 32, '\0');
    int n = 0;
    int tail = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.constData());
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, k, v, encrypt ? 1 : 0) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
                    && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                                        reinterpret_cast<const unsigned char*>(data.constData()),
                                        static_cast<int>(data.size())) == 1
                    && EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &tail) == 1;
    // Freed before the result is looked at, so both outcomes release the context.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    out.resize(n + tail);
    return out;
}

// The seed's 256 bytes: nonzero MD5 bytes, last first, chained on the digest's first four bytes.
QByteArray seedBytes(uint32_t value)
{
    // The value is hashed as four little-endian bytes: 1 becomes 01 00 00 00.
    QByteArray t(4, '\0');
    for (int i = 0; i < 4; ++i)
        t[i] = static_cast<char>(value >> (8 * i));
    QByteArray out;
    // A round adds at most 16 bytes, so at least 16 rounds are needed, and more when zero bytes
    // are skipped. The round limit keeps the loop finite whatever the digests hold; a short result
    // is returned as empty.
    for (int round = 0; out.size() < 256 && round < 4096; ++round) {
        const QByteArray h = md5(t);
        if (h.size() != 16)
            return {};
        for (int j = 15; j >= 0 && out.size() < 256; --j) {
            if (h[j])
                out.append(h[j]);
        }
        t = h.left(4);
    }
    return out.size() == 256 ? out : QByteArray();
}

// The AES key: nonzero MD5 bytes, last first, over MD5 chained on itself.
QByteArray keyFrom(const QByteArray& seedBlock)
{
    QByteArray out;
    QByteArray h = md5(seedBlock);
    // Two digests suffice if neither holds a zero byte; one zero leaves 31 bytes and calls for a
    // third. A failed MD5 gives an empty h, which ends the loop with too few bytes.
    while (out.size() < 32 && h.size() == 16) {
        for (int j = 15; j >= 0 && out.size() < 32; --j) {
            if (h[j])
                out.append(h[j]);
        }
        h = md5(h);
    }
    return out.size() == 32 ? out : QByteArray();
}

// Turns a digest byte into a character of the alphabet that type selects; types without a case, 2
// among them, give lowercase. With type 7, byte 250 leaves 2 and gives 'C', 100 leaves 38 and
// gives 'm', and 120 leaves 58 and gives '6'. The byte is unsigned so that the remainder can't be
// a negative index.
char mapped(int type, unsigned char b)
{
    static const char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char lower[] = "abcdefghijklmnopqrstuvwxyz";
    static const char digits[] = "0123456789";
    switch (type) {
    case 1: return upper[b % 26];
    case 3: return digits[b % 10];
    case 4: return b % 36 < 26 ? upper[b % 36] : digits[b % 36 - 26];
    case 5: return b % 36 < 26 ? lower[b % 36] : digits[b % 36 - 26];
    case 6: return b % 52 < 26 ? upper[b % 52] : lower[b % 52 - 26];
    case 7: {
        const int v = b % 62;
        return v < 26 ? upper[v] : v < 52 ? lower[v - 26] : digits[v - 52];
    }
    default: return lower[b % 26];
    }
}

// The caller must make sure that four bytes exist at offset. The inner cast to uint8_t stops a
// byte of 0x80 or more from being sign-extended over the higher bytes.
uint32_t readLE(const QByteArray& bytes, int offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return v;
}

// Builds the same 21 bytes that read() decrypts: four little-endian words at 0, 4, 8 and 12, the
// type at 16 and the length at 17. The two layouts must change together, as the filler is keyed
// and chained on these bytes.
QByteArray seedBlockOf(uint32_t mouse, uint32_t reg, uint32_t cpu, uint32_t timeStamp, int type, uint32_t length)
{
    QByteArray p;
    for (uint32_t w : {mouse, reg, cpu, timeStamp})
        for (int i = 0; i < 4; ++i)
            p.append(static_cast<char>(w >> (8 * i)));
    p.append(static_cast<char>(type));
    for (int i = 0; i < 4; ++i)
        p.append(static_cast<char>(length >> (8 * i)));
    return p;
}

using Range = kit::core::Settings::IntegerRange;
// The bank's own statement of the settings' ranges.
const Range kBefore{QStringLiteral("keyboard.disturbBefore"), 1, 7, std::nullopt};
const Range kAfter{QStringLiteral("keyboard.disturbAfter"), 1, 2, std::nullopt};
// The upper bound is the largest uint32_t, the type disturbBlock() casts the value to.
const Range kSeedDefault{QStringLiteral("keyboard.seedDefault"), 0, 4294967295LL, 1};

std::optional<QByteArray> strictBase64(const QByteArray& text)
{
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the result again must give the same text, so each value has one accepted spelling.
    // "QR==" is refused, because its byte 'A' encodes as "QQ==".
    if (!decoded || decoded.decoded.toBase64() != text)
        return std::nullopt;
    return decoded.decoded;
}

}  // namespace

QString toString(KeyboardReadError error)
{
    // There is no default label, so a compiler that checks switches can point out a new
    // enumerator; the last return serves values outside the enum.
    switch (error) {
    case KeyboardReadError::None: return QStringLiteral("none");
    case KeyboardReadError::Envelope: return QStringLiteral("envelope");
    case KeyboardReadError::Base64: return QStringLiteral("base64");
    case KeyboardReadError::Seed: return QStringLiteral("seed");
    case KeyboardReadError::SeedBlock: return QStringLiteral("seed block");
    case KeyboardReadError::CipherData: return QStringLiteral("cipher data");
    case KeyboardReadError::Inner: return QStringLiteral("inner layer");
    case KeyboardReadError::Pattern: return QStringLiteral("pattern");
    case KeyboardReadError::Settings: return QStringLiteral("settings");
    }
    return QStringLiteral("unknown");
}

// Sole owner of the OpenSSL key; freeing a null pointer is allowed, so an unfilled Key can be
// destroyed too.
struct KeyboardRecordReader::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

KeyboardRecordReader::KeyboardRecordReader(std::unique_ptr<Key> key) : key_(std::move(key)) {}
KeyboardRecordReader::~KeyboardRecordReader() = default;

std::unique_ptr<KeyboardRecordReader> KeyboardRecordReader::fromPrivateKeyPem(const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    if (!bio)
        return nullptr;
    EVP_PKEY* pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!pkey)
        return nullptr;
    // From here on the Key owns pkey, so the return for a key that isn't RSA frees it as well.
    auto key = std::make_unique<Key>();
    key->pkey = pkey;
    if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA)
        return nullptr;
    return std::unique_ptr<KeyboardRecordReader>(new KeyboardRecordReader(std::move(key)));
}

std::unique_ptr<KeyboardRecordReader> KeyboardRecordReader::generate(int bits)
{
    EVP_PKEY* pkey = EVP_RSA_gen(static_cast<unsigned>(bits));
    if (!pkey)
        return nullptr;
    auto key = std::make_unique<Key>();
    key->pkey = pkey;
    return std::unique_ptr<KeyboardRecordReader>(new KeyboardRecordReader(std::move(key)));
}

QString KeyboardRecordReader::modulusSetting() const
{
    // Must start as null: OpenSSL then allocates the number, and this method has to free it. The
    // text is empty on failure.
    BIGNUM* n = nullptr;
    if (EVP_PKEY_get_bn_param(key_->pkey, OSSL_PKEY_PARAM_RSA_N, &n) != 1 || !n)
        return {};
    char* hex = BN_bn2hex(n);
    const QString text = hex ? QStringLiteral("hex:") + QString::fromLatin1(hex).toLower() : QString();
    OPENSSL_free(hex);
    BN_free(n);
    return text;
}

// Unpacks 32 bits from the top: 6 for the year since 2000, 4 month, 5 day, 5 hour, 6 minute and 6
// second. 1623908809 gives "20240305140709". Fields aren't range-checked, so a month of 15 is
// printed as 15.
QString KeyboardRecordReader::timeText(uint32_t packed)
{
    return QStringLiteral("%1%2%3%4%5%6")
        .arg((packed >> 26) + 2000, 4, 10, QLatin1Char('0'))
        .arg((packed >> 22) & 0xf, 2, 10, QLatin1Char('0'))
        .arg((packed >> 17) & 0x1f, 2, 10, QLatin1Char('0'))
        .arg((packed >> 12) & 0x1f, 2, 10, QLatin1Char('0'))
        .arg((packed >> 6) & 0x3f, 2, 10, QLatin1Char('0'))
        .arg(packed & 0x3f, 2, 10, QLatin1Char('0'));
}

// Recomputes the filler: a slice of the seed bytes is hashed, encrypted under the seed block, and
// then hashed in a chain until length characters are made. The same arguments and settings give
// the same characters, which is what lets read() compare them.
std::optional<QByteArray> KeyboardRecordReader::disturbBlock(uint32_t mouse, uint32_t reg, uint32_t cpu,
                                                             uint32_t timeStamp, int type, uint32_t length)
{
    if (length == 0 || length > 65535)
        return std::nullopt;
    const auto fallback = kit::core::Settings::shared().integer(kSeedDefault);
    if (!fallback)
        return std::nullopt;
    // A zero time stamp is replaced by the setting, and a zero setting by 1, so the seed is never
    // zero. The block p below still carries the original zero.
    const QByteArray s = seedBytes(timeStamp ? timeStamp : (*fallback ? static_cast<uint32_t>(*fallback) : 1));
    if (s.size() != 256)
        return std::nullopt;
    const QByteArray p = seedBlockOf(mouse, reg, cpu, timeStamp, type, length);
    // The step is 32 to 63 and q is 8 down to 4. With mouse 40 and reg 10 the step is 40, q is 6
    // and 10 % 6 is 4, so the slice is bytes 160 to 199.
    const uint32_t step = 32 + mouse % 32;
    const uint32_t q = 256 / step;
    uint32_t start = (reg % q) * step;
    uint32_t end = (reg % q + 1) * step;
    if (start > 256)
        start = 0;
    if (end > 256)
        end = 256;
    // The low bit of cpu picks both the hash and the cipher: odd means SHA-1 with AES-256, even
    // means MD5 with triple DES.
    const bool sha = cpu & 1;
    auto hash = [sha](const QByteArray& d) { return sha ? sha1(d) : md5(d); };

    QByteArray b1 = hash(s.mid(static_cast<int>(start), static_cast<int>(end - start)));
    std::optional<QByteArray> b2;
    if (sha) {
        b2 = rawCipher(EVP_aes_256_ecb(), true, repeatedKey(p, 32), {}, filled(b1, 16));
    } else {
        const QByteArray iv = kit::core::Settings::shared().bytes(QStringLiteral("keyboard.des3Iv"));
        // The cipher reads eight bytes through the pointer whatever the array's size, so another
        // length has to be refused first.
        if (iv.size() != 8)
            return std::nullopt;
        b2 = rawCipher(EVP_des_ede3_cbc(), true, repeatedKey(p, 24), iv, filled(b1, 8));
    }
    // A failed hash shows only as an empty b1, so it is tested beside the cipher's result.
    if (!b2 || b1.isEmpty())
        return std::nullopt;
    QByteArray block;
    QByteArray chain = *b2;
    while (block.size() < static_cast<int>(length)) {
        // The chain carries raw digest bytes, not the mapped characters. left(20) drops just the
        // length's highest byte, which is zero for lengths up to 65535. Each round yields 20
        // characters with SHA-1 or 16 with MD5, so a length of 50 with SHA-1 takes 20, 20 and 10.
        chain = hash(chain + p.left(20));
        if (chain.isEmpty())
            return std::nullopt;
        for (char c : chain) {
            if (block.size() == static_cast<int>(length))
                break;
            block.append(mapped(type, static_cast<unsigned char>(c)));
        }
    }
    return block;
}

// error may be null; otherwise it is set to None first and changed only on failure. No partly
// filled contents are returned: a mismatch in the last entry discards the characters already
// collected.
std::optional<KeyboardRecordContents> KeyboardRecordReader::read(const QByteArray& record,
                                                                 KeyboardReadError* error) const
{
    auto fail = [error](KeyboardReadError e) -> std::optional<KeyboardRecordContents> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (error)
        *error = KeyboardReadError::None;

    // Outer layer.
    if (record.size() > kMaxRecordSize || !record.startsWith(kOuterHead) || !record.endsWith(kOuterTail))
        return fail(KeyboardReadError::Envelope);
    // The head and tail texts can't overlap, so a record that has both is at least as long as the
    // two together and this length isn't negative.
    const QByteArray body = record.mid(kOuterHead.size(), record.size() - kOuterHead.size() - kOuterTail.size());
    const int split = body.indexOf(kOuterMiddle);
    // The separator must occur exactly once, or the split between the two fields would be
    // ambiguous.
    if (split < 0 || body.indexOf(kOuterMiddle, split + 1) >= 0)
        return fail(KeyboardReadError::Envelope);
    const auto cipherData = strictBase64(body.left(split));
    const auto cipherSeed = strictBase64(body.mid(split + kOuterMiddle.size()));
    if (!cipherData || !cipherSeed)
        return fail(KeyboardReadError::Base64);

    // Seed block.
    if (cipherSeed->size() != EVP_PKEY_get_size(key_->pkey))
        return fail(KeyboardReadError::Seed);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key_->pkey, nullptr);
    // PKCS #1 padding makes the plaintext shorter than the modulus, so a buffer of the
    // ciphertext's size is large enough; seedSize becomes the real length.
    QByteArray seedBlock(cipherSeed->size(), '\0');
    size_t seedSize = static_cast<size_t>(seedBlock.size());
    const bool decrypted = ctx && EVP_PKEY_decrypt_init(ctx) == 1
                           && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1
                           && EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(seedBlock.data()), &seedSize,
                                               reinterpret_cast<const unsigned char*>(cipherSeed->constData()),
                                               static_cast<size_t>(cipherSeed->size())) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!decrypted || seedSize != 21)
        return fail(KeyboardReadError::Seed);
    seedBlock.resize(21);

    KeyboardRecordContents contents;
    contents.mouse = readLE(seedBlock, 0);
    contents.reg = readLE(seedBlock, 4);
    contents.cpu = readLE(seedBlock, 8);
    contents.timeStamp = readLE(seedBlock, 12);
    contents.disturbType = static_cast<uint8_t>(seedBlock[16]);
    contents.disturbLength = readLE(seedBlock, 17);
    // A zero time stamp is let through, since disturbBlock() has a replacement for it.
    if (!contents.mouse || !contents.reg || !contents.cpu || contents.disturbLength == 0
        || contents.disturbLength > 65535)
        return fail(KeyboardReadError::SeedBlock);

    // Inner layer.
    contents.aesKey = keyFrom(seedBlock);
    if (contents.aesKey.size() != 32 || cipherData->isEmpty() || cipherData->size() % 16 != 0)
        return fail(KeyboardReadError::CipherData);
    auto inner = rawCipher(EVP_aes_256_ecb(), false, contents.aesKey, {}, *cipherData);
    if (!inner || inner->isEmpty())
        return fail(KeyboardReadError::CipherData);
    const int last = static_cast<uint8_t>(inner->back());
    // Only a partial last block was filled, so there may be nothing to remove. A 100-byte text
    // ends in twelve bytes of value 12; a text of whole blocks ends in '>', which is 62 and
    // outside the range.
    if (last > 0 && last < 16 && inner->endsWith(QByteArray(last, static_cast<char>(last))))
        inner->chop(last);
    if (!inner->startsWith(kInnerHead) || !inner->endsWith(kInnerTail))
        return fail(KeyboardReadError::Inner);
    const int marksEnd = inner->indexOf(kInnerMiddle, kInnerHead.size());
    // The separator must end before the tail begins, or the length of the entries below would be
    // negative.
    if (marksEnd < 0 || marksEnd + kInnerMiddle.size() > inner->size() - kInnerTail.size())
        return fail(KeyboardReadError::Inner);
    const auto marks = strictBase64(inner->mid(kInnerHead.size(), marksEnd - kInnerHead.size()));
    const QByteArray entries = inner->mid(marksEnd + kInnerMiddle.size(),
                                          inner->size() - kInnerTail.size() - marksEnd - kInnerMiddle.size());
    // There is one mark byte for every eight entries plus one more, and each must be zero: 12
    // entries need 2 bytes, 16 need 3.
    if (!marks || entries.isEmpty() || marks->size() != (entries.size() >> 3) + 1
        || marks->count('\0') != marks->size())
        return fail(KeyboardReadError::Inner);

    // Entries: before-count disturb characters, the typed one, after-count disturb characters, repeated.
    const auto& settings = kit::core::Settings::shared();
    const auto before = settings.integer(kBefore);
    const auto after = settings.integer(kAfter);
    // The seed default is read here only to be checked, so that a bad value is reported as a
    // settings error; disturbBlock() would return just an empty result.
    if (!before || !after || !settings.integer(kSeedDefault))
        return fail(KeyboardReadError::Settings);
    const auto disturb = disturbBlock(contents.mouse, contents.reg, contents.cpu, contents.timeStamp,
                                      contents.disturbType, contents.disturbLength);
    if (!disturb)
        return fail(KeyboardReadError::SeedBlock);
    // With 3 before and 2 after, a group is 6 entries, so 12 entries hold 2 typed characters and
    // 10 of filler.
    const int group = static_cast<int>(*before + 1 + *after);
    if (entries.size() % group)
        return fail(KeyboardReadError::Pattern);
    const int count = static_cast<int>(entries.size()) / group;
    // Keeps the index into disturb in range in the loop below. Filler left over at the end is
    // accepted. The product is taken in 64 bits so that it can't overflow.
    if (static_cast<qint64>(count) * (*before + *after) > disturb->size())
        return fail(KeyboardReadError::Pattern);
    // Runs on across groups and moves only on filler. With 3 before and 2 after, the first group
    // checks characters 0 to 4 around its typed one, and the second starts at 5.
    int pos = 0;
    for (int g = 0; g < count; ++g) {
        for (int i = 0; i < group; ++i) {
            const char e = entries[g * group + i];
            if (i == *before)
                contents.typed.append(e);
            else if (e != disturb->at(pos++))
                return fail(KeyboardReadError::Pattern);
        }
    }
    contents.before = static_cast<int>(*before);
    contents.after = static_cast<int>(*after);
    return contents;
}

}  // namespace testbank
