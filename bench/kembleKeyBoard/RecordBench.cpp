// Records per second for a 14-character password under a 512-bit key: the
// core alone (reset, insertions, output) and the holder's whole confirm.

#include "kembleKeyBoard/keyboardencrypt.h"
#include "kembleKeyBoard/lib/KRQ_Base.h"
#include "kembleKeyBoard/lib/KRQ_EncryptCtx.h"
#include "tests/kembleKeyBoard/TestKeys.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"

#include "kit/core/Paths.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <string>

namespace {

const std::string kPassword = "Abc123xyz!#Q9m";

void useKey(unsigned bits)
{
    // The holder keeps its layouts in the user defaults: under a throw-away home.
    static QTemporaryDir home;
    kit::core::Paths::setHome(home.path());
    keyboard_test::installKey(0, bits == 512 ? keyboard_test::key512() : keyboard_test::key2048());
    set_time_stamp(KRQ_pack_time(2026, 12, 21, 14, 30, 5));
}

void BM_CoreRecord(benchmark::State& state)
{
    useKey(static_cast<unsigned>(state.range(0)));
    encrypt_ctx* ctx = init_encrypt_ctx();
    std::string out(8192, '\0');
    for (auto _ : state) {
        reset_encrypt_ctx(ctx);
        for (char c : kPassword)
            insert_data_to_encrypt_ctx(ctx, static_cast<uint8_t>(c));
        uint32_t len = 0;
        if (get_xml_data_from_encrypt_ctx(ctx, out.data(), 8192, &len) != 1 || len == 0)
            state.SkipWithError("no record");
        benchmark::DoNotOptimize(out.data());
    }
    destroy_encrypt_ctx(ctx);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CoreRecord)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);

void BM_HolderConfirm(benchmark::State& state)
{
    useKey(static_cast<unsigned>(state.range(0)));
    keyboardencrypt::creat_LowCharArray();
    for (auto _ : state) {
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
    useKey(512);
    auto reader = testbank::KeyboardRecordReader::fromPrivateKeyPem(keyboard_test::key512().privatePem);
    encrypt_ctx* ctx = init_encrypt_ctx();
    for (char c : kPassword)
        insert_data_to_encrypt_ctx(ctx, static_cast<uint8_t>(c));
    std::string out(8192, '\0');
    uint32_t len = 0;
    get_xml_data_from_encrypt_ctx(ctx, out.data(), 8192, &len);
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

BENCHMARK_MAIN();
