/*
 * Hands out exchanges that ask their connection for an answer at start and deliver it through
 * tasks on the main run loop. The connection holds the scripts and the records; an exchange
 * reaches it through a weak pointer and names its record by number, so either can be destroyed
 * first. Delivery goes on after a callback only if the same attempt is still running.
 */
#include "kit/test/ScriptedConnection.h"

#include "kit/core/RunLoop.h"
#include "kit/core/WeakPtr.h"

#include <QNetworkReply>

#include <algorithm>

namespace kit::test {

using kit::net::Exchange;
using kit::net::Failure;
using kit::net::FailureKind;

ScriptedConnection::Answer ScriptedConnection::Answer::reply(const QByteArray& body, int status, HeaderList headers)
{
    Answer a;
    a.status = status;
    a.headers = std::move(headers);
    // An empty body adds no piece, so onData is not called and completion follows the headers.
    if (!body.isEmpty())
        a.pieces.push_back(body);
    return a;
}

ScriptedConnection::Answer ScriptedConnection::Answer::fail(FailureKind kind, const QString& description)
{
    Answer a;
    a.mode = Mode::Fail;
    // Zero replaces the default 200 so that deliver() skips the headers; a test that sets a status
    // on the result gets headers first, then the failure.
    a.status = 0;
    a.failure = {kind, 0, description.isEmpty() ? QString::fromUtf8(kit::net::toString(kind)) : description};
    return a;
}

ScriptedConnection::Answer ScriptedConnection::Answer::hang()
{
    Answer a;
    a.mode = Mode::Hang;
    return a;
}

ScriptedConnection::Answer ScriptedConnection::Answer::after(double seconds) const
{
    Answer a = *this;
    a.delaySeconds = seconds;
    return a;
}

// One scripted exchange. Its tasks on the run loop check `attempt` and a
// shared liveness flag, so a cancel, a restart or its destruction (also from
// inside its own callbacks) ends every delivery still to come.
class ScriptedConnection::Scripted final : public Exchange {
public:
    Scripted(kit::core::WeakPtr<ScriptedConnection> owner, Request request, Callbacks callbacks)
        : owner_(std::move(owner)), request_(std::move(request)), callbacks_(std::move(callbacks))
    {
    }
    ~Scripted() override
    {
        weakFactory_.invalidateWeakPtrs();
        stop(End::Cancelled);
    }

    void start() override
    {
        // A restart while running closes the old record as cancelled before the new attempt
        // begins.
        stop(End::Cancelled);
        ++attempt_;
        running_ = true;
        head_ = Head{};
        received_ = 0;
        // A refused request gets no record, and its failure still arrives from the run loop, not
        // from inside start().
        if (auto refusal = refusalBeforeSending(request_)) {
            schedule(0, [this, failure = *refusal] { fail(failure); });
            return;
        }
        ScriptedConnection* owner = this->owner();
        if (!owner) {
            schedule(0, [this] { fail({FailureKind::CannotConnect, 0, "no scripted connection"}); });
            return;
        }
        // Recorded before the answer is chosen, so a responder that reads records() already finds
        // this request there.
        record_ = owner->recordSent(request_);
        const Answer answer = owner->answerFor(request_);
        // The time-out counts from start and covers the scripted delay: with a limit of 10 seconds
        // and an answer after 30, the exchange fails at 10 and end() cancels the delivery.
        timeout_ = kit::core::RunLoop::main().after(request_.timeoutSeconds, guarded([this] {
            timeout_ = 0;
            fail({FailureKind::TimedOut, QNetworkReply::TimeoutError, "the exchange timed out"});
        }));
        if (answer.mode == Answer::Mode::Hang)
            return;
        schedule(answer.delaySeconds, [this, answer] { deliver(answer); });
    }

    void cancel() override
    {
        ++attempt_;
        stop(End::Cancelled);
    }
    bool isRunning() const override { return running_; }
    const Request& request() const override { return request_; }
    const Head& head() const override { return head_; }
    qint64 receivedBytes() const override { return received_; }

private:
    ScriptedConnection* owner() const
    {
        return owner_.get();
    }

    // Wraps a task so that it runs only for the attempt that scheduled it.
    std::function<void()> guarded(std::function<void()> fn)
    {
        auto weak = weakFactory_.getWeakPtr();
        const quint64 mine = attempt_;
        return [this, weak, mine, fn = std::move(fn)] {
            // The weak pointer is tested first because the other two checks read members of an
            // object that may be gone.
            if (!weak || attempt_ != mine || !running_)
                return;
            fn();
        };
    }
    void schedule(double seconds, std::function<void()> fn)
    {
        pending_ = kit::core::RunLoop::main().after(seconds, guarded([this, fn = std::move(fn)] {
            // Cleared before the work runs, so that cancelTasks() does not try to cancel the task
            // now running.
            pending_ = 0;
            fn();
        }));
    }

    void deliver(const Answer& answer)
    {
        // Taken before the first callback, since afterwards this object may no longer exist to be
        // asked.
        auto a = weakFactory_.getWeakPtr();
        const quint64 mine = attempt_;
        if (answer.mode == Answer::Mode::Reply || answer.status != 0) {
            head_.status = answer.status;
            head_.headers = answer.headers;
            // The callback and the head are copied because the call may destroy this exchange and
            // its members with it.
            if (auto cb = callbacks_.onHeaders) {
                const Head copy = head_;
                cb(copy);
                // A callback may have destroyed us (checked first) or ended the exchange.
                if (!a || attempt_ != mine || !running_)
                    return;
            }
        }
        if (answer.mode == Answer::Mode::Fail) {
            fail(answer.failure);
            return;
        }
        for (const QByteArray& piece : answer.pieces) {
            // Zero turns the limit off. With a limit of 10 and two pieces of 6 bytes, the first is
            // delivered and the second fails the exchange, as 12 exceeds 10; exactly 10 would
            // pass.
            if (request_.maxBodyBytes > 0 && received_ + piece.size() > request_.maxBodyBytes) {
                fail({FailureKind::Other, QNetworkReply::UnknownContentError,
                      "reply larger than " + QString::number(request_.maxBodyBytes) + " bytes"});
                return;
            }
            // Counted before the callback, so receivedBytes() read there includes this piece.
            received_ += piece.size();
            if (auto cb = callbacks_.onData) {
                cb(piece);
                if (!a || attempt_ != mine || !running_)
                    return;
            }
        }
        // Ended first, so the callback sees isRunning() false and may start the exchange again or
        // destroy it.
        end(End::Completed);
        if (auto cb = callbacks_.onComplete)
            cb(head_.status);
    }

    void fail(const Failure& failure)
    {
        end(End::Failed);
        // Copied: the callback may destroy this exchange.
        if (auto cb = callbacks_.onFailure)
            cb(failure);
    }

    // Ends the exchange before its last callback.
    void end(End how)
    {
        cancelTasks();
        running_ = false;
        noteEnd(how);
    }
    void stop(End how)
    {
        cancelTasks();
        // An exchange that has already ended keeps the end it was given.
        if (running_)
            noteEnd(how);
        running_ = false;
    }
    void noteEnd(End how)
    {
        if (record_ == kNoRecord)
            return;
        if (ScriptedConnection* o = owner())
            o->recordEnd(record_, how);
        // Forgetting the number means one end per record, and a later attempt cannot overwrite it.
        record_ = kNoRecord;
    }
    void cancelTasks()
    {
        for (auto* id : {&pending_, &timeout_}) {
            if (*id) {
                kit::core::RunLoop::main().cancel(*id);
                *id = 0;
            }
        }
    }

    static constexpr size_t kNoRecord = static_cast<size_t>(-1);
    kit::core::WeakPtr<ScriptedConnection> owner_;
    Request request_;
    Callbacks callbacks_;
    Head head_;
    qint64 received_ = 0;
    bool running_ = false;
    quint64 attempt_ = 0;
    size_t record_ = kNoRecord;
    kit::core::RunLoop::TaskId pending_ = 0;
    kit::core::RunLoop::TaskId timeout_ = 0;
    kit::core::WeakPtrFactory<Scripted> weakFactory_{this};
};

ScriptedConnection::ScriptedConnection()
{
    previous_ = kit::net::ConnectionFactory::install(this);
}

ScriptedConnection::~ScriptedConnection()
{
    // Exchanges that outlive the connection now find no owner: their ends go unrecorded, and a new
    // start reports that it cannot connect.
    weakFactory_.invalidateWeakPtrs();
    // A factory installed since then stays in place.
    if (&kit::net::ConnectionFactory::current() == this)
        kit::net::ConnectionFactory::install(previous_);
}

void ScriptedConnection::script(const QString& pathSuffix, Answer answer, int times)
{
    routes_.push_back({pathSuffix, std::move(answer), times});
}

void ScriptedConnection::setResponder(Responder responder)
{
    responder_ = std::move(responder);
}

void ScriptedConnection::clearScripts()
{
    // The responder is kept and now gets every request.
    routes_.clear();
}

std::vector<ScriptedConnection::Request> ScriptedConnection::requestsTo(const QString& pathSuffix) const
{
    std::vector<Request> out;
    for (const Record& r : records_) {
        if (r.request.url.path().endsWith(pathSuffix))
            out.push_back(r.request);
    }
    return out;
}

size_t ScriptedConnection::openCount() const
{
    size_t n = 0;
    for (const Record& r : records_)
        n += r.end == End::Open ? 1 : 0;
    return n;
}

void ScriptedConnection::clearRecords()
{
    // Open exchanges keep their numbers; their ends are no longer noted.
    firstRecord_ += records_.size();
    records_.clear();
}

std::unique_ptr<Exchange> ScriptedConnection::make(Request request, Exchange::Callbacks callbacks)
{
    return std::make_unique<Scripted>(weakFactory_.getWeakPtr(), std::move(request), std::move(callbacks));
}

ScriptedConnection::Answer ScriptedConnection::answerFor(const Request& request)
{
    const QString path = request.url.path();
    // Newest script first, so a test can override an earlier, broader one.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if (!path.endsWith(it->pathSuffix))
            continue;
        // Copied because the route may be erased before the answer is returned.
        Answer answer = it->answer;
        // Only a positive count is used up: with 2, the first match leaves 1 and the second
        // removes the route. The base of the next reverse iterator points at the element that `it`
        // refers to.
        if (it->times > 0 && --it->times == 0)
            routes_.erase(std::next(it).base());
        return answer;
    }
    if (responder_)
        return responder_(request);
    return Answer::reply({}, 404);
}

size_t ScriptedConnection::recordSent(const Request& request)
{
    records_.push_back({request, End::Open});
    // Numbers go on across clearRecords(): after 3 records are cleared, the next is number 3,
    // stored at index 0.
    return firstRecord_ + records_.size() - 1;
}

void ScriptedConnection::recordEnd(size_t index, End end)
{
    // The first test must come before the subtraction, which would wrap for a cleared record, such
    // as number 1 when the first kept is 3.
    if (index >= firstRecord_ && index - firstRecord_ < records_.size())
        records_[index - firstRecord_].end = end;
}

}  // namespace kit::test
