#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The client program as a user runs it, offscreen, driven over its test-only
// control socket (app/ControlChannel). Waits are bounded and end on a
// positive event (a text shown, an answer read).
class ClientProcess {
public:
    // `dir`: where the settings file and the control socket go.
    explicit ClientProcess(QString dir);
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Starts the program with these settings overrides and home folder;
    // false when it did not answer on its control socket in time.
    bool start(const QJsonObject& settings, const QString& home, const QStringList& extraArguments = {});
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }

    // One control command and its answer (empty when none came in `seconds`).
    QJsonObject command(const QString& line, double seconds = 20);
    QStringList texts();
    QStringList screens();
    QStringList pages();
    bool tap(const QString& text);
    // Until no navigation stack is between two screens.
    bool settle();
    // The window as a PNG, once settled.
    bool snapshot(const QString& file);
    // Until a visible view shows `text` (or every one of `texts`).
    bool waitForText(const QString& text, double seconds = 30);
    bool waitForTexts(const QStringList& texts, double seconds = 30);
    bool waitForScreen(const QString& className, double seconds = 30);
    // Until a visible web view shows an address that contains `part`.
    bool waitForPage(const QString& part, double seconds = 60);
    // Until `condition` holds (asked every 0.1 s).
    bool waitUntil(const std::function<bool()>& condition, double seconds);

    // Asks the program to end; its exit code (-1 when it had to be killed).
    int quit();
    // Standard output and error so far (of every start in this folder).
    QString output();

private:
    QString dir_;
    QProcess process_;
    QLocalSocket socket_;
};
