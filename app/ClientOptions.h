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
    QString keyToPcm;      // test-only: --key-pcm TO FROM, the signing key's PCM streams
    QString keyFromPcm;

    // None (with a message) for an unknown or incomplete argument.
    static std::optional<ClientOptions> parse(const QStringList& arguments, QString* error);
};
