/*
 * Runs the keysim program as a child process and learns from its log when it can be used. start()
 * makes the two FIFOs, launches the program and polls the log until the maker key's public half is
 * printed and the CA file exists. Only then does clientSettings() hold values, so start() must
 * succeed before the client or the bank is set up from this object.
 */
#include "tests/system/KeysimProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <sys/stat.h>

KeysimProgram::KeysimProgram(QString dir) : dir_(std::move(dir)) {}

KeysimProgram::~KeysimProgram()
{
    // Asks politely first and kills after 5 s; the last wait lets the child be gone before the
    // QProcess member is destroyed.
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString KeysimProgram::toKey() const { return QDir(dir_).filePath("to-key.pcm"); }
QString KeysimProgram::fromKey() const { return QDir(dir_).filePath("from-key.pcm"); }
QString KeysimProgram::caFile() const { return QDir(dir_).filePath("key-ca.der"); }

QString KeysimProgram::trace() const
{
    QFile f(QDir(dir_).filePath("keysim.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool KeysimProgram::start()
{
    QDir().mkpath(dir_);
    // mkfifo fails on a path that already exists, so a second start in the same folder returns
    // false.
    if (::mkfifo(toKey().toLocal8Bit().constData(), 0600) != 0 || ::mkfifo(fromKey().toLocal8Bit().constData(), 0600) != 0)
        return false;
    // trace() reads this file from the beginning on each call, which is why it works while the
    // program runs and after it has ended.
    process_.setStandardErrorFile(QDir(dir_).filePath("keysim.log"));
    process_.setStandardOutputFile(QProcess::nullDevice());
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove("QMX_HOME");
    process_.setProcessEnvironment(env);
    process_.start(QMX_KEYSIM_PROGRAM, {"--pcm-in", toKey(), "--pcm-out", fromKey(), "--ca-out", caFile()});
    if (!process_.waitForStarted(10000))
        return false;
    // The maker key's lines come before the program opens its streams.
    static const QRegularExpression modulus(QStringLiteral("maker key modulus: ([0-9a-f]+)"));
    static const QRegularExpression exponent(QStringLiteral("maker key exponent: ([0-9a-f]+)"));
    const QDeadlineTimer deadline(20000);
    // Ends early when the program exits, so a failed launch does not use up the 20 s.
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        const QString t = trace();
        const auto m = modulus.match(t);
        const auto e = exponent.match(t);
        if (m.hasMatch() && e.hasMatch() && QFile::exists(caFile())) {
            // A log line "maker key exponent: 010001" becomes makerExponent "hex:010001".
            settings_ = QJsonObject{{"zozur", QJsonObject{{"channel", QJsonObject{{"makerModulus", "hex:" + m.captured(1)},
                                                                                   {"makerExponent", "hex:" + e.captured(1)}}}}}};
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}
