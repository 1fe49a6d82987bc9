#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

// The keysim program as the signing key in the jack: two FIFOs for its PCM
// streams (the client's --key-to/--key-from), its trace in a file, the test CA it
// writes for the bank's --signer-ca.
class KeysimProgram {
public:
    explicit KeysimProgram(QString dir);
    ~KeysimProgram();
    KeysimProgram(const KeysimProgram&) = delete;
    KeysimProgram& operator=(const KeysimProgram&) = delete;

    // False when the FIFOs cannot be made or the program printed no maker
    // key within a few seconds.
    bool start();
    QString toKey() const;
    QString fromKey() const;
    QString caFile() const;
    // The client's settings for the session-key unwrap (the maker key's public half).
    QJsonObject clientSettings() const { return settings_; }
    // The trace so far ("cmd: ...", "rsp: ...").
    QString trace() const;

private:
    QString dir_;
    QProcess process_;
    QJsonObject settings_;
};
