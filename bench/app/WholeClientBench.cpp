// The whole client program, timed from outside as a user meets it: the
// testbank program on loopback TLS, the client offscreen as a child process
// driven over its control socket (app/ControlChannel).
//   cold start   spawn to the four tabs shown (the first tab's grid in the
//                tree and the window up); target < 1.5 s
//   memory       resident set after a walk with one bank web page loaded,
//                the client alone and with Chromium's processes; target < 300 MB
//   idle CPU     of the shown window on the more tab (no animation), over
//                5 s; target < 1 % of one core
//   login        the keysim program on the PCM streams: from the release of
//                the panel's sign-in button to the PIN dialog, and from the
//                release of the dialog's OK to the welcome text in the page
//                (the PIN typing left out), beside the modem's air
//                time in that span (the phone's bursts and the key's
//                answers, from keysim's "air:" lines; the key confirms at
//                its first poll, so its confirmation is inside the air
//                time); target within 1.2 x
// Each cold start is a fresh home folder, so it includes the first menu
// exchange. Not a test: run it by hand (release preset) and read the numbers:
//   whole_client_bench [runs] [login]   ("login": the logins alone)
// With BENCH_KEEP set the programs' folders and logs stay for reading.
#include "tests/system/BankProcess.h"
#include "tests/system/ClientProcess.h"
#include "tests/system/KeysimProgram.h"

#include "app/KitNaming.h"
#include "kit/core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

const QStringList kTabs{"我的最爱", "手机银行", "生活助手", "更多服务"};

// Seconds of CPU (user and system) the process has used, from /proc.
double cpuSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = f.readAll();
    // Fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Resident kilobytes of the process.
long residentKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The process and every descendant (Chromium's helpers).
std::vector<qint64> withDescendants(qint64 root)
{
    std::vector<qint64> all{root};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const QString dir = QStringLiteral("/proc/%1/task").arg(all[i]);
        for (const QString& task : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(dir + "/" + task + "/children");
            if (!children.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& pid : children.readAll().split(' '))
                if (!pid.trimmed().isEmpty())
                    all.push_back(pid.trimmed().toLongLong());
        }
    }
    return all;
}

// The air time keysim reports so far (seconds, both ways), -1 when none.
double airSeconds(const KeysimProgram& key)
{
    static const QRegularExpression air(QStringLiteral("air: phone ([0-9.]+) s, key ([0-9.]+) s"));
    double last = -1;
    for (auto it = air.globalMatch(key.trace()); it.hasNext();) {
        const auto m = it.next();
        last = m.captured(1).toDouble() + m.captured(2).toDouble();
    }
    return last;
}

// The client's settings for a walk through the screens: the bank's activity
// pop-up would take the touches meant for the tabs and the side bar.
QJsonObject walkSettings(const BankProcess& bank)
{
    QJsonObject settings = bank.clientSettings();
    settings[QStringLiteral("home")] = QJsonObject{{QStringLiteral("activityPopup"), false}};
    return settings;
}

// Until `condition` holds, asked every 5 ms (false after `seconds` or when
// the client ends): fine enough that the wait adds next to nothing.
bool closely(ClientProcess& client, const std::function<bool()>& condition, double seconds)
{
    QElapsedTimer waited;
    waited.start();
    while (client.running()) {
        if (condition())
            return true;
        if (waited.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(5);
    }
    return false;
}

struct LoginTimes {
    double seconds = -1;  // end to end, less the PIN typing
    double air = -1;
};

// One login on a fresh client, bank and key; says on standard error which
// step failed.
LoginTimes timeLogin(const QString& dir)
{
    auto failed = [](const char* step, const QString& log = {}) {
        std::fprintf(stderr, "login: %s\n%s\n", step, qPrintable(log.right(3000)));
        return LoginTimes{};
    };
    KeysimProgram key(dir + "/key");
    if (!key.start())
        return failed("keysim did not start", key.trace());
    BankProcess bank(dir + "/bank");
    if (!bank.start({"--signer-ca", key.caFile()}))
        return failed("the bank did not start", bank.errors());
    QJsonObject settings = walkSettings(bank);
    const QJsonObject keySettings = key.clientSettings();
    for (auto it = keySettings.begin(); it != keySettings.end(); ++it)
        settings[it.key()] = it.value();
    ClientProcess client(dir + "/client");
    if (!client.start(settings, dir + "/home", {"--key-to", key.toKey(), "--key-from", key.fromKey()}) ||
        !client.waitForText("账户查询") || !client.tap("账户查询"))
        return failed("no bank tab", client.output());
    if (!client.waitForTexts({"C0012345", "U0001"}, 60))
        return failed("the key's certificate was not read", client.output() + key.trace());
    // Timed from each tap's release (the tap is answered just before its
    // finger lifts, and the lift is what the button acts on), the ends seen
    // in short steps, the PIN typing left out.
    const double airBefore = std::max(0.0, airSeconds(key));
    if (!client.tap("登录"))
        return failed("no sign-in button", client.texts().join(' '));
    QElapsedTimer span;
    span.start();
    if (!closely(client, [&] { return client.texts().contains("请输入UKey密码"); }, 60))
        return failed("no PIN dialog", client.texts().join(' ') + "\n" + client.output());
    double seconds = double(span.nsecsElapsed()) / 1e9;
    QString masked;
    for (const QChar c : kit::core::Settings::shared().string("keysim.pin")) {
        masked += '*';
        if (!client.tap(QString(c)) || !client.waitForText(masked, 10))
            return failed("the PIN pad did not take a key", client.output());
    }
    if (!client.tap("确定"))
        return failed("no confirmation button", client.texts().join(' '));
    span.start();
    const QString welcomeShown = QStringLiteral("eval document.body.innerText.indexOf('欢迎 welcome') >= 0");
    if (!closely(client, [&] { return client.command(welcomeShown).value("result").toString() == "true"; }, 90))
        return failed("no welcome page", client.output() + key.trace());
    seconds += double(span.nsecsElapsed()) / 1e9;
    if (!bank.services().contains("page/tolv/welcome.html"))
        return failed("the welcome page did not come from the bank", bank.services().join(' '));
    LoginTimes t;
    t.seconds = seconds;
    t.air = airSeconds(key) - airBefore;
    client.quit();
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The logins, each on a fresh client, bank and key, and their lines.
bool timeLogins(const QTemporaryDir& dir, int samples)
{
    std::vector<double> logins, airs;
    for (int i = 0; i < samples; ++i) {
        const LoginTimes t = timeLogin(dir.filePath(QStringLiteral("login%1").arg(i)));
        if (t.seconds < 0 || t.air <= 0) {
            std::fprintf(stderr, "login %d failed\n", i);
            return false;
        }
        std::printf("%-44s %8.0fms %8.0fms\n", qPrintable(QStringLiteral("  login %1, air").arg(i + 1)),
                    t.seconds * 1e3, t.air * 1e3);
        logins.push_back(t.seconds);
        airs.push_back(t.air);
    }
    const double login = median(logins);
    const double air = median(airs);
    std::printf("%-44s %8.0fms %8.0fms %s\n", "login end to end on the PCM pipe (median)", login * 1e3, air * 1.2e3,
                login <= 1.2 * air ? "met" : "MISSED");
    std::printf("%-44s %8.0fms %9.0f%%\n", "  of which modem air time (share)", air * 1e3, 100 * air / login);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    // The key's PIN is a setting of the project.
    kit::core::Paths::setNaming(kitNaming());
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // "login" after the count times the login alone.
    const bool loginOnly = argc > 2 && std::strcmp(argv[2], "login") == 0;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("BENCH_KEEP")) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "keeping %s\n", qPrintable(dir.path()));
    }
    if (loginOnly)
        return timeLogins(dir, samples) ? 0 : 1;
    BankProcess bank(dir.filePath("bank"));
    if (!bank.start()) {
        std::fprintf(stderr, "the bank did not start\n");
        return 1;
    }

    std::vector<double> starts;
    for (int i = 0; i < samples; ++i) {
        ClientProcess client(dir.filePath(QStringLiteral("client%1").arg(i)));
        QElapsedTimer timer;
        timer.start();
        if (!client.start(bank.clientSettings(), dir.filePath(QStringLiteral("home%1").arg(i))) ||
            !client.waitUntil([&] {
                const QStringList shown = client.texts();
                return std::all_of(kTabs.begin(), kTabs.end(), [&](const QString& t) { return shown.contains(t); }) &&
                       shown.contains("账户查询");
            }, 30)) {
            std::fprintf(stderr, "start %d failed:\n%s\n", i, qPrintable(client.output()));
            return 1;
        }
        starts.push_back(double(timer.nsecsElapsed()) / 1e9);
        client.quit();
    }

    ClientProcess client(dir.filePath("walk"));
    if (!client.start(walkSettings(bank), dir.filePath("home-walk")) || !client.waitForTexts(kTabs) ||
        !client.waitForText("账户查询") || !client.tap("手机银行") || !client.waitForText("金融工具") ||
        !client.tap("金融工具") || !client.waitForText("外汇牌价") || !client.tap("外汇牌价") ||
        !client.waitForText("美元/人民币") || !client.tap("生活助手") || !client.waitForText("积分换礼") ||
        !client.tap("积分换礼") || !client.waitForPage("/page/store/points.html")) {
        std::fprintf(stderr, "the walk failed:\n%s\n", qPrintable(client.output()));
        return 1;
    }
    QThread::msleep(2000);  // the page settles
    const long clientKb = residentKb(client.pid());
    long totalKb = 0;
    for (qint64 pid : withDescendants(client.pid()))
        totalKb += std::max(0L, residentKb(pid));

    // Idle: the more tab shows no animation; the web page's screen is off stage.
    if (!client.tap("更多服务")) {
        std::fprintf(stderr, "no more tab\n");
        return 1;
    }
    client.settle();
    QThread::msleep(1000);
    const double before = cpuSeconds(client.pid());
    QElapsedTimer idle;
    idle.start();
    QThread::msleep(5000);
    const double used = cpuSeconds(client.pid()) - before;
    const double idleShare = used / (double(idle.nsecsElapsed()) / 1e9);
    client.quit();

    const double start = median(starts);
    std::printf("%-44s %10s %10s %s\n", "measure", "value", "target", "");
    std::printf("%-44s %8.0fms %8.0fms %s\n", "cold start to the four tabs (median)", start * 1e3, 1500.0,
                start < 1.5 ? "met" : "MISSED");
    std::printf("%-44s %8.0fMB %8.0fMB %s\n", "resident, client, one web page", clientKb / 1024.0, 300.0,
                clientKb / 1024.0 < 300 ? "met" : "MISSED");
    std::printf("%-44s %8.0fMB %10s\n", "resident, client and Chromium's processes", totalKb / 1024.0, "");
    std::printf("%-44s %9.2f%% %9.2f%% %s\n", "idle CPU of the shown window (one core)", idleShare * 100, 1.0,
                idleShare < 0.01 ? "met" : "MISSED");
    return timeLogins(dir, samples) ? 0 : 1;
}
