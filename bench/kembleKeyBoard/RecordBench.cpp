// Records per second for a 14-character password under a 512-bit key: the
// core alone (reset, insertions, output) and the holder's whole confirm. The
// core stands beside its own libcrypto calls alone: the 531 MD5 digests of a
// record (short inputs: one 16-byte block each), one import of the public
// key and one PKCS #1 encryption of the 21-byte seed block.

#include "kembleKeyBoard/keyboardencrypt.h"
#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"

#include "kit/core/Paths.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <QTemporaryDir>

#include <string>

namespace {

const std::string kPassword = "Abc123xyz!#Q9m";

// A bits value other than 512 installs the 2048-bit pair. The temporary home is static: it is made
// on the first call, shared by the later ones and removed only when the process exits, so it
// outlasts the benchmark that made it.
void useKey(unsigned bits)
{
    // The holder keeps its layouts in the user defaults: under a throw-away home.
    static QTemporaryDir home;
    // Comes ahead of installKey, so that whatever the holder stores lands in the temporary home
    // and not in the user's own.
    kit::core::Paths::setHome(home.path());
    keyboard_test::installKey(0, bits == 512 ? keyboard_test::key512() : keyboard_test::key2048());
    // A fixed time gives each run the same input; BM_HolderConfirm passes the same moment as a
    // string of digits.
    set_time_stamp(KRQ_pack_time(2026, 12, 21, 14, 30, 5));
}

void BM_CoreRecord(benchmark::State& state)
{
    useKey(static_cast<unsigned>(state.range(0)));
    // One context serves the whole run, so its creation and destruction stay out of the timed
    // loop.
    encrypt_ctx* ctx = init_encrypt_ctx();
    std::string out(8192, '\0');
    for (auto _ : state) {
        // The context is carried over from the iteration before; the reset lets each record start
        // afresh with just these 14 characters.
        reset_encrypt_ctx(ctx);
        for (char c : kPassword)
            insert_data_to_encrypt_ctx(ctx, static_cast<uint8_t>(c));
        uint32_t len = 0;
        // A record counts only if the call returns 1 and the length is not zero. SkipWithError
        // does not leave the loop body: the current pass runs to its end and the loop stops after
        // it.
        if (get_xml_data_from_encrypt_ctx(ctx, out.data(), 8192, &len) != 1 || len == 0)
            state.SkipWithError("no record");
        benchmark::DoNotOptimize(out.data());
    }
    destroy_encrypt_ctx(ctx);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The arguments become part of the names, as in BM_CoreRecord/512, which main uses to pair this
// row with its reference. A new name or size here must be repeated there.
BENCHMARK(BM_CoreRecord)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

// One record's libcrypto calls alone.
void BM_CoreRecordReference(benchmark::State& state)
{
    const auto& pair = state.range(0) == 512 ? keyboard_test::key512() : keyboard_test::key2048();
    // Fetched once and kept for the life of the process, so the digests below do not each pay for
    // an algorithm lookup.
    static const EVP_MD* md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    BIGNUM* n = nullptr;
    // With n null, BN_hex2bn allocates the number itself; it is freed after the loop together with
    // e.
    BN_hex2bn(&n, pair.modulusHex.constData());
    BIGNUM* e = BN_new();
    BN_set_word(e, 65537);
    uint8_t block[16] = {1, 2, 3, 4};
    uint8_t seed[21] = {5, 6, 7};
    // PKCS #1 output is as long as the modulus: 64 bytes for 512 bits and 256 for 2048, so 512
    // bytes hold either.
    uint8_t out[512];
    for (auto _ : state) {
        for (int i = 0; i < 531; ++i) {
            unsigned int written = 0;
            // The digest is written over its own input. MD5 yields 16 bytes, exactly the size of
            // block, so each round hashes the result of the round before.
            EVP_Digest(block, sizeof block, block, &written, md5, nullptr);
        }
        // The key is imported anew in each pass, since the import is part of the cost of one
        // record; moving it out of the loop would lower the reference and raise the ratio.
        OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n);
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e);
        OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
        EVP_PKEY_CTX* make = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
        EVP_PKEY* key = nullptr;
        bool ok = make && EVP_PKEY_fromdata_init(make) == 1
                  && EVP_PKEY_fromdata(make, &key, EVP_PKEY_PUBLIC_KEY, params) == 1;
        // A failed import leaves ctx null, which makes ok false in the next step without touching
        // the key.
        EVP_PKEY_CTX* ctx = ok ? EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr) : nullptr;
        size_t written = sizeof out;
        ok = ctx && EVP_PKEY_encrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1
             && EVP_PKEY_encrypt(ctx, out, &written, seed, sizeof seed) == 1;
        // These free functions accept null, so a pass that failed halfway takes the same way out
        // as a good one, and the error is reported only after the cleanup.
        EVP_PKEY_CTX_free(ctx);
        EVP_PKEY_free(key);
        EVP_PKEY_CTX_free(make);
        OSSL_PARAM_free(params);
        OSSL_PARAM_BLD_free(build);
        if (!ok)
            state.SkipWithError("encryption failed");
        benchmark::DoNotOptimize(out);
    }
    BN_free(n);
    BN_free(e);
}
BENCHMARK(BM_CoreRecordReference)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_HolderConfirm(benchmark::State& state)
{
    useKey(static_cast<unsigned>(state.range(0)));
    keyboardencrypt::creat_LowCharArray();
    for (auto _ : state) {
        // Fourteen calls, with "100" to "113" as their first argument, to match the length of
        // kPassword. Building these strings is timed too.
        for (int i = 0; i < 14; ++i)
            keyboardencrypt::getYouButtonIndex(QString::number(100 + i), 13);
        QString time = QStringLiteral("20261221143005");
        const QString record =
            keyboardencrypt::gFunctionOnClickEvent(QString(), QStringLiteral("20"), QStringLiteral("6"), time);
        if (record.isEmpty())
            state.SkipWithError("no record");
        benchmark::DoNotOptimize(record.constData());
    }
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HolderConfirm)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_ReaderRead(benchmark::State& state)
{
    // Installs the 512-bit key whose private half the reader is given below; the two must be the
    // same pair for the record to be readable.
    useKey(512);
    auto reader = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
    encrypt_ctx* ctx = init_encrypt_ctx();
    for (char c : kPassword)
        insert_data_to_encrypt_ctx(ctx, static_cast<uint8_t>(c));
    std::string out(8192, '\0');
    uint32_t len = 0;
    get_xml_data_from_encrypt_ctx(ctx, out.data(), 8192, &len);
    // Copies just the len bytes written, so the record depends neither on the rest of the buffer
    // nor on the context destroyed next.
    const QByteArray record(out.data(), static_cast<int>(len));
    destroy_encrypt_ctx(ctx);
    for (auto _ : state) {
        auto contents = reader->read(record);
        if (!contents)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(contents);
    }
}
BENCHMARK(BM_ReaderRead)->Unit(benchmark::kMicrosecond);

}  // namespace

// Target: a record in at most 1.2 x its own libcrypto calls.
int main(int argc, char** argv)
{
    using Row = qmxbench::RatioReporter::Row;
    return qmxbench::RatioReporter::runAll(&argc, argv,
                                           {Row{"BM_CoreRecord/512", "BM_CoreRecordReference/512", 1.2},
                                            Row{"BM_CoreRecord/2048", "BM_CoreRecordReference/2048", 1.2}});
}
