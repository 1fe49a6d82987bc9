#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of the client program.
struct ClientOptions {
    QString settingsFile;  // overrides of the shipped settings
    QString home;          // the application's home folder
    QString snapshot;      // write the window to this PNG once started, then quit
    double snapshotAfter = 10;  // seconds to wait for the start-up exchange at most
    QString cameraFrames;  // a folder of pictures the camera films instead of a device
    QString control;       // test-only: the local socket of ControlChannel; none when empty
    QString keyToPipe;     // the signing key's jack on named pipes: what the phone plays
    QString keyFromPipe;   // and what it hears
    QString outbox;        // the address of the bank's SMS outbox, for the demo's menu
    QString tour;          // walk every screen, a PNG of each and an index.html here, then quit

    // None (with a message) for an unknown or incomplete argument.
    static std::optional<ClientOptions> parse(const QStringList& arguments, QString* error);
};
