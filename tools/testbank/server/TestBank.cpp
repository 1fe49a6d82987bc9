/*
 * Runs a small bank server on loopback, with TLS listeners under different certificates and an
 * optional plain one, and lets a test decide how it answers. A request reaches serve, or answer
 * without a socket; route records it and picks its script and handler under one lock, and the
 * reply is made after the lock is released. A script goes before a handler, and a request with
 * neither gets a 404. mutex_ guards the routes, the records and the stop and hang marks, while
 * changed_ wakes those waiting on them. start must succeed before the ports mean anything, and
 * stop undoes it.
 */
#include "tools/testbank/server/TestBank.h"

#include "tools/testbank/server/TestCertificates.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace testbank {

namespace {

// The values index ports_ and choose the certificate in openListener, so a new one needs room in
// that array and a case in that switch.
enum Which { Main = 0, Untrusted = 1, WrongName = 2, Expired = 3, Plain = 4 };

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts are needed since tolower is undefined for negative char values.
bool equalsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Decodes a query part as a form does: "%41+b" becomes "A b". A percent sign without two hex
// digits after it, as in "5%" or "%zz", is copied unchanged, and the digit checks keep stoi from
// throwing.
std::string percentDecode(const std::string& in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size() && std::isxdigit(static_cast<unsigned char>(in[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
            out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (in[i] == '+') {
            out += ' ';
        } else {
            out += in[i];
        }
    }
    return out;
}

// Splits before decoding, so an encoded ampersand or equals sign stays inside its value. Only the
// first equals sign divides a pair: "a=b=c&&d" gives a with "b=c" and d with an empty value, and
// the empty piece between the ampersands is dropped. Repeated names are kept, hence the multimap.
std::multimap<std::string, std::string> parseQuery(const std::string& query)
{
    std::multimap<std::string, std::string> params;
    size_t pos = 0;
    while (pos <= query.size() && !query.empty()) {
        size_t amp = query.find('&', pos);
        std::string pair = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            if (eq == std::string::npos)
                params.emplace(percentDecode(pair), "");
            else
                params.emplace(percentDecode(pair.substr(0, eq)), percentDecode(pair.substr(eq + 1)));
        }
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return params;
}

// The length is passed along so that a NUL does not cut the text short. Bytes that are not valid
// UTF-8 turn into replacement characters, so the result cannot restore a binary body.
QString qs(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ss(const QString& s)
{
    return s.toUtf8().toStdString();
}

}  // namespace

// --- small records -------------------------------------------------------

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& h : headers) {
        if (equalsNoCase(h.first, name))
            return h.second;
    }
    return {};
}

// A missing parameter and one with an empty value look the same here. For a repeated name a single
// value is returned; match, in contrast, looks at them all.
std::string RecordedRequest::param(const std::string& name) const
{
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

Reply Reply::json(std::string body, int status)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

Reply Reply::text(std::string body, int status, std::string contentType)
{
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

namespace {

// A positive times is counted down by route and the script goes when it reaches 0; with 0 or a
// negative number it stays until replaced or cleared.
Script scriptOf(Script::Mode mode, int times)
{
    Script s;
    s.mode = mode;
    s.times = times;
    return s;
}

}  // namespace

Script Script::replyWith(Reply reply, int times)
{
    Script s = scriptOf(Mode::Reply, times);
    s.reply = std::move(reply);
    return s;
}

// Status 0 marks that the script has no reply of its own: serve and answer then ask the service's
// handler. With a status above 0 the script's reply would be sent.
Script Script::delay(double seconds, int times)
{
    Script s = scriptOf(Mode::Delay, times);
    s.reply.status = 0;
    s.seconds = seconds;
    return s;
}

Script Script::hang(int times) { return scriptOf(Mode::Hang, times); }

Script Script::close(int times) { return scriptOf(Mode::Close, times); }

Script Script::garbled(int times) { return scriptOf(Mode::Garbled, times); }

// --- listeners -------------------------------------------------------------

struct TestBank::Listener {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
};

TestBank::TestBank() : TestBank(Options{}) {}

TestBank::TestBank(Options options) : options_(std::move(options)) {}

// The listener threads call serve on this object, so they have to be joined before its members go
// away.
TestBank::~TestBank()
{
    stop();
}

// "a.do?x=1" gives the path "a.do" and the decoded pair x, 1. Without a question mark the pairs
// are empty, which as a route fits any query.
std::pair<std::string, std::multimap<std::string, std::string>> TestBank::splitService(const std::string& service)
{
    size_t q = service.find('?');
    if (q == std::string::npos)
        return {service, {}};
    return {service.substr(0, q), parseQuery(service.substr(q + 1))};
}

// Fills the slot and the port only when everything worked; on failure the half-built listener is
// destroyed here and the caller's slot stays empty. certs_ must be set for the TLS kinds.
bool TestBank::openListener(std::unique_ptr<Listener>& slot, int which)
{
    // Stays null for Plain, which is what selects the server without TLS below.
    const TestCertificates::Identity* id = nullptr;
    switch (which) {
    case Main: id = &certs_->leaf(); break;
    case Untrusted: id = &certs_->untrustedLeaf(); break;
    case WrongName: id = &certs_->wrongNameLeaf(); break;
    case Expired: id = &certs_->expiredLeaf(); break;
    default: break;
    }
    auto listener = std::make_unique<Listener>();
    if (id) {
        X509* cert = id->cert;
        EVP_PKEY* key = id->key;
        // Returning false, for instance when key and certificate do not belong together, leaves
        // the server invalid, and the is_valid check below turns that into a failed start.
        listener->server = std::make_unique<httplib::SSLServer>([cert, key](SSL_CTX& ctx) {
            SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
            return SSL_CTX_use_certificate(&ctx, cert) == 1 && SSL_CTX_use_PrivateKey(&ctx, key) == 1
                   && SSL_CTX_check_private_key(&ctx) == 1;
        });
    } else {
        listener->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& svr = *listener->server;
    if (!svr.is_valid())
        return false;
    // One client may send thousands of requests over one connection; idle
    // connections are closed soon so that stopping never waits long.
    svr.set_keep_alive_max_count(100000);
    svr.set_keep_alive_timeout(2);
    svr.set_read_timeout(5, 0);
    svr.set_write_timeout(5, 0);
    svr.set_payload_max_length(16 * 1024 * 1024);
    svr.set_tcp_nodelay(true);
    // The system picks a free port. Binding here and listening in the thread means the number is
    // known, and a failure can be reported, before the thread exists.
    int port = svr.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return false;
    listener->port = port;
    // The port is captured by value, so each recorded request can tell which listener it came in
    // by.
    auto dispatch = [this, port](const httplib::Request& req, httplib::Response& res) { serve(&req, &res, port); };
    const std::string all = "(.*)";
    svr.Get(all, dispatch);
    svr.Post(all, dispatch);
    svr.Put(all, dispatch);
    svr.Delete(all, dispatch);
    svr.Patch(all, dispatch);
    svr.Options(all, dispatch);
    // The thread holds the server's own address. That stays the same when the unique_ptr to the
    // listener moves into the slot and then into listeners_.
    httplib::Server* raw = &svr;
    listener->thread = std::thread([raw] { raw->listen_after_bind(); });
    ports_[which] = port;
    slot = std::move(listener);
    return true;
}

// Calling it on a running bank changes nothing and returns true. The order matters: certificates
// first, since the listeners and the CA file use them, and running_ last, once the listeners have
// had their time to come up.
bool TestBank::start()
{
    if (running_)
        return true;
    // A closed connection must not kill the process that writes to it.
    std::signal(SIGPIPE, SIG_IGN);
    certs_ = TestCertificates::make();
    if (!certs_)
        return false;

    namespace fs = std::filesystem;
    std::error_code ec;
    std::string dir = options_.stateDir;
    if (dir.empty()) {
        std::string pattern = (fs::temp_directory_path(ec) / "testbank-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with
        // a terminating NUL.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data()))
            return false;
        dir = buf.data();
        // Set only for a directory made here. stop deletes what tempDir_ names, so a directory
        // given in the options outlives the bank.
        tempDir_ = dir;
    } else {
        fs::create_directories(dir, ec);
    }
    caFile_ = (fs::path(dir) / "testbank-ca.pem").string();
    {
        std::ofstream out(caFile_, std::ios::binary | std::ios::trunc);
        out << certs_->ca().certPem();
        if (!out)
            return false;
    }

    {
        std::lock_guard lock(mutex_);
        // An earlier stop leaves this true, and then delays and hangs would end at once after a
        // restart.
        stopping_ = false;
    }
    std::vector<int> which = {Main};
    if (options_.faultListeners)
        which.insert(which.end(), {Untrusted, WrongName, Expired});
    if (options_.plainHttp)
        which.push_back(Plain);
    for (int w : which) {
        std::unique_ptr<Listener> l;
        if (!openListener(l, w)) {
            // Listeners opened in earlier rounds already have running threads; stop joins them
            // before they are destroyed.
            stop();
            return false;
        }
        listeners_.push_back(std::move(l));
    }

    // This socket is bound but never listens, so a connection to its port is refused. Keeping it
    // open until stop holds the port, so no other program can take it and start to accept.
    refusedFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (refusedFd_ >= 0) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof(addr);
        if (::bind(refusedFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0
            && ::getsockname(refusedFd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            refusedPort_ = ntohs(addr.sin_port);
    }
    // Wait (bounded) until every listener accepts.
    for (auto& l : listeners_) {
        for (int i = 0; i < 2000 && !l->server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    running_ = true;
    return true;
}

// Also cleans up after a start that failed halfway. A second call finds the listeners, the socket
// and the directory already gone.
void TestBank::stop()
{
    {
        std::lock_guard lock(mutex_);
        // Must come before the servers are stopped: a request sitting in waitFor would otherwise
        // hold up the join until its time limit.
        stopping_ = true;
        ++hangGeneration_;
    }
    changed_.notify_all();
    for (auto& l : listeners_) {
        l->server->stop();
        if (l->thread.joinable())
            l->thread.join();
    }
    listeners_.clear();
    if (refusedFd_ >= 0) {
        ::close(refusedFd_);
        refusedFd_ = -1;
    }
    // Zero stands for a closed port, and baseUrl relies on it.
    std::fill(std::begin(ports_), std::end(ports_), 0);
    refusedPort_ = 0;
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
        tempDir_.clear();
    }
    running_ = false;
}

bool TestBank::isRunning() const
{
    return running_;
}

int TestBank::port() const { return ports_[Main]; }
int TestBank::untrustedPort() const { return ports_[Untrusted]; }
int TestBank::wrongNamePort() const { return ports_[WrongName]; }
int TestBank::expiredPort() const { return ports_[Expired]; }
int TestBank::httpPort() const { return ports_[Plain]; }
int TestBank::refusedPort() const { return refusedPort_; }

std::string TestBank::baseUrl(const std::string& host, int port) const
{
    // Port 0 means the main listener. The test against 0 in the next line matters when no plain
    // listener is open: ports_[Plain] is then 0 too, and a stopped bank would otherwise get an
    // http address.
    const int p = port ? port : ports_[Main];
    const std::string scheme = (p == ports_[Plain] && p != 0) ? "http" : "https";
    return scheme + "://" + host + ":" + std::to_string(p) + "/" + options_.basePath;
}

std::string TestBank::caPem() const
{
    return certs_ ? certs_->ca().certPem() : std::string();
}

// --- routes and scripts --------------------------------------------------

void TestBank::handle(const std::string& service, Handler handler)
{
    const auto split = splitService(service);
    const std::string& path = split.first;
    const auto& params = split.second;
    std::lock_guard lock(mutex_);
    auto& routes = handlers_[path];
    // A route with the same path and query values is replaced, not added. The values are compared
    // as sorted multimaps, so "x.do?a=1&b=2" and "x.do?b=2&a=1" are the same route.
    routes.erase(std::remove_if(routes.begin(), routes.end(), [&](const Route& r) { return r.params == params; }), routes.end());
    routes.push_back({params, std::move(handler), {}, false});
}

// Replaces like handle does, so scripting a service again also starts its count afresh. Scripts
// live apart from handlers: when one runs out, the handler beneath answers again.
void TestBank::script(const std::string& service, Script script)
{
    const auto split = splitService(service);
    const std::string& path = split.first;
    const auto& params = split.second;
    std::lock_guard lock(mutex_);
    auto& routes = scripts_[path];
    routes.erase(std::remove_if(routes.begin(), routes.end(), [&](const Route& r) { return r.params == params; }), routes.end());
    routes.push_back({params, {}, std::move(script), true});
}

void TestBank::clearScripts()
{
    std::lock_guard lock(mutex_);
    scripts_.clear();
}

// Raising the generation ends the hangs that were recorded before this call; a request recorded
// afterwards takes the new number and hangs until the next release. Delays are not affected.
void TestBank::releaseHangs()
{
    {
        std::lock_guard lock(mutex_);
        ++hangGeneration_;
    }
    changed_.notify_all();
}

// Returns an index, or -1 when nothing fits. With routes for no values and for pageNo=1, a request
// with pageNo=1&pageSize=5 gets the second, and one with pageNo=2 the first. On a tie the route
// installed earlier stays. The caller holds mutex_, since the vector belongs to the shared maps.
long TestBank::match(const std::vector<Route>& routes, const RecordedRequest& rec) const
{
    // The route asking for the most query values that all match wins.
    long best = -1;
    for (size_t i = 0; i < routes.size(); ++i) {
        const Route& r = routes[i];
        bool ok = true;
        for (const auto& want : r.params) {
            auto range = rec.params.equal_range(want.first);
            // A name may occur more than once in the request; one fitting value is enough.
            ok = std::any_of(range.first, range.second, [&](const auto& p) { return p.second == want.second; });
            if (!ok)
                break;
        }
        if (ok && (best < 0 || r.params.size() > routes[static_cast<size_t>(best)].params.size()))
            best = static_cast<long>(i);
    }
    return best;
}

std::vector<RecordedRequest> TestBank::requests() const
{
    std::lock_guard lock(mutex_);
    return recorded_;
}

// Compares the service path exactly and asks only for the query values given, so extra parameters
// in a request do not exclude it. Only requests still in the record are found; older ones may have
// been dropped by route.
std::vector<RecordedRequest> TestBank::requestsFor(const std::string& service) const
{
    auto [path, params] = splitService(service);
    std::vector<RecordedRequest> out;
    std::lock_guard lock(mutex_);
    for (const auto& r : recorded_) {
        if (r.service != path)
            continue;
        bool ok = std::all_of(params.begin(), params.end(), [&](const auto& p) { return r.param(p.first) == p.second; });
        if (ok)
            out.push_back(r);
    }
    return out;
}

// Counts since the last clearRequests, including requests that the limited record has already
// dropped.
size_t TestBank::requestCount() const
{
    std::lock_guard lock(mutex_);
    return recordedTotal_;
}

void TestBank::clearRequests()
{
    std::lock_guard lock(mutex_);
    recorded_.clear();
    recordedTotal_ = 0;
    getCounts_.clear();
}

// The path is the whole one with its leading slash and base, without the query, unlike the service
// names used elsewhere.
size_t TestBank::getCount(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto it = getCounts_.find(path);
    return it == getCounts_.end() ? 0 : it->second;
}

// Waits on the total and not on the record's size, which stops growing at maxRecorded. Returns
// false if n was not reached in time; a negative timeout counts as 0 and just checks.
bool TestBank::waitForRequests(size_t n, double timeoutSeconds) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)),
                             [&] { return recordedTotal_ >= n; });
}

// Waits at most maxHangSeconds, so with that at 3 a delay of 10 lasts 3. Stopping the bank ends
// either kind of wait, a release only one with untilReleased set. Since the generation is
// compared, a release between route and this wait is not missed.
void TestBank::waitFor(double seconds, bool untilReleased, unsigned generation)
{
    const double limit = std::min(std::max(0.0, seconds), options_.maxHangSeconds);
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::duration<double>(limit),
                      [&] { return stopping_ || (untilReleased && hangGeneration_ != generation); });
}

// --- serving ----------------------------------------------------------------

TestBank::Routing TestBank::route(RecordedRequest& rec)
{
    // With a base path of "app", "/app/common/sysdate.do" gives the service "common/sysdate.do". A
    // path outside the base is still recorded, with an empty service, and gets no script or
    // handler.
    const std::string prefix = "/" + options_.basePath + "/";
    const bool underBase = rec.path.rfind(prefix, 0) == 0;
    rec.service = underBase ? rec.path.substr(prefix.size()) : std::string();

    Routing routing;
    {
        // Recording, counting and choosing happen under one lock, so two requests at once cannot
        // both use up a script meant for one.
        std::lock_guard lock(mutex_);
        // Taken with the record: a release that follows the record ends this request's hang.
        routing.generation = hangGeneration_;
        if (rec.method == "GET")
            ++getCounts_[rec.path];
        recorded_.push_back(rec);
        // Drops the oldest entries, so the record keeps the latest maxRecorded requests.
        if (recorded_.size() > options_.maxRecorded)
            recorded_.erase(recorded_.begin(), recorded_.begin() + static_cast<long>(recorded_.size() - options_.maxRecorded));
        ++recordedTotal_;
        if (underBase) {
            auto s = scripts_.find(rec.service);
            if (s != scripts_.end()) {
                long i = match(s->second, rec);
                if (i >= 0) {
                    Route& r = s->second[static_cast<size_t>(i)];
                    routing.scripted = true;
                    // Copied before the count goes down, because the erase below destroys the
                    // entry that r refers to. With times at 1 this request still gets the script
                    // and the next one does not.
                    routing.script = r.script;
                    if (r.script.times > 0 && --r.script.times == 0)
                        s->second.erase(s->second.begin() + i);
                }
            }
            // Looked up even when a script was found, since a delay without its own reply falls
            // back on the handler.
            auto h = handlers_.find(rec.service);
            if (h != handlers_.end()) {
                long i = match(h->second, rec);
                if (i >= 0)
                    routing.handler = h->second[static_cast<size_t>(i)].handler;
            }
        }
    }
    changed_.notify_all();
    return routing;
}

// Callers hold no lock here, so a handler may call back into the bank, for example to install a
// script, without blocking itself.
Reply TestBank::viaHandler(const Handler& handler, const RecordedRequest& rec)
{
    return handler ? handler(rec) : Reply::text("<html><body>404 Not Found</body></html>", 404);
}

// The first bytes occur in no valid UTF-8, so a client fails on decoding or on parsing JSON, while
// the HTTP exchange itself is in order.
Reply TestBank::garbledReply()
{
    // Sized by hand: the literal holds a NUL.
    static const char head[] = "\xff\xfe\x00{\"status\":\"1\",\x80\x81";
    std::string body(head, sizeof head - 1);
    body.push_back('\0');
    body += "\xc3(\xa0\xa1";
    return Reply::json(body);
}

// Works without a socket: the request is recorded and scripts are used up as in serve, but a
// delay, hang or close is only reported in the outcome, for the caller to carry out. The seconds
// are passed on as scripted, without the limit waitFor applies.
TestBank::Outcome TestBank::answer(RecordedRequest rec)
{
    rec.params = parseQuery(rec.query);
    const Routing routing = route(rec);
    Outcome out;
    if (!routing.scripted) {
        out.reply = viaHandler(routing.handler, rec);
        return out;
    }
    const Script& script = routing.script;
    switch (script.mode) {
    case Script::Mode::Reply:
        out.reply = script.reply;
        break;
    case Script::Mode::Delay:
        out.mode = Script::Mode::Delay;
        out.seconds = script.seconds;
        out.reply = script.reply.status > 0 ? script.reply : viaHandler(routing.handler, rec);
        break;
    case Script::Mode::Hang:
        out.mode = Script::Mode::Hang;
        break;
    case Script::Mode::Close:
        out.mode = Script::Mode::Close;
        break;
    case Script::Mode::Garbled:
        out.reply = garbledReply();
        break;
    }
    return out;
}

// The pointers must be to an httplib Request and Response, as the casts cannot check them. It runs
// on the server's threads, several at a time, and a scripted wait blocks the thread it is on.
void TestBank::serve(const void* request, void* response, int localPort)
{
    const auto& req = *static_cast<const httplib::Request*>(request);
    auto& res = *static_cast<httplib::Response*>(response);

    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    // The query is taken raw from the target, because parseQuery does the decoding; decoding twice
    // would spoil values such as "%2541".
    size_t q = req.target.find('?');
    rec.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    rec.params = parseQuery(rec.query);
    for (const auto& h : req.headers) {
        // The server library files the socket's addresses among the headers.
        if (h.first == "LOCAL_ADDR" || h.first == "LOCAL_PORT" || h.first == "REMOTE_ADDR" || h.first == "REMOTE_PORT")
            continue;
        rec.headers.emplace_back(h.first, h.second);
    }
    rec.remotePort = req.remote_port;
    rec.body = req.body;
    rec.localPort = localPort;

    // Handled before route, so these control requests do not show up in the record or the counts
    // and cannot be caught by a script.
    if (rec.path.rfind("/__testbank/", 0) == 0) {
        // The listeners are bound to loopback; refuse anything else all the same.
        if (req.remote_addr != "127.0.0.1" && req.remote_addr != "::1") {
            res.status = 403;
            return;
        }
        serveTestEndpoint(rec, &res);
        return;
    }

    const Routing routing = route(rec);
    auto answer = [&](const Reply& reply) {
        res.status = reply.status;
        for (const auto& h : reply.headers)
            res.set_header(h.first.c_str(), h.second);
        res.set_content(reply.body, reply.contentType.c_str());
    };
    const Script& script = routing.script;
    if (!routing.scripted) {
        answer(viaHandler(routing.handler, rec));
        return;
    }
    switch (script.mode) {
    case Script::Mode::Reply:
        answer(script.reply);
        break;
    case Script::Mode::Delay:
        // The wait comes before the handler runs, so a reply with a time in it shows the time
        // after the delay.
        waitFor(script.seconds, false, routing.generation);
        answer(script.reply.status > 0 ? script.reply : viaHandler(routing.handler, rec));
        break;
    case Script::Mode::Hang:
        // Ends on a release, on stop or at the limit; a client still connected then gets the 503.
        waitFor(options_.maxHangSeconds, true, routing.generation);
        res.status = 503;
        res.set_content("hang ended", "text/plain");
        break;
    case Script::Mode::Close:
        // Over TLS the socket beneath the library is shut down in both directions, so the client
        // sees the connection end with no reply at all.
        if (req.ssl) {
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
        } else {
            // Plain HTTP: announce a body and end the connection before it.
            res.set_content_provider(64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        }
        break;
    case Script::Mode::Garbled:
        answer(garbledReply());
        break;
    }
}

// Runs a request through serve on the calling thread, without a network. A scripted delay or hang
// therefore blocks the caller.
Reply TestBank::serveInProcess(const std::string& method, const std::string& target, const std::string& body)
{
    httplib::Request req;
    req.method = method;
    req.target = target;
    req.path = target.substr(0, target.find('?'));
    req.body = body;
    // Needed for the test endpoints, which serve refuses to any address but loopback.
    req.remote_addr = "127.0.0.1";
    httplib::Response res;
    serve(&req, &res, ports_[Main]);
    Reply reply;
    // As the server library does: a reply that set no status is a 200.
    reply.status = res.status == -1 ? 200 : res.status;
    reply.contentType = res.get_header_value("Content-Type");
    reply.body = res.body;
    // Content-Type is among these as well, so it appears both in this list and in contentType.
    for (const auto& h : res.headers)
        reply.headers.emplace_back(h.first, h.second);
    return reply;
}

// The built-in names are tried first, so a page registered under one of them, such as "clear", is
// not reached.
void TestBank::serveTestEndpoint(const RecordedRequest& rec, void* response)
{
    auto& res = *static_cast<httplib::Response*>(response);
    const std::string what = rec.path.substr(std::string("/__testbank/").size());
    auto ok = [&] { res.set_content("{\"ok\":true}", "application/json"); };

    if (what == "requests") {
        QJsonArray list;
        // requests() hands back a copy, so the lock is not held while the JSON is built.
        for (const auto& r : requests()) {
            QJsonObject o;
            o["method"] = qs(r.method);
            o["path"] = qs(r.path);
            o["service"] = qs(r.service);
            o["query"] = qs(r.query);
            o["body"] = qs(r.body);
            QJsonArray headers;
            for (const auto& h : r.headers)
                headers.append(QJsonArray{qs(h.first), qs(h.second)});
            o["headers"] = headers;
            list.append(o);
        }
        res.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    } else if (what == "clear") {
        clearRequests();
        ok();
    } else if (what == "clearScripts") {
        clearScripts();
        ok();
    } else if (what == "release") {
        releaseHangs();
        ok();
    } else if (what == "script") {
        // A body that is no JSON object gives an empty one, whose missing mode ends in the 400
        // below.
        QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(rec.body)).object();
        const QString mode = o.value("mode").toString();
        Script s;
        if (mode == "reply")
            s.mode = Script::Mode::Reply;
        else if (mode == "delay")
            s.mode = Script::Mode::Delay;
        else if (mode == "hang")
            s.mode = Script::Mode::Hang;
        else if (mode == "close")
            s.mode = Script::Mode::Close;
        else if (mode == "garbled")
            s.mode = Script::Mode::Garbled;
        else {
            res.status = 400;
            res.set_content("{\"ok\":false,\"error\":\"unknown mode\"}", "application/json");
            return;
        }
        // Without a status a delay gets 0, which leaves the answer to the handler; the other modes
        // get 200.
        s.reply.status = o.value("status").toInt(s.mode == Script::Mode::Delay ? 0 : 200);
        s.reply.body = ss(o.value("body").toString());
        if (o.contains("contentType"))
            s.reply.contentType = ss(o.value("contentType").toString());
        s.seconds = o.value("seconds").toDouble(0);
        // Without times the script stays until it is replaced or cleared.
        s.times = o.value("times").toInt(-1);
        const std::string service = ss(o.value("service").toString());
        if (service.empty()) {
            res.status = 400;
            res.set_content("{\"ok\":false,\"error\":\"no service\"}", "application/json");
            return;
        }
        script(service, s);
        ok();
    } else {
        Handler page;
        {
            // The page is copied under the lock and called after it, so it may use the bank
            // itself.
            std::lock_guard lock(mutex_);
            auto it = testEndpoints_.find(what);
            if (it != testEndpoints_.end())
                page = it->second;
        }
        if (!page) {
            res.status = 404;
            res.set_content("{\"ok\":false}", "application/json");
            return;
        }
        const Reply reply = viaHandler(page, rec);
        res.status = reply.status;
        for (const auto& h : reply.headers)
            res.set_header(h.first.c_str(), h.second);
        res.set_content(reply.body, reply.contentType.c_str());
    }
}

// The name is what follows "/__testbank/" in the path, without a query; registering it again
// replaces the earlier page.
void TestBank::handleTestEndpoint(const std::string& name, Handler handler)
{
    std::lock_guard lock(mutex_);
    testEndpoints_[name] = std::move(handler);
}

}  // namespace testbank
