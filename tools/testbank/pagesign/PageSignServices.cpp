/*
 * Answers two page calls of the test bank and keeps a record of what each one yielded. install()
 * hooks the handlers into the bank; each handler turns the request body into a list of strings,
 * does its cryptographic work, and appends one Check to its own list, failures included. One mutex
 * guards both lists and is taken only once that work is done. The loopback page and the getters
 * read copies made under the same mutex.
 */
#include "tools/testbank/pagesign/PageSignServices.h"

#include "tools/testbank/protect/Bytes.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"
#include "tools/testbank/protect/SignedData.h"
#include "tools/testbank/server/TestBank.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testbank {

namespace {

// The page call's values; none for a body that is not {"args": [texts]}.
std::vector<std::string> argsOf(const std::string& body)
{
    // A body that fails to parse gives a null document, whose object and array are empty, so bad
    // JSON ends as an empty list and not as an error.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    std::vector<std::string> out;
    // A value that is not a text becomes "" instead of being skipped, so later values keep their
    // index: [1, "f"] still has its flag at args[1].
    for (const QJsonValue& v : doc.object().value("args").toArray())
        out.push_back(v.isString() ? v.toString().toStdString() : std::string());
    return out;
}

}  // namespace

PageSignServices::PageSignServices(TestBank& bank, Options options) : bank_(bank), options_(std::move(options)) {}

void PageSignServices::install()
{
    // The handlers capture a bare this, so the object has to stay alive for as long as the bank
    // may call them.
    bank_.handle(verifyService, [this](const RecordedRequest& r) { return verify(r); });
    bank_.handle(openService, [this](const RecordedRequest& r) { return open(r); });
    bank_.handleTestEndpoint("signatures", [this](const RecordedRequest&) {
        QJsonArray list;
        for (const Check& c : signatures())
            list.append(QJsonObject{{"error", QString::fromStdString(c.error)},
                                    {"content", QString::fromStdString(c.content)},
                                    {"signer", QString::fromStdString(c.signer)},
                                    {"flag", QString::fromStdString(c.flag)}});
        return Reply::json(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString());
    });
}

Reply PageSignServices::verify(const RecordedRequest& request)
{
    const std::vector<std::string> args = argsOf(request.body);
    Check check;
    check.flag = args.size() > 1 ? args[1] : std::string();
    // An empty args[0] decodes to zero bytes and goes on to the verifier; only a missing or
    // malformed one stops here.
    const auto der = args.empty() ? std::nullopt : protect::Bytes::unbase64(args[0]);
    if (!der) {
        check.error = "no Base64 signature";
    } else {
        const protect::SignedData::Verified v = protect::SignedData::verify(*der, options_.signerCaDer);
        check.error = v.error;
        check.content = v.content;
        check.signer = v.commonName;
    }
    std::lock_guard lock(mutex_);
    signatures_.push_back(check);
    // A failed check is also answered with status 200; the body alone tells the page the outcome.
    return Reply::text(check.error.empty() ? "verified" : check.error, 200, "text/plain;charset=UTF-8");
}

Reply PageSignServices::open(const RecordedRequest& request)
{
    const std::vector<std::string> args = argsOf(request.body);
    Check check;
    if (!options_.envelopeKeys) {
        check.error = "the bank has no envelope key";
    } else if (args.empty() || args[0].empty()) {
        check.error = "no envelope";
    } else {
        // The decoder writes the error only when it fails, so an empty error means the envelope
        // opened. A digest that differs still counts as opened and shows only in digestMatches.
        const auto opened = protect::EnvelopeDecoder(*options_.envelopeKeys, options_.envelopeIv).open(args[0], &check.error);
        if (opened) {
            check.content = opened->text;
            check.digestMatches = opened->digestMatches;
        }
    }
    std::lock_guard lock(mutex_);
    envelopes_.push_back(check);
    return Reply::text(check.error.empty() ? "opened" : check.error, 200, "text/plain;charset=UTF-8");
}

std::vector<PageSignServices::Check> PageSignServices::signatures() const
{
    std::lock_guard lock(mutex_);
    // The copy is made before the lock is released, so the caller can walk it while new requests
    // append.
    return signatures_;
}

std::vector<PageSignServices::Check> PageSignServices::envelopes() const
{
    std::lock_guard lock(mutex_);
    return envelopes_;
}

}  // namespace testbank
