#pragma once

#include <QObject>
#include <QString>

#include <memory>

class KeyJackStreams;
class QLocalServer;
class QLocalSocket;

namespace kit::host {
class HostWindow;
}

// A test-only driver of the running program, off unless `--control PATH` is
// given: a local (Unix domain) socket at PATH, readable and writable by the
// same user only, never a network port. One command a line, one JSON answer
// a line:
//   texts            the texts of the visible labels, buttons and fields
//   screens          the class names of the visible screens, and whether
//                    a navigation stack is between two of them
//   pages            the addresses of the visible web views
//   tap TEXT         a touch on the top visible view that shows TEXT (an
//                    empty field: its placeholder)
//   tapAt X Y        a touch at a window point
//   type TEXT        the text into the first responder
//   eval JS          the script in the top visible web view; its answer
//   snapshot FILE    the window as a PNG
//   key plug|unplug  the signing key into or out of the jack (--key-to/--key-from only)
//   quit             the program ends
// Commands run on the main thread between frames, as a user's touches do.
class ControlChannel final : public QObject {
public:
    ControlChannel(kit::host::HostWindow& host, QString path);
    ~ControlChannel() override;
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    // False (with the reason) when the socket cannot be made.
    bool listen(QString* error);
    // The key's streams, for `key`; none: the command fails.
    void setKeyJack(KeyJackStreams* jack) { keyJack_ = jack; }

private:
    void accept();
    void readFrom(QLocalSocket* socket);
    void run(QLocalSocket* socket, const QString& line);

    kit::host::HostWindow& host_;
    QString path_;
    std::unique_ptr<QLocalServer> server_;
    KeyJackStreams* keyJack_ = nullptr;
    // The last touch id a tap used.
    int fingers_ = 0;
};
