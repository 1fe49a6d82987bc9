// Reading 1 MiB replies into values: JSON (a list reply) and XML (a merchant
// list). Freeing the values afterwards is left out of the time.
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/QMXXMLAdditions.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray jsonReply(qsizetype target)
{
    QByteArray out = R"({"status":"1","message":"成功","result":{"totalCount":"99999","dataList":[)";
    for (int i = 0; out.size() < target; ++i) {
        if (i)
            out += ',';
        out += QString(R"({"id":"%1","name":"网点%1","address":"上海市浦东新区某路%1号","tel":"021-5888%1",)"
                       R"("distance":%2,"lat":"31.2%1","lng":"121.4%1","open":true,"note":null})")
                   .arg(i)
                   .arg(i * 1.5)
                   .toUtf8();
    }
    return out + "]}}";
}

QByteArray xmlReply(qsizetype target)
{
    QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?><root><status>1</status><list type="array">)";
    for (int i = 0; out.size() < target; ++i)
        out += QString(R"(<shop id="%1"><name>商户%1</name><address>上海市某路%1号</address>)"
                       R"(<discount type="integer">%1</discount><tel>021-5888%1</tel></shop>)")
                   .arg(i)
                   .toUtf8();
    return out + "</list></root>";
}

void BM_JsonReply1MiB(benchmark::State& state)
{
    const QByteArray reply = jsonReply(1 << 20);
    const QString text = QString::fromUtf8(reply);
    for (auto _ : state) {
        QVariant value = QMXJSON::JSONValue(text);
        benchmark::DoNotOptimize(value);
        // Freeing the values is not part of reading them.
        state.PauseTiming();
        value = QVariant();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_JsonReply1MiB)->Unit(benchmark::kMillisecond);

void BM_XmlReply1MiB(benchmark::State& state)
{
    const QByteArray reply = xmlReply(1 << 20);
    const QString text = QString::fromUtf8(reply);
    for (auto _ : state) {
        QVariant value = QMXXMLAdditions::XMLValue(text);
        benchmark::DoNotOptimize(value);
        state.PauseTiming();
        value = QVariant();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_XmlReply1MiB)->Unit(benchmark::kMillisecond);

}  // namespace


BENCHMARK_MAIN();
