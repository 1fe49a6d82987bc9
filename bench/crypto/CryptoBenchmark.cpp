// Envelopes per second under a 2048-bit server key, and the protected
// codec's throughput both ways.
#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"
#include "QMXLibrary/Obj/QMXProcessStringModel.h"
#include "QMXLibrary/Additions/NSDataQMXLibrary.h"
#include "kit/core/Settings.h"
#include "tools/testbank/protect/KeyPair.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// A login record of the usual size.
const QString kLoginRecord = QStringLiteral(
    "{\"loginName\":\"enterprise-0001\",\"userNo\":\"100200300\",\"custNo\":\"880012345678\","
    "\"signData\":\"MIIBxwYJKoZIhvcNAQcCoIIBuDCCAbQCAQExCzAJBgUrDgMCGgUAMAsGCSqGSIb3DQEHAaGCASAwggEc\","
    "\"keySerial\":\"QWV0012345\",\"deviceNo\":\"0f8fad5b-d9cb-469f-a165-70867728950e\",\"os\":\"7.0\"}");

void BM_Envelope(benchmark::State& state)
{
    // One key pair for every run of this function (making one takes longer than the runs).
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("serverrsa.cer");
        testbank::protect::KeyPair::generate(2048)->writeCertificate(file.toStdString());
        return file;
    }();
    kit::core::Settings::shared().set("crypto.serverCertificate", path);
    for (auto _ : state) {
        auto envelope = QMXEnvelope::getFinalStringWithString(kLoginRecord);
        if (!envelope)
            state.SkipWithError("no envelope");
        benchmark::DoNotOptimize(envelope);
    }
    state.SetItemsProcessed(state.iterations());
    kit::core::Settings::shared().reset();
}
BENCHMARK(BM_Envelope)->UseRealTime();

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
BENCHMARK(BM_ProtectEncode)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_ProtectDecode(benchmark::State& state)
{
    const QByteArray data = payload(state.range(0));
    const QByteArray text = *QMXProcessStringModel::aesEncryptData(data, std::nullopt, std::nullopt);
    for (auto _ : state) {
        auto out = QMXProcessStringModel::aesDecryptData(text, std::nullopt, std::nullopt);
        if (!out)
            state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ProtectDecode)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_Base64Decode(benchmark::State& state)
{
    const QString text = NSDataQMXLibrary::base64Encoding(payload(1 << 20));
    for (auto _ : state) {
        auto out = NSDataQMXLibrary::dataWithBase64EncodedString(text);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Base64Decode);

}  // namespace

BENCHMARK_MAIN();
