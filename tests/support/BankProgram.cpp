/*
 * Starts the bank program, waits for the file that tells its ports, and ends the program with the
 * object.
 */
#include "tests/support/BankProgram.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

BankProgram::BankProgram(const QString& program, const QString& folder, int maxSeconds)
{
    const QString portFile = QDir(folder).filePath(QStringLiteral("bank.json"));
    process_.setProgram(program);
    process_.setArguments({QStringLiteral("--port-file"), portFile, QStringLiteral("--state-dir"), folder,
                           QStringLiteral("--max-seconds"), QString::number(maxSeconds)});
    process_.start();
    if (!process_.waitForStarted(10000))
        return;
    // At most 200 waits of 50 ms, ten seconds in all. If the file never appears, opening it fails
    // and info_ stays empty.
    for (int i = 0; i < 200 && !QFile::exists(portFile); ++i)
        QThread::msleep(50);
    QFile f(portFile);
    if (f.open(QIODevice::ReadOnly))
        info_ = QJsonDocument::fromJson(f.readAll()).object();
}

BankProgram::~BankProgram()
{
    process_.terminate();
    process_.waitForFinished(5000);
}
