/*
 * Runs the client program as a child process and drives it over a local socket. start() writes the
 * settings file, launches the program and connects; after that, queries and touches go through
 * command(), one line out and one JSON line back. texts(), screens() and pages() take a single
 * look, and the waitFor calls repeat such looks through waitUntil(). quit() ends the program and
 * gives its exit code, and the destructor calls it for a program still running.
 */
#include "tests/system/ClientProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace {

// A value that is missing or no array gives an empty list, so a failed command looks like a client
// that shows nothing.
QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const auto& s : v.toArray())
        out << s.toString();
    return out;
}

}  // namespace

// Output goes to a file: a pipe nobody reads while the test waits could fill
// and stop the program.
ClientProcess::ClientProcess(QString dir) : dir_(std::move(dir)) { process_.setProcessChannelMode(QProcess::MergedChannels); }

ClientProcess::~ClientProcess()
{
    if (running())
        quit();
}

bool ClientProcess::start(const QJsonObject& settings, const QString& home, const QStringList& extraArguments)
{
    QDir().mkpath(dir_);
    QFile s(QDir(dir_).filePath("client-settings.json"));
    if (!s.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    s.write(QJsonDocument(settings).toJson());
    s.close();
    const QString control = QDir(dir_).filePath("control");
    QFile::remove(control);
    auto env = QProcessEnvironment::systemEnvironment();
    // Set on top of the inherited environment, so these values win over the caller's.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Chromium's own sized deletes and process-lifetime objects (see docs/architecture.md).
    env.insert("ASAN_OPTIONS", "new_delete_type_mismatch=0");
    env.insert("LSAN_OPTIONS", "suppressions=" QMX_SOURCE_DIR "/tests/e2e/web/lsan.supp");
    // The home folder is given by --home below, so an inherited one is dropped.
    env.remove("QMX_HOME");
    process_.setProcessEnvironment(env);
    // Appending keeps the output of earlier starts in the same folder, and output() returns it
    // all.
    process_.setStandardOutputFile(QDir(dir_).filePath("client.log"), QIODevice::Append);
    process_.start(QMX_CLIENT_PROGRAM,
                   QStringList{"--settings", s.fileName(), "--home", home, "--control", control} + extraArguments);
    if (!process_.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(60000);
    // The socket may not be there yet just after the launch, so connecting is tried again until it
    // works, the program ends or 60 seconds pass.
    while (!deadline.hasExpired() && running()) {
        socket_.connectToServer(control);
        if (socket_.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The answer is an empty object when the socket is not connected, drops or stays silent for
// `seconds`, so callers read a failure as a missing value.
QJsonObject ClientProcess::command(const QString& line, double seconds)
{
    if (socket_.state() != QLocalSocket::ConnectedState)
        return {};
    socket_.write(line.toUtf8() + '\n');
    socket_.flush();
    const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (!socket_.canReadLine()) {
        if (deadline.hasExpired() || socket_.state() != QLocalSocket::ConnectedState)
            return {};
        socket_.waitForReadyRead(100);
    }
    return QJsonDocument::fromJson(socket_.readLine()).object();
}

QStringList ClientProcess::texts() { return strings(command("texts").value("texts")); }
QStringList ClientProcess::screens() { return strings(command("screens").value("screens")); }
QStringList ClientProcess::pages() { return strings(command("pages").value("pages")); }
// A missing "moving" counts as true, so a failed command is not mistaken for a screen at rest.
bool ClientProcess::settle() { return waitUntil([&] { return !command("screens").value("moving").toBool(true); }, 10); }

bool ClientProcess::tap(const QString& text)
{
    // A screen still sliding in takes no touches yet.
    settle();
    return command("tap " + text).value("ok").toBool();
}

bool ClientProcess::snapshot(const QString& file)
{
    settle();
    return command("snapshot " + file).value("ok").toBool();
}

// The condition is tested before the deadline, so it runs at least once even with 0 seconds,
// provided the program is running. Once the program has ended the result is false without another
// test.
bool ClientProcess::waitUntil(const std::function<bool()>& condition, double seconds)
{
    const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (running()) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return false;
}

bool ClientProcess::waitForTexts(const QStringList& wanted, double seconds)
{
    return waitUntil(
        [&] {
            // Fetched once a round, so the wanted texts must all be shown together. Each must
            // equal a whole shown text, unlike waitForPage(), where a part is enough.
            const QStringList shown = texts();
            return std::all_of(wanted.begin(), wanted.end(), [&](const QString& t) { return shown.contains(t); });
        },
        seconds);
}

bool ClientProcess::waitForText(const QString& text, double seconds) { return waitForTexts({text}, seconds); }

bool ClientProcess::waitForScreen(const QString& className, double seconds)
{
    return waitUntil([&] { return screens().contains(className); }, seconds);
}

bool ClientProcess::waitForPage(const QString& part, double seconds)
{
    return waitUntil(
        [&] {
            const QStringList shown = pages();
            return std::any_of(shown.begin(), shown.end(), [&](const QString& p) { return p.contains(part); });
        },
        seconds);
}

int ClientProcess::quit()
{
    if (running())
        command("quit", 5);
    socket_.disconnectFromServer();
    // A program still there after 30 seconds is killed and reported as -1, the same as a crash.
    if (!process_.waitForFinished(30000)) {
        process_.kill();
        process_.waitForFinished(5000);
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

QString ClientProcess::output()
{
    QFile log(QDir(dir_).filePath("client.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}
