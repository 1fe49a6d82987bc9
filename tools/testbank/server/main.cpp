// The bank server as a program, for the demo and for tests that run it beside
// the client:
//   testbank [--port-file FILE] [--state-dir DIR] [--http] [--max-seconds N]
//            [--signer-ca FILE] [--first-login]
// It prints its ports on one line, writes them (and the CA file, and the
// certificate of its envelope key pair, made at start, for the client's
// crypto.serverCertificate) as JSON to FILE when asked, and ends on
// SIGTERM/SIGINT, when its parent ends, or after N seconds (one hour by
// default). login.do checks the key's signatures against the CA certificate
// (DER) that --signer-ca names (keysim --ca-out writes it), and so do the
// bank pages' signatures (PageSignServices). The port file's keyboardModulus
// is the client's "keyboard.rsa.modulus0" for the transfer page's records.
// With --first-login the sign-in is the user's first on this phone until the
// device is bound: the client shows its binding screen first.
//
// Each area of the client has its services in a class of its own with an
// install(TestBank&) like FoundationServices; add its call below.
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "tools/testbank/keyboard/KeyboardRecordReader.h"
#include "tools/testbank/login/LoginServices.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"
#include "tools/testbank/pagesign/PageSignServices.h"
#include "tools/testbank/protect/KeyPair.h"
#include "tools/testbank/server/BankWebPages.h"
#include "tools/testbank/server/DemoBankPages.h"
#include "tools/testbank/server/FoundationServices.h"
#include "tools/testbank/server/InformationServices.h"
#include "tools/testbank/server/MenuServices.h"
#include "tools/testbank/server/QRCodeServices.h"
#include "tools/testbank/server/SearchServices.h"
#include "tools/testbank/server/ServerTimeServices.h"
#include "tools/testbank/server/ShopWebPages.h"
#include "tools/testbank/server/TestBank.h"
#include "tools/testbank/server/WebResourceServices.h"
#include "tools/testbank/server/WelcomePage.h"

#include <QFile>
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
    std::string signerCa;
    bool firstLogin = false;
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
        else if (arg == "--signer-ca")
            signerCa = next();
        else if (arg == "--first-login")
            firstLogin = true;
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

    // The secure keyboard's records are read with a key pair made at every
    // start; the client enciphers for its public half (keyboardModulus).
    const auto keyboardKeys = testbank::KeyboardRecordReader::generate();
    if (!keyboardKeys) {
        std::fprintf(stderr, "testbank: no keyboard key pair\n");
        return 1;
    }
    testbank::TestBank bank(options);
    testbank::BankWebPages::install(bank);
    testbank::DemoBankPages::install(bank, keyboardKeys.get());
    testbank::FoundationServices::install(bank);
    testbank::MenuServices::install(bank);
    testbank::InformationServices::install(bank);
    testbank::QRCodeServices::install(bank);
    testbank::ServerTimeServices::install(bank);
    testbank::ShopWebPages::install(bank);
    testbank::WelcomePage::install(bank);
    testbank::WebResourceServices::install(
        bank, kit::core::Settings::shared().string(QStringLiteral("webcache.redirectKey")).toStdString());
    testbank::SearchServices::install(bank);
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
    // Where the SMS would reach the phone: each code on the log, and on the
    // loopback page /__testbank/outbox.
    otp.setSmsListener([](const testbank::OtpServlets::Sms& sms) {
        std::fprintf(stderr, "testbank: SMS to %s: %s\n", sms.user.c_str(), sms.code.c_str());
        std::fflush(stderr);
    });
    testbank::OtpServices::install(bank, otp);
    // Sign-in: the envelope key pair is made at every start.
    auto envelopeKeys = testbank::protect::KeyPair::generate();
    if (!envelopeKeys) {
        std::fprintf(stderr, "testbank: no envelope key pair\n");
        return 1;
    }
    testbank::LoginServices::Options loginOptions;
    loginOptions.envelopeKeys = &*envelopeKeys;
    loginOptions.envelopeIv = kit::core::Settings::shared().string(QStringLiteral("crypto.envelopeIV")).toStdString();
    loginOptions.keySerial = kit::core::Settings::shared().string(QStringLiteral("keysim.identity")).toStdString();
    if (!signerCa.empty()) {
        QFile f(QString::fromStdString(signerCa));
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        loginOptions.signerCaDer = bytes.toStdString();
        if (loginOptions.signerCaDer.empty()) {
            std::fprintf(stderr, "testbank: cannot read %s\n", signerCa.c_str());
            return 2;
        }
    }
    testbank::LoginServices login(bank, loginOptions);
    login.install();
    // The bank pages' signatures and envelopes, checked as login.do checks.
    testbank::PageSignServices pageSign(bank, {&*envelopeKeys, loginOptions.envelopeIv, loginOptions.signerCaDer});
    pageSign.install();
    if (firstLogin) {
        login.setFirstLogin(true);
        // Once bound, the next sign-in is an ordinary one.
        otp.setBindListener([&login](const std::string&) { login.setFirstLogin(false); });
    }
    if (!bank.start()) {
        std::fprintf(stderr, "testbank: could not start\n");
        return 1;
    }

    const std::string serverCertificate = bank.caFile().substr(0, bank.caFile().rfind('/') + 1) + "serverrsa.cer";
    if (!envelopeKeys->writeCertificate(serverCertificate)) {
        std::fprintf(stderr, "testbank: cannot write %s\n", serverCertificate.c_str());
        return 1;
    }
    QJsonObject info{{"port", bank.port()},
                     {"untrustedPort", bank.untrustedPort()},
                     {"wrongNamePort", bank.wrongNamePort()},
                     {"expiredPort", bank.expiredPort()},
                     {"httpPort", bank.httpPort()},
                     {"refusedPort", bank.refusedPort()},
                     {"baseUrl", QString::fromStdString(bank.baseUrl())},
                     {"caFile", QString::fromStdString(bank.caFile())},
                     {"serverCertificate", QString::fromStdString(serverCertificate)},
                     {"keyboardModulus", keyboardKeys->modulusSetting()}};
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
