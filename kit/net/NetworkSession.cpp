#include "kit/net/NetworkSession.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/net/Reachability.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>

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

NetworkSession::~NetworkSession() = default;

QNetworkAccessManager& NetworkSession::manager()
{
    if (!manager_) {
        // Parented to the application so it goes away before Qt does.
        manager_ = new QNetworkAccessManager(QCoreApplication::instance());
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
    if (manager_) {
        manager_->clearConnectionCache();
        manager_->deleteLater();
        manager_ = nullptr;
    }
    Reachability::shared().setState(std::nullopt);
}

bool NetworkSession::isOnline() const
{
    return Reachability::shared().isReachable();
}

void NetworkSession::setOnline(std::optional<bool> online)
{
    if (!online)
        Reachability::shared().setState(std::nullopt);
    else
        Reachability::shared().setState(*online ? Reachability::State::ViaWiFi : Reachability::State::NotReachable);
}

}  // namespace kit::net
