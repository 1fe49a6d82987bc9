#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The testbank program beside the client: its ports and CA file from the
// port file, its loopback test endpoints over TLS.
class BankProcess {
public:
    explicit BankProcess(QString stateDir);
    ~BankProcess();
    BankProcess(const BankProcess&) = delete;
    BankProcess& operator=(const BankProcess&) = delete;

    // False when the program did not come up within a few seconds.
    bool start(const QStringList& extraArguments = {});
    // Ends the program (as a bank that goes away does).
    void stop();

    QString baseUrl() const { return info_.value("baseUrl").toString(); }
    // A listener of the port file ("port", "wrongNamePort", "untrustedPort" ...).
    int port(const QString& name) const { return info_.value(name).toInt(); }
    // The settings that point the client at this bank.
    QJsonObject clientSettings() const;

    // A loopback test endpoint ("script", "release", "outbox" ...); the body
    // of the answer, empty on failure.
    QByteArray post(const QString& endpoint, const QJsonObject& body);
    QByteArray get(const QString& endpoint);
    // Scripts one service ("hang", "close", "reply" ...; see the bank's README).
    bool script(const QString& service, const QString& mode, const QJsonObject& more = {});
    // The services asked so far, in order.
    QStringList services();
    QString errors() const { return errors_; }

private:
    QByteArray exchange(const QString& method, const QString& endpoint, const QByteArray& body);

    QString stateDir_;
    QProcess process_;
    QJsonObject info_;
    QString errors_;
};
