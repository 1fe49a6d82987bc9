// Cold start to the first frame, beside a start that stops right after
// QApplication and one that reads the system's CA list after it. Each sample is a fresh process (this program, run again in
// one of its child modes), timed from its spawn to its exit at the mark; the
// medians and their ratio are printed. The first-frame child does what the
// client's start does before its window can paint: the first https exchange
// is started (to a closed loopback port: only its start matters), then a
// window is shown, and the process ends at that window's first paint.
#include "kit/net/Connection.h"

#include <QApplication>
#include <QEvent>
#include <QSslConfiguration>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr const char* kApplicationOnly = "--child=application";
constexpr const char* kFirstFrame = "--child=first-frame";
constexpr const char* kCaList = "--child=ca-list";

// Ends the process at the window's first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            std::_Exit(0);
        return false;
    }
};

int applicationOnly(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::_Exit(0);
}

int caList(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto anchors = QSslConfiguration::systemCaCertificates();
    std::_Exit(anchors.isEmpty() ? 1 : 0);
}

int firstFrame(int argc, char** argv)
{
    QApplication app(argc, argv);
    kit::net::Connection::Request request;
    request.url = QUrl(QStringLiteral("https://127.0.0.1:9/start"));
    kit::net::Connection exchange(request);
    exchange.start();
    QWidget window;
    window.resize(320, 568);
    FirstPaint mark;
    window.installEventFilter(&mark);
    window.show();
    return app.exec();
}

// Wall seconds from the spawn of this program in `mode` to its exit.
double sample(const char* self, const char* mode)
{
    const auto begin = std::chrono::steady_clock::now();
    std::vector<char*> args{const_cast<char*>(self), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

// Target: the first frame does not wait for the system's CA list: what the
// first frame adds to the bare start stays below what the CA list adds.
int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kApplicationOnly) == 0)
        return applicationOnly(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kFirstFrame) == 0)
        return firstFrame(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], kCaList) == 0)
        return caList(argc, argv);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int samples = 7;
    if (argc > 1)
        samples = std::max(1, std::atoi(argv[1]));
    std::vector<double> bare, frame, ca;
    for (int i = 0; i < samples; ++i) {
        // Interleaved, so that a busy spell of the machine falls on all.
        const double b = sample(argv[0], kApplicationOnly);
        const double f = sample(argv[0], kFirstFrame);
        const double c = sample(argv[0], kCaList);
        if (b < 0 || f < 0 || c < 0) {
            std::fprintf(stderr, "a child run failed\n");
            return 1;
        }
        bare.push_back(b);
        frame.push_back(f);
        ca.push_back(c);
    }
    const double b = median(bare);
    const double f = median(frame);
    const double c = median(ca);
    std::printf("%-28s %-28s %10s %10s %8s\n", "path", "reference", "path", "reference", "ratio");
    std::printf("%-28s %-28s %8.1fms %8.1fms %7.2fx\n", "cold start to first frame", "start up to QApplication",
                f * 1e3, b * 1e3, f / b);
    std::printf("%-28s %-28s %8.1fms %8.1fms %7.2fx\n", "CA list after QApplication", "start up to QApplication",
                c * 1e3, b * 1e3, c / b);
    std::printf("first frame adds %.1f ms, the CA list %.1f ms: %s\n", (f - b) * 1e3, (c - b) * 1e3,
                f - b < c - b ? "met (the frame does not wait for the list)" : "MISSED");
    return 0;
}
