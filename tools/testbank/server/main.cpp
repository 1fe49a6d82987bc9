// The bank server as a program, for the demo and for tests that run it beside
// the client:
//   testbank [--port-file FILE] [--state-dir DIR] [--http] [--max-seconds N]
// It prints its ports on one line, writes them (and the CA file) as JSON to
// FILE when asked, and ends on SIGTERM/SIGINT, when its parent ends, or after
// N seconds (one hour by default).
//
// Each area of the client has its services in a class of its own with an
// install(TestBank&) like FoundationServices; add its call below.
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/InformationServices.h"
#include "tools/testbank/server/QRCodeServices.h"
#include "tools/testbank/server/TestBank.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {
std::atomic<bool> g_stop{false};
void onSignal(int)
{
    g_stop = true;
}
}  // namespace

int main(int argc, char** argv)
{
    // The peer reads the project's settings and resources under the same
    // environment names as the client, but shares none of its code.
    kit::core::Paths::Naming naming;
    naming.folder = QStringLiteral("testbank");
    naming.homeVariable = QStringLiteral("QMX_HOME");
    naming.resourcesVariable = QStringLiteral("QMX_RESOURCES");
    naming.settingsVariable = QStringLiteral("QMX_SETTINGS");
    naming.resources = QStringLiteral(QMX_RESOURCES_DIR);
    kit::core::Paths::setNaming(naming);
    std::string portFile;
    testbank::TestBank::Options options;
    double maxSeconds = 3600;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--port-file")
            portFile = next();
        else if (arg == "--state-dir")
            options.stateDir = next();
        else if (arg == "--http")
            options.plainHttp = true;
        else if (arg == "--max-seconds")
            maxSeconds = std::atof(next().c_str());
        else {
            std::fprintf(stderr, "testbank: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (!(maxSeconds > 0))
        maxSeconds = 3600;

    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    testbank::TestBank bank(options);
    testbank::FoundationServices::install(bank);
    testbank::InformationServices::install(bank);
    testbank::QRCodeServices::install(bank);
    // The stretch start must be the client's: the same settings file. A value
    // the 60-character device key cannot hold is refused here, at start-up.
    QString settingError;
    const auto stretchStart = kit::core::Settings::shared().integer(
        {QStringLiteral("kemble.keyStretchStart"), 0, 40, 0}, &settingError);
    if (!stretchStart) {
        std::fprintf(stderr, "testbank: %s\n", qPrintable(settingError));
        return 2;
    }
    testbank::OtpServlets otp(static_cast<int>(*stretchStart));
    testbank::OtpServices::install(bank, otp);
    if (!bank.start()) {
        std::fprintf(stderr, "testbank: could not start\n");
        return 1;
    }

    QJsonObject info{{"port", bank.port()},
                     {"untrustedPort", bank.untrustedPort()},
                     {"wrongNamePort", bank.wrongNamePort()},
                     {"expiredPort", bank.expiredPort()},
                     {"httpPort", bank.httpPort()},
                     {"refusedPort", bank.refusedPort()},
                     {"baseUrl", QString::fromStdString(bank.baseUrl())},
                     {"caFile", QString::fromStdString(bank.caFile())}};
    const QByteArray line = QJsonDocument(info).toJson(QJsonDocument::Compact);
    if (!portFile.empty()) {
        // Written whole under another name, then renamed: readers never see half a file.
        const std::string tmp = portFile + ".tmp";
        std::ofstream(tmp, std::ios::trunc) << line.toStdString() << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    std::printf("testbank %s\n", line.constData());
    std::fflush(stdout);

    const auto started = std::chrono::steady_clock::now();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (getppid() != parent)
            break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() > maxSeconds)
            break;
    }
    bank.stop();
    if (!portFile.empty())
        std::remove(portFile.c_str());
    return 0;
}
