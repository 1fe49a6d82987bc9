/*
 * Joins a bank that is never started to the client's scripted connection. The responder set in the
 * constructor carries each request through three steps: recordOf() puts it in the bank's form, the
 * bank chooses an outcome, and answerOf() turns that into what the connection delivers. The bank
 * and the connection keep scripts and records of their own, so reset() has to clear both.
 */
#include "tests/tools/testbank/ScriptedBank.h"

#include "kit/core/RunLoop.h"
#include "kit/core/Settings.h"
#include "kit/net/NetworkSession.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/InformationServices.h"
#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/QRCodeServices.h"
#include "tools/testbank/server/SearchServices.h"

#include <QUrl>

namespace qmxtest {

using kit::test::ScriptedConnection;

namespace {

testbank::TestBank::Options options()
{
    testbank::TestBank::Options o;
    // No port is opened for this bank, so the listeners with faulty certificates have no use.
    o.faultListeners = false;
    return o;
}

testbank::RecordedRequest recordOf(const ScriptedConnection::Request& request)
{
    testbank::RecordedRequest rec;
    rec.method = request.method.toStdString();
    // Path and query keep their percent escapes, as on the wire, and decoding is left to the bank.
    // A query of "x=%41" is recorded in just that form.
    rec.path = request.url.path(QUrl::FullyEncoded).toStdString();
    rec.query = request.url.query(QUrl::FullyEncoded).toStdString();
    bool hasHost = false;
    for (const auto& h : request.headers) {
        rec.headers.emplace_back(h.first.toStdString(), h.second.toStdString());
        // Header names are compared without regard to case, so a "host" set by the caller counts
        // and no second one is added.
        hasHost = hasHost || h.first.compare("Host", Qt::CaseInsensitive) == 0;
    }
    // As the network would send it.
    if (!hasHost)
        rec.headers.emplace_back("Host", request.url.authority(QUrl::FullyEncoded).toStdString());
    rec.body = request.body.toStdString();
    return rec;
}

ScriptedConnection::Answer answerOf(const testbank::TestBank::Outcome& outcome)
{
    using Mode = testbank::Script::Mode;
    // A hang and a close carry no reply, so both return before the headers are built.
    if (outcome.mode == Mode::Hang)
        return ScriptedConnection::Answer::hang();
    if (outcome.mode == Mode::Close)
        return ScriptedConnection::Answer::fail(kit::net::FailureKind::Other, "the server closed the connection");
    ScriptedConnection::HeaderList headers;
    headers.append({"Content-Type", QByteArray::fromStdString(outcome.reply.contentType)});
    // The length is the body's size in bytes, not in characters.
    headers.append({"Content-Length", QByteArray::number(static_cast<qint64>(outcome.reply.body.size()))});
    for (const auto& h : outcome.reply.headers)
        headers.append({QByteArray::fromStdString(h.first), QByteArray::fromStdString(h.second)});
    // Only the Delay mode waits; the other modes that reach this point answer after 0 seconds.
    return ScriptedConnection::Answer::reply(QByteArray::fromStdString(outcome.reply.body), outcome.reply.status,
                                             std::move(headers))
        .after(outcome.mode == Mode::Delay ? outcome.seconds : 0);
}

}  // namespace

ScriptedBank::ScriptedBank() : bank_(options())
{
    testbank::FoundationServices::install(bank_);
    testbank::MenuServices::install(bank_);
    testbank::InformationServices::install(bank_);
    testbank::QRCodeServices::install(bank_);
    testbank::SearchServices::install(bank_);
    // The responder holds this object's address, so the object must not move. The connection is
    // declared after the bank and is therefore destroyed first, taking the responder with it while
    // the bank still exists.
    connection_.setResponder([this](const ScriptedConnection::Request& request) { return answerOf(bank_.answer(recordOf(request))); });
}

ScriptedBank::~ScriptedBank() = default;

void ScriptedBank::configureClient()
{
    kit::core::Settings::shared().set("server.productionBase", baseUrl());
    kit::net::NetworkSession::shared().setOnline(std::nullopt);
}

void ScriptedBank::reset()
{
    bank_.clearScripts();
    bank_.clearRequests();
    connection_.clearScripts();
    connection_.clearRecords();
    testbank::FoundationServices::install(bank_);
    testbank::MenuServices::install(bank_);
    testbank::InformationServices::install(bank_);
    testbank::QRCodeServices::install(bank_);
    testbank::SearchServices::install(bank_);
}

bool ScriptedBank::runUntil(const std::function<bool()>& pred, double seconds)
{
    return kit::core::RunLoop::main().runUntil(pred, seconds);
}

bool ScriptedBank::settle()
{
    // Both conditions are needed: an exchange can be open with no work queued, and queued work can
    // start another exchange. The limit is an hour on the run loop's clock.
    return runUntil([this] { return kit::core::RunLoop::main().pendingWorkCount() == 0 && connection_.openCount() == 0; }, 3600);
}

QString ScriptedBank::baseUrl()
{
    // The "test" top-level domain is reserved for testing, so this address cannot be that of a
    // real host.
    return QStringLiteral("https://bank.test/ent_bank");
}

QString ScriptedBank::urlFor(const QString& service)
{
    return baseUrl() + "/" + service;
}

}  // namespace qmxtest
