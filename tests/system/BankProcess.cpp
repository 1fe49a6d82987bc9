/*
 * Runs the bank program as a child process and talks to its test endpoints. start() launches it
 * and waits for the port file, whose contents stay in info_; the base URL, the client's settings
 * and the CA file for requests come from there, so start() has to succeed before the rest is of
 * use. post(), get(), script() and services() go through exchange(), which blocks until an answer
 * or a timeout.
 */
#include "tests/system/BankProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

BankProcess::BankProcess(QString stateDir) : stateDir_(std::move(stateDir))
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { errors_ += QString::fromUtf8(process_.readAllStandardError()); });
}

BankProcess::~BankProcess() { stop(); }

bool BankProcess::start(const QStringList& extraArguments)
{
    QDir().mkpath(stateDir_);
    const QString portFile = QDir(stateDir_).filePath("bank.json");
    // A file left by an earlier start in this folder would end the wait below at once, with old
    // ports.
    QFile::remove(portFile);
    process_.start(QMX_BANK_PROGRAM,
                   QStringList{"--port-file", portFile, "--state-dir", stateDir_, "--max-seconds", "300"} + extraArguments);
    if (!process_.waitForStarted(10000))
        return false;
    // The port file appears whole (written aside, then renamed) once the bank listens.
    const QDeadlineTimer deadline(20000);
    while (!QFile::exists(portFile)) {
        // A program that has already ended fails the start without using up the 20 seconds.
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return false;
        // Serves as the pause between looks, and lets QProcess notice error output and an exit
        // without an event loop.
        process_.waitForReadyRead(50);
    }
    QFile f(portFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Unreadable JSON gives an empty object, hence an empty base URL and a failed start.
    info_ = QJsonDocument::fromJson(f.readAll()).object();
    return !baseUrl().isEmpty();
}

void BankProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Asks first and kills only after 10 seconds without an exit.
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QJsonObject BankProcess::clientSettings() const
{
    return QJsonObject{{"server", QJsonObject{{"productionBase", baseUrl()}}},
                       {"net", QJsonObject{{"caFiles", QJsonArray{info_.value("caFile")}}}},
                       {"crypto", QJsonObject{{"serverCertificate", info_.value("serverCertificate")}}},
                       // The secure keyboard enciphers for the bank's reader.
                       {"keyboard", QJsonObject{{"rsa", QJsonObject{{"modulus0", info_.value("keyboardModulus")}}}}}};
}

QByteArray BankProcess::exchange(const QString& method, const QString& endpoint, const QByteArray& body)
{
    QNetworkAccessManager manager;
    const QUrl base(baseUrl());
    QUrl url;
    url.setScheme("https");
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath("/__testbank/" + endpoint);
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The file is read in both encodings, and the one that does not fit adds no certificates. The
    // list takes the place of the default authorities for this request.
    tls.setCaCertificates(QSslCertificate::fromPath(info_.value("caFile").toString(), QSsl::Pem) +
                          QSslCertificate::fromPath(info_.value("caFile").toString(), QSsl::Der));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Any method but POST is sent as a GET, and its body is dropped.
    QNetworkReply* reply = method == "POST" ? manager.post(request, body) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timer still pending goes with it when the call
    // returns.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // After a timeout the reply is unfinished, so the answer stays empty, as it does for a network
    // or HTTP error.
    const QByteArray answer = reply->isFinished() && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->abort();
    reply->deleteLater();
    return answer;
}

QByteArray BankProcess::post(const QString& endpoint, const QJsonObject& body)
{
    return exchange("POST", endpoint, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QByteArray BankProcess::get(const QString& endpoint) { return exchange("GET", endpoint, {}); }

bool BankProcess::script(const QString& service, const QString& mode, const QJsonObject& more)
{
    QJsonObject body = more;
    // Set after the copy, so these two win over entries of the same name in `more`.
    body["service"] = service;
    body["mode"] = mode;
    return QJsonDocument::fromJson(post("script", body)).object().value("ok").toBool();
}

QStringList BankProcess::services()
{
    QStringList out;
    // Repeats are kept, so a test can count the calls to a service. A failed request gives an
    // empty list too.
    for (const auto& r : QJsonDocument::fromJson(get("requests")).array())
        out << r.toObject().value("service").toString();
    return out;
}
