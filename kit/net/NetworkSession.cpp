#include "kit/net/NetworkSession.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/net/Reachability.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>

namespace kit::net {

NetworkSession& NetworkSession::shared()
{
    static NetworkSession session;
    return session;
}

NetworkSession::NetworkSession()
{
    loadAnchors();
}

NetworkSession::~NetworkSession()
{
    // A manager made without an application, or after it had gone.
    tearDown();
}

void NetworkSession::tearDownAtExit()
{
    shared().exitRoutineAdded_ = false;
    shared().tearDown();
}

void NetworkSession::tearDown()
{
    if (!manager_)
        return;
    QNetworkAccessManager* m = manager_;
    manager_ = nullptr;
    // In order: the replies still under way (their deferred deletions would
    // never run once the loop is gone), the kept-alive connections, then the
    // manager with its worker thread and cookie jar.
    for (QNetworkReply* r : m->findChildren<QNetworkReply*>())
        r->abort();
    m->clearConnectionCache();
    delete m;
}

QNetworkAccessManager& NetworkSession::manager()
{
    if (!manager_) {
        // Owned by the session, never by the application: it goes in a
        // defined order, before the application takes Qt's services down.
        manager_ = new QNetworkAccessManager();
        if (QCoreApplication::instance() && !exitRoutineAdded_) {
            qAddPostRoutine(&NetworkSession::tearDownAtExit);
            exitRoutineAdded_ = true;
        }
        manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager_->setProxy(QNetworkProxy::NoProxy);
        manager_->setCookieJar(new QNetworkCookieJar(manager_));
        manager_->setAutoDeleteReplies(false);
    }
    return *manager_;
}

QNetworkCookieJar& NetworkSession::cookieJar()
{
    return *manager().cookieJar();
}

TrustPolicy& NetworkSession::trustPolicy()
{
    return *policy_;
}

QSslConfiguration NetworkSession::sslConfiguration()
{
    // Reading the system's anchors is slow; it is done once per anchor load.
    if (!sslConfig_) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        config.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraAnchors_);
        sslConfig_ = config;
    }
    return *sslConfig_;
}

void NetworkSession::loadAnchors()
{
    policy_ = std::make_unique<TrustPolicy>(true);
    extraAnchors_.clear();
    sslConfig_.reset();
    const QStringList files = kit::core::Settings::shared().strings("net.caFiles");
    for (const QString& name : files) {
        if (name.isEmpty())
            continue;
        const QString path = QDir::isAbsolutePath(name) ? name : QDir(kit::core::Paths::resources()).filePath(name);
        policy_->addAnchorFile(path);
    }
    for (const QByteArray& der : policy_->extraAnchors())
        extraAnchors_ += QSslCertificate(der, QSsl::Der);
}

void NetworkSession::reloadTrustAnchors()
{
    loadAnchors();
    if (manager_)
        manager_->clearConnectionCache();
}

void NetworkSession::closeConnections()
{
    if (manager_)
        manager_->clearConnectionCache();
}

void NetworkSession::reset()
{
    tearDown();
    Reachability::shared().setState(std::nullopt);
}

bool NetworkSession::isOnline() const
{
    return Reachability::shared().hasLink();
}

void NetworkSession::setOnline(std::optional<bool> online)
{
    if (!online)
        Reachability::shared().setState(std::nullopt);
    else
        Reachability::shared().setState(*online ? Reachability::State::ViaWiFi : Reachability::State::NotReachable);
}

}  // namespace kit::net
