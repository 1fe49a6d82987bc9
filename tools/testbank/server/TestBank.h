#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testbank {

class TestCertificates;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the bank saw it.
struct RecordedRequest {
    std::string method;
    std::string path;     // the whole path, "/ent_bank/loginOut.do"
    std::string service;  // the path below the base, "loginOut.do"
    std::string query;    // the raw query, without "?"
    std::multimap<std::string, std::string> params;
    HeaderList headers;
    std::string body;
    int localPort = 0;
    int remotePort = 0;  // the client's port: one value per connection

    // First value of a header, case-insensitive; "" when absent.
    std::string header(const std::string& name) const;
    std::string param(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string contentType = "application/json;charset=UTF-8";
    std::string body;
    HeaderList headers;

    static Reply json(std::string body, int status = 200);
    static Reply text(std::string body, int status = 200, std::string contentType = "text/html;charset=UTF-8");
};

// What a scripted service does instead of its handler.
struct Script {
    enum class Mode {
        Reply,    // answers `reply`
        Delay,    // waits `seconds`, then answers `reply` (or the handler when reply.status is 0)
        Hang,     // never answers (until released, stopped, or the bank's hang limit)
        Close,    // closes the connection without a reply
        Garbled,  // status 200 with bytes that are neither UTF-8 nor JSON
    };
    Mode mode = Mode::Reply;
    Reply reply;
    double seconds = 0;
    int times = -1;  // how many requests it serves; -1: all of them

    static Script replyWith(Reply reply, int times = -1);
    static Script delay(double seconds, int times = -1);
    static Script hang(int times = -1);
    static Script close(int times = -1);
    static Script garbled(int times = -1);
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// The local bank: HTTPS on 127.0.0.1 with ports it picks, the services under
// one base path, scripted faults per service, and a record of every request.
// Services are registered by their path below the base, optionally with
// query values that must match: "loginOut.do", "common/public.do?action=act041".
// Test endpoints (loopback only, not recorded) live under "/__testbank/".
class TestBank {
public:
    struct Options {
        std::string basePath = "ent_bank";
        bool plainHttp = false;       // also listen on plain HTTP
        bool faultListeners = true;   // untrusted, wrong-name, expired certificates
        double maxHangSeconds = 30;   // hangs and delays end by this limit
        size_t maxRecorded = 10000;   // the record keeps the latest requests
        std::string stateDir;         // where the CA file goes; a temporary folder when empty
    };

    TestBank();
    explicit TestBank(Options options);
    ~TestBank();
    TestBank(const TestBank&) = delete;
    TestBank& operator=(const TestBank&) = delete;

    // Makes the certificates and opens the listeners; false on any failure.
    bool start();
    void stop();
    bool isRunning() const;

    int port() const;            // the trusted listener
    int untrustedPort() const;   // certificate from a CA nobody trusts
    int wrongNamePort() const;   // trusted CA, other host name
    int expiredPort() const;     // trusted CA, expired
    int httpPort() const;        // plain HTTP, 0 unless asked for
    int refusedPort() const;     // bound but not listening: connections are refused

    // "https://127.0.0.1:<port>/ent_bank" (host and port may be changed).
    std::string baseUrl(const std::string& host = "127.0.0.1", int port = 0) const;
    const std::string& basePath() const { return options_.basePath; }
    std::string caPem() const;
    const std::string& caFile() const { return caFile_; }

    void handle(const std::string& service, Handler handler);
    // A loopback-only page of the bank's own at "/__testbank/<name>" (not
    // recorded, no scripts): for what a person running the demo reads.
    void handleTestEndpoint(const std::string& name, Handler handler);
    void script(const std::string& service, Script script);
    void clearScripts();
    void releaseHangs();

    // Serves one request without a socket, as from loopback (the fuzzer
    // drives the handlers this way). `target` is the path with its query;
    // a script that would close the connection answers with no body.
    Reply serveInProcess(const std::string& method, const std::string& target, const std::string& body);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsFor(const std::string& service) const;
    size_t requestCount() const;
    // GET requests per whole path ("/ent_bank/bridge/page.html") since the
    // last clearRequests, however many the record keeps.
    size_t getCount(const std::string& path) const;
    void clearRequests();
    // Waits (bounded) until at least n requests were recorded.
    bool waitForRequests(size_t n, double timeoutSeconds) const;

    // What the bank does with a request handed to it without a socket (its
    // method, path, query, headers and body): it is recorded and uses up
    // scripts as one over the network would. Nothing is waited for: the
    // caller plays a delay (`seconds`) or a hang itself; Close means the
    // connection ends without a reply.
    struct Outcome {
        Script::Mode mode = Script::Mode::Reply;
        Reply reply;
        double seconds = 0;
    };
    Outcome answer(RecordedRequest request);

    // Parses "path?k=v&k2=v2" into the path and its query values.
    static std::pair<std::string, std::multimap<std::string, std::string>> splitService(const std::string& service);

private:
    struct Listener;
    struct Route {
        std::multimap<std::string, std::string> params;
        Handler handler;
        Script script;
        bool isScript = false;
    };

    // How a recorded request is served: its script (if any) and its handler.
    struct Routing {
        bool scripted = false;
        Script script;
        Handler handler;
        unsigned generation = 0;  // of hang releases, when it was recorded
    };

    bool openListener(std::unique_ptr<Listener>& slot, int which);
    // Fills in the service, records the request and takes its script.
    Routing route(RecordedRequest& rec);
    static Reply viaHandler(const Handler& handler, const RecordedRequest& rec);
    static Reply garbledReply();
    void serve(const void* request, void* response, int localPort);
    void serveTestEndpoint(const RecordedRequest& rec, void* response);
    long match(const std::vector<Route>& routes, const RecordedRequest& rec) const;
    // Waits until the time passes, the bank stops or hangs are released
    // (after `generation`).
    void waitFor(double seconds, bool untilReleased, unsigned generation);

    Options options_;
    std::unique_ptr<TestCertificates> certs_;
    std::string caFile_;
    std::string tempDir_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    int refusedFd_ = -1;
    int refusedPort_ = 0;
    int ports_[5] = {0, 0, 0, 0, 0};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::vector<Route>> handlers_;
    std::map<std::string, std::vector<Route>> scripts_;
    std::map<std::string, Handler> testEndpoints_;
    std::vector<RecordedRequest> recorded_;
    size_t recordedTotal_ = 0;
    std::map<std::string, size_t> getCounts_;
    bool stopping_ = false;
    unsigned hangGeneration_ = 0;
    bool running_ = false;
};

}  // namespace testbank
