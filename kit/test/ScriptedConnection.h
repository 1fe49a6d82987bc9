#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/net/ConnectionFactory.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kit::test {

// A connection double: for its lifetime it is the connection factory (the
// one it replaced comes back when it goes), and
// each exchange is answered from a script instead of the network. All it
// delivers runs on the main run loop, so with a manual clock delays and the
// exchanges' own time-outs pass only as the test advances time. It keeps
// Exchange's contract, refuses what a Connection refuses before sending, and
// records every request that would have reached a server.
class ScriptedConnection final : public kit::net::ConnectionFactory {
public:
    using Request = kit::net::Exchange::Request;
    using HeaderList = kit::net::Exchange::HeaderList;

    // What one exchange gets.
    struct Answer {
        enum class Mode {
            Reply,  // headers, the body's pieces, completion
            Fail,   // `failure` (after the headers when `status` is not 0)
            Hang,   // nothing: the exchange's time-out or a cancel ends it
        };
        Mode mode = Mode::Reply;
        int status = 200;
        HeaderList headers;
        std::vector<QByteArray> pieces;
        kit::net::Failure failure;
        // Before anything arrives, on the run loop's clock.
        double delaySeconds = 0;

        static Answer reply(const QByteArray& body, int status = 200, HeaderList headers = {});
        static Answer fail(kit::net::FailureKind kind, const QString& description = {});
        static Answer hang();
        Answer after(double seconds) const;
    };
    using Responder = std::function<Answer(const Request&)>;

    enum class End { Open, Completed, Failed, Cancelled };
    struct Record {
        Request request;
        End end = End::Open;
    };

    ScriptedConnection();
    ~ScriptedConnection() override;
    ScriptedConnection(const ScriptedConnection&) = delete;
    ScriptedConnection& operator=(const ScriptedConnection&) = delete;

    // Answers requests whose URL path ends with `pathSuffix` ("" matches
    // every one) `times` times (-1: always); the latest script that matches wins.
    void script(const QString& pathSuffix, Answer answer, int times = -1);
    // What a request no script matches gets (an empty 404 when not set).
    void setResponder(Responder responder);
    void clearScripts();

    // Every request that went out, in order, with how its exchange ended.
    const std::vector<Record>& records() const { return records_; }
    std::vector<Request> requestsTo(const QString& pathSuffix) const;
    size_t requestCount() const { return records_.size(); }
    // Exchanges that went out and have not ended.
    size_t openCount() const;
    void clearRecords();

    std::unique_ptr<kit::net::Exchange> make(Request request, kit::net::Exchange::Callbacks callbacks) override;

private:
    class Scripted;
    struct Route {
        QString pathSuffix;
        Answer answer;
        int times = -1;
    };
    friend class Scripted;
    Answer answerFor(const Request& request);
    // Number of the record of a request that went out.
    size_t recordSent(const Request& request);
    void recordEnd(size_t index, End end);

    std::vector<Route> routes_;
    Responder responder_;
    std::vector<Record> records_;
    size_t firstRecord_ = 0;  // number of the first kept record
    kit::net::ConnectionFactory* previous_ = nullptr;
    kit::core::WeakPtrFactory<ScriptedConnection> weakFactory_{this};
};

}  // namespace kit::test
