// Reading 1 MiB replies into values, freeing them included: JSON (a list
// reply) and XML (a merchant list), each beside its library alone on the same
// bytes; and refusing an XML reply with too many elements, beside libxml2
// reading the same bytes with empty callbacks. The ratios are printed at the end.
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "QMXLibrary/Additions/QMXXMLParser.h"

#include "bench/support/RatioReporter.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <cstring>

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

// 16 MiB of three-element rows: more elements than a reply may have.
const QByteArray& oversizedXmlReply()
{
    static const QByteArray reply = [] {
        QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?><root><list type="array">)";
        out.reserve(16 << 20);
        for (int i = 0; out.size() < (16 << 20); ++i)
            out += QString(R"(<shop id="%1"><name>商户%1</name><discount type="integer">%1</discount></shop>)")
                       .arg(i)
                       .toUtf8();
        return out + "</list></root>";
    }();
    return reply;
}

void BM_JsonReply1MiB(benchmark::State& state)
{
    const QByteArray reply = jsonReply(1 << 20);
    const QString text = QString::fromUtf8(reply);
    for (auto _ : state) {
        QVariant value = QMXJSON::JSONValue(text);
        benchmark::DoNotOptimize(value);
        // Freed here, inside the time.
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_JsonReply1MiB)->Unit(benchmark::kMillisecond);

// Qt's reader alone, its document freed too.
void BM_JsonQtReference(benchmark::State& state)
{
    const QByteArray reply = jsonReply(1 << 20);
    for (auto _ : state) {
        QJsonParseError error{};
        QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
        if (error.error != QJsonParseError::NoError)
            state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_JsonQtReference)->Unit(benchmark::kMillisecond);

void BM_XmlReply1MiB(benchmark::State& state)
{
    const QByteArray reply = xmlReply(1 << 20);
    const QString text = QString::fromUtf8(reply);
    for (auto _ : state) {
        QVariant value = QMXXMLAdditions::XMLValue(text);
        if (!value.isValid())
            state.SkipWithError("unreadable");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_XmlReply1MiB)->Unit(benchmark::kMillisecond);

void emptyStart(void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                const xmlChar**)
{
}
void emptyEnd(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}
void emptyCharacters(void*, const xmlChar*, int) {}

// libxml2's SAX2 push parser with empty callbacks and the reader's options,
// the whole text in one chunk.
bool saxAlone(const QByteArray& bytes)
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof(sax));
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &emptyStart;
    sax.endElementNs = &emptyEnd;
    sax.characters = &emptyCharacters;
    sax.cdataBlock = &emptyCharacters;
    xmlParserCtxtPtr ctx = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (!ctx)
        return false;
    xmlCtxtUseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOWARNING | XML_PARSE_NOERROR
                               | XML_PARSE_HUGE);
    ctx->replaceEntities = 0;
    ctx->loadsubset = 0;
    const bool ok = xmlParseChunk(ctx, bytes.constData(), static_cast<int>(bytes.size()), 1) == 0 && ctx->wellFormed;
    if (ctx->myDoc)
        xmlFreeDoc(ctx->myDoc);
    xmlFreeParserCtxt(ctx);
    return ok;
}

void BM_XmlSaxReference(benchmark::State& state)
{
    const QByteArray reply = xmlReply(1 << 20);
    for (auto _ : state) {
        if (!saxAlone(reply))
            state.SkipWithError("unreadable");
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_XmlSaxReference)->Unit(benchmark::kMillisecond);

void BM_XmlRefuseOversized(benchmark::State& state)
{
    const QByteArray& reply = oversizedXmlReply();
    for (auto _ : state) {
        QMXXMLParser parser(reply);
        if (parser.parse() || parser.rootObject().isValid())
            state.SkipWithError("an oversized reply was read");
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_XmlRefuseOversized)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 16 MiB read through by libxml2 alone.
void BM_XmlSaxOversizedReference(benchmark::State& state)
{
    const QByteArray& reply = oversizedXmlReply();
    for (auto _ : state) {
        if (!saxAlone(reply))
            state.SkipWithError("unreadable");
    }
    state.SetBytesProcessed(state.iterations() * reply.size());
}
BENCHMARK(BM_XmlSaxOversizedReference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Targets: JSON read and freed in at most 2 x Qt's reader alone; XML in at
// most 4 x libxml2 alone; a refusal no dearer than reading its bytes.
int main(int argc, char** argv)
{
    using Row = qmxbench::RatioReporter::Row;
    return qmxbench::RatioReporter::runAll(&argc, argv,
                                           {Row{"BM_JsonReply1MiB", "BM_JsonQtReference", 2},
                                            Row{"BM_XmlReply1MiB", "BM_XmlSaxReference", 4},
                                            Row{"BM_XmlRefuseOversized", "BM_XmlSaxOversizedReference", 1}});
}
