// Envelopes per second under a 2048-bit server key, and the protected
// codec's throughput both ways, each beside what libcrypto alone does with
// the same input (the ratios are printed at the end).
#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"
#include "QMXLibrary/Obj/QMXProcessStringModel.h"
#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "kit/core/Settings.h"
#include "tools/testbank/protect/KeyPair.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// A login record of the usual size.
const QString kLoginRecord = QStringLiteral(
    "{\"loginName\":\"enterprise-0001\",\"userNo\":\"100200300\",\"custNo\":\"880012345678\","
    "\"signData\":\"MIIBxwYJKoZIhvcNAQcCoIIBuDCCAbQCAQExCzAJBgUrDgMCGgUAMAsGCSqGSIb3DQEHAaGCASAwggEc\","
    "\"keySerial\":\"QWV0012345\",\"deviceNo\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"os\":\"7.0\"}");

// One key pair for every run (making one takes longer than the runs).
const QString& certificatePath()
{
    // Static, so the folder and the certificate in it last until the program ends; it is declared
    // before path, whose initializer writes into it.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("serverrsa.cer");
        testbank::protect::KeyPair::generate(2048)->writeCertificate(file.toStdString());
        return file;
    }();
    return path;
}

void BM_Envelope(benchmark::State& state)
{
    // Calling certificatePath() here makes the key pair, if there is none yet, before the loop
    // starts, so its cost stays out of the timing.
    kit::core::Settings::shared().set("crypto.serverCertificate", certificatePath());
    for (auto _ : state) {
        auto envelope = QMXEnvelope::getFinalStringWithString(kLoginRecord);
        if (!envelope)
            state.SkipWithError("no envelope");
        benchmark::DoNotOptimize(envelope);
    }
    state.SetItemsProcessed(state.iterations());
    // Clears the certificate setting again, so that it does not carry over into the benchmarks
    // that follow.
    kit::core::Settings::shared().reset();
}
// Rates are taken from wall time, here and in the RSA reference, so that the two can be compared.
BENCHMARK(BM_Envelope)->UseRealTime();

// The reference: the RSA-2048 public operation alone (PKCS #1 v1.5 on a
// 16-byte key, the context kept, as openssl speed runs it).
void BM_RsaPublicReference(benchmark::State& state)
{
    // Reads the certificate the envelopes use, so both sides work with the same modulus.
    QFile file(certificatePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no certificate");
        return;
    }
    const QByteArray der = file.readAll();
    // d2i_X509 moves the pointer it is given past the bytes it parsed, so it gets a copy and der
    // stays as it was.
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &p, der.size()), X509_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(cert ? X509_get_pubkey(cert.get()) : nullptr,
                                                            EVP_PKEY_free);
    // A failure in any earlier step leaves a null pointer that is passed down this chain, so the
    // one test of ctx below covers the certificate, the key and the context.
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        key ? EVP_PKEY_CTX_new(key.get(), nullptr) : nullptr, EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
        state.SkipWithError("no key");
        return;
    }
    // Fifteen characters and the terminating zero fill the 16 bytes.
    const unsigned char in[16] = "0123456789abcde";
    unsigned char out[512];
    for (auto _ : state) {
        // EVP_PKEY_encrypt reads this as the room in out and overwrites it with the written size,
        // 256 bytes for a 2048-bit key, so it is set anew on each pass.
        size_t length = sizeof out;
        if (EVP_PKEY_encrypt(ctx.get(), out, &length, in, sizeof in) != 1)
            state.SkipWithError("encryption failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RsaPublicReference)->UseRealTime();

// Repeats the alphabet (byte 26 is 'a' again), so the codec and its references get identical input
// for a given size.
QByteArray payload(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    return data;
}

void BM_ProtectEncode(benchmark::State& state)
{
    const QByteArray data = payload(state.range(0));
    for (auto _ : state) {
        auto out = QMXProcessStringModel::aesEncryptData(data, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
// The argument becomes part of the benchmark's name, as in BM_ProtectEncode/1024, and the rows in
// main() refer to those names; change the sizes in both places.
BENCHMARK(BM_ProtectEncode)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_ProtectDecode(benchmark::State& state)
{
    const QByteArray data = payload(state.range(0));
    // Encoded once before the loop, with the same two arguments left out as in the decoding call,
    // so that the text can be read back and only decoding is timed.
    const QByteArray text = *QMXProcessStringModel::aesEncryptData(data, std::nullopt, std::nullopt);
    for (auto _ : state) {
        auto out = QMXProcessStringModel::aesDecryptData(text, std::nullopt, std::nullopt);
        if (!out)
            state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(out);
    }
    // Counts the plain bytes, not the longer encoded text, so the rate compares with encoding and
    // with the AES references.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ProtectDecode)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

// The references: AES-128-CBC over the same bytes, one call each with a
// context of its own (what any one-shot use of the cipher costs).
void aesReference(benchmark::State& state, bool encrypt)
{
    // Fetched once for both directions and all sizes, which keeps the algorithm lookup out of the
    // timed loop.
    static const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    const unsigned char key[16] = "0123456789abcde";
    const unsigned char iv[16] = "fedcba987654321";
    QByteArray data = payload(state.range(0));
    // Decryption needs real ciphertext with valid padding, or its final step would fail, so the
    // payload is first enciphered under the same key and IV.
    if (!encrypt) {
        // CBC padding adds 1 to 16 bytes, and a full block when the size is already a multiple of
        // 16: 1024 bytes become 1040.
        QByteArray sealed(data.size() + 16, Qt::Uninitialized);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        EVP_EncryptInit_ex2(ctx, cipher, key, iv, nullptr);
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(sealed.data()), &n,
                          reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
        // The final call writes the last padded block right behind the n bytes already produced; n
        // + tail is the true length.
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(sealed.data()) + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        sealed.truncate(n + tail);
        data = sealed;
    }
    // The spare block holds the padding when encrypting; when decrypting, it is the extra room
    // EVP_CipherUpdate may ask for beyond its input.
    QByteArray out(data.size() + 16, Qt::Uninitialized);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(data.constData());
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, tail = 0;
        const bool ok = EVP_CipherInit_ex2(ctx, cipher, key, iv, encrypt ? 1 : 0, nullptr) == 1
                        && EVP_CipherUpdate(ctx, o, &n, in, int(data.size())) == 1
                        && EVP_CipherFinal_ex(ctx, o + n, &tail) == 1;
        // Freed before the result is looked at, so a failed pass releases its context too.
        EVP_CIPHER_CTX_free(ctx);
        if (!ok)
            state.SkipWithError("cipher failed");
        benchmark::DoNotOptimize(o);
    }
    // Uses the plain size, because data is a block longer when decrypting (1040 for 1024) and
    // would raise that rate.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_AesEncryptReference(benchmark::State& state)
{
    aesReference(state, true);
}
BENCHMARK(BM_AesEncryptReference)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_AesDecryptReference(benchmark::State& state)
{
    aesReference(state, false);
}
BENCHMARK(BM_AesDecryptReference)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_Base64Decode(benchmark::State& state)
{
    const QString text = NSDataQMXLibrary::base64Encoding(payload(1 << 20));
    for (auto _ : state) {
        auto out = NSDataQMXLibrary::dataWithBase64EncodedString(text);
        benchmark::DoNotOptimize(out);
    }
    // Counts characters of encoded text, about four for every three bytes decoded, so this rate is
    // not on the same scale as the codec's plain-byte rates.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Base64Decode);

}  // namespace

// Targets: envelopes at least 0.6 x the RSA public operation's rate; the
// codec at least 0.3 x AES-128-CBC encryption both ways.
int main(int argc, char** argv)
{
    using Row = qmxbench::RatioReporter::Row;
    // The limits are the rate targets turned into time: 0.6 of the reference's rate allows 1 /
    // 0.6, about 1.67 times its time, and 0.3 allows about 3.33 times. Decoding is set against
    // both AES directions. The 1 MiB runs and the Base64 run have no row here.
    return qmxbench::RatioReporter::runAll(&argc, argv,
                                           {Row{"BM_Envelope", "BM_RsaPublicReference", 1 / 0.6},
                                            Row{"BM_ProtectEncode/1024", "BM_AesEncryptReference/1024", 1 / 0.3},
                                            Row{"BM_ProtectDecode/1024", "BM_AesEncryptReference/1024", 1 / 0.3},
                                            Row{"BM_ProtectDecode/1024", "BM_AesDecryptReference/1024", 1 / 0.3},
                                            Row{"BM_ProtectEncode/65536", "BM_AesEncryptReference/65536", 1 / 0.3},
                                            Row{"BM_ProtectDecode/65536", "BM_AesEncryptReference/65536", 1 / 0.3}});
}
