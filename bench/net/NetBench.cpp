// Speed of the client's server access:
//  - 1,000 sequential small requests to the local bank over one kept-alive
//    TLS connection, in elapsed time (the waiting is the cost), beside the
//    same requests from a plain HTTP client library (cpp-httplib) over one
//    kept-alive connection of its own (target: at most 1.2 x);
//  - a 1,000-row list reply parsed into reply objects (target: under 10 ms).
#include "QMXLibrary/Additions/QMXJSON.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/Share/DataObject/BaseRequest/QMXResponseListDO.h"
#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/net/NetworkSession.h"
#include "tools/testbank/server/TestBank.h"

#include "bench/support/RatioReporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <httplib.h>

#include <cstdio>
#include <set>

namespace {

testbank::TestBank* g_bank = nullptr;

// A currency list: the base keys, then one reply object per row.
class CurrencyListDO : public QMXResponseListDO {
public:
    void initWithDict(const QVariant& reply) override
    {
        QMXResponseListDO::initWithDict(reply);
        QVariantList rows;
        const QVariantList list = reply.toMap().value(QStringLiteral("LIST")).toList();
        rows.reserve(list.size());
        for (const QVariant& row : list)
            rows.append(QVariant::fromValue(QMXResponseListDO::initWithDictForeign(row.toMap())));
        setArrayOfResult(rows);
    }
};

// How many connections the bank saw, and the time per request.
void countConnections(benchmark::State& state, int count)
{
    std::set<int> connections;
    for (const auto& r : g_bank->requests())
        connections.insert(r.remotePort);
    state.counters["connections"] = static_cast<double>(connections.size());
    state.counters["per_request_us"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SequentialRequestsOverOneConnection(benchmark::State& state)
{
    const QString url = QString::fromStdString(g_bank->baseUrl()) + "/loginOut.do";
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        g_bank->clearRequests();
        int done = 0;
        bool failed = false;
        for (int i = 0; i < count && !failed; ++i) {
            auto r = QMXHTTPRequest::requestWithURL(url);
            r->setContentType(QStringLiteral("application/json"));
            bool finished = false;
            // Qt's own loop, as in the application; the request's time-out bounds it.
            QEventLoop loop;
            r->setCompletionBlock([&](QMXHTTPRequest*) {
                finished = true;
                loop.quit();
            });
            r->setFailureBlock([&](QMXHTTPRequest*) {
                finished = failed = true;
                loop.quit();
            });
            r->start();
            if (!finished)
                loop.exec();
            done += finished && !failed;
        }
        if (done != count)
            state.SkipWithError("a request failed");
    }
    countConnections(state, count);
}
BENCHMARK(BM_SequentialRequestsOverOneConnection)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The reference: the same requests, the same bank, from cpp-httplib's client
// (blocking, one kept-alive TLS connection, the bank's CA checked).
void BM_SequentialRequestsReference(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    httplib::SSLClient client("127.0.0.1", g_bank->port());
    client.set_ca_cert_path(g_bank->caFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_keep_alive(true);
    const httplib::Headers headers{{"Content-Type", "application/json"}};
    for (auto _ : state) {
        g_bank->clearRequests();
        for (int i = 0; i < count; ++i) {
            auto reply = client.Post("/ent_bank/loginOut.do", headers, "", "application/json");
            if (!reply || reply->status != 200) {
                state.SkipWithError("a request failed");
                break;
            }
        }
    }
    countConnections(state, count);
}
BENCHMARK(BM_SequentialRequestsReference)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

QString listReply(int rows)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i)
        list.append(QJsonObject{{"desc1", QString("币种%1").arg(i)}, {"desc2", "USD"}, {"ccyRate", "7.1234"}});
    QJsonObject reply{{"H_RSP_CODE", "1"}, {"H_RSP_MSG", "查询成功"}, {"TOT_NUM", QString::number(rows)}, {"LIST", list}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

void BM_ParseListReply(benchmark::State& state)
{
    const QString text = listReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CurrencyListDO reply;
        reply.initWithDict(QMXJSON::JSONValue(text));
        benchmark::DoNotOptimize(reply.arrayOfResult().size());
        if (reply.arrayOfResult().size() != state.range(0))
            state.SkipWithError("rows lost");
    }
    state.counters["bytes"] = static_cast<double>(text.toUtf8().size());
}
BENCHMARK(BM_ParseListReply)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testbank::TestBank bank;
    if (!bank.start()) {
        std::fprintf(stderr, "the local bank did not start\n");
        return 1;
    }
    bank.handle("loginOut.do", [](const testbank::RecordedRequest&) {
        return testbank::Reply::json("{\"status\":\"1\",\"message\":\"ok\"}");
    });
    g_bank = &bank;
    auto& settings = kit::core::Settings::shared();
    settings.set("net.caFiles", QStringList{QString::fromStdString(bank.caFile())});
    settings.set("server.productionBase", QString::fromStdString(bank.baseUrl()));
    kit::net::NetworkSession::shared().reloadTrustAnchors();
    using Row = qmxbench::RatioReporter::Row;
    const int status = qmxbench::RatioReporter::runAll(
        &argc, argv,
        {Row{"BM_SequentialRequestsOverOneConnection/1000", "BM_SequentialRequestsReference/1000", 1.2}});
    kit::net::NetworkSession::shared().closeConnections();
    return status;
}
