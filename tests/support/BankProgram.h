#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

// The bank program beside a test that runs whole programs: started with its
// state in a folder, its ports read from the file it writes once it listens
// (bounded wait), ended with the object.
class BankProgram {
public:
    BankProgram(const QString& program, const QString& folder, int maxSeconds);
    ~BankProgram();
    BankProgram(const BankProgram&) = delete;
    BankProgram& operator=(const BankProgram&) = delete;

    // The program's line of ports and files; empty when it did not start.
    const QJsonObject& info() const { return info_; }

private:
    QProcess process_;
    QJsonObject info_;
};
