/*
 * Keeps the process's network manager, cookie jar and TLS settings, each built on demand and then
 * reused. The TLS settings join two lists: the system's anchors, read once and kept, and the
 * anchors from the configured CA files, which a reload replaces. A worker reads the system's list
 * and posts back to the main thread, where the waiting callbacks run once the settings are built.
 * Shutdown goes through an exit routine that first waits for the worker and then ends the manager.
 */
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

#include <utility>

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
    // Members are destroyed in reverse order, so receiver_ would go before the future. Waiting
    // here keeps it alive until the worker has posted to it.
    if (systemAnchorsRead_.valid())
        systemAnchorsRead_.wait();
}

void NetworkSession::tearDownAtExit()
{
    NetworkSession& session = shared();
    // An exit routine runs once, so a manager made under a later application has to register it
    // again.
    session.exitRoutineAdded_ = false;
    // The worker's answer has nowhere to go once the application has gone.
    if (session.systemAnchorsRead_.valid())
        session.systemAnchors_ = session.systemAnchorsRead_.get();
    // The get() above has seen the worker end, so nothing else uses the receiver. Deleting it also
    // drops a systemAnchorsRead() call still in the event queue.
    session.receiver_.reset();
    session.whenReady_.clear();
    session.tearDown();
}

void NetworkSession::tearDown()
{
    if (!manager_)
        return;
    QNetworkAccessManager* m = manager_;
    // Cleared before the aborts because abort() can run handlers at once: one that calls manager()
    // must not get the object about to be deleted.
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
    if (!sslConfig_) {
        waitForSystemAnchors();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // The result is cached until loadAnchors() clears it; the system's part survives that, so
        // rebuilding after a reload needs no second read.
        config.setCaCertificates(*systemAnchors_ + extraAnchors_);
        sslConfig_ = config;
    }
    return *sslConfig_;
}

void NetworkSession::whenSslConfigurationReady(std::function<void()> then)
{
    if (sslConfig_ || systemAnchors_ || !QCoreApplication::instance()) {
        sslConfiguration();
        then();
        return;
    }
    whenReady_.push_back(std::move(then));
    startReadingSystemAnchors();
}

void NetworkSession::startReadingSystemAnchors()
{
    // get() leaves the future invalid but its result goes into systemAnchors_, so these two tests
    // together cover both a running read and a finished one.
    if (systemAnchors_ || systemAnchorsRead_.valid())
        return;
    if (!receiver_)
        receiver_ = std::make_unique<QObject>();
    if (!exitRoutineAdded_) {
        qAddPostRoutine(&NetworkSession::tearDownAtExit);
        exitRoutineAdded_ = true;
    }
    // Ends only after the worker (see tearDownAtExit).
    QObject* receiver = receiver_.get();
    systemAnchorsRead_ = std::async(std::launch::async, [receiver] {
        QList<QSslCertificate> anchors = QSslConfiguration::systemCaCertificates();
        // Posted before the lambda returns, so the main thread may get the call while the future
        // is not yet ready; get() then waits out the short rest.
        QMetaObject::invokeMethod(
            receiver, [] { NetworkSession::shared().systemAnchorsRead(); }, Qt::QueuedConnection);
        return anchors;
    });
}

void NetworkSession::waitForSystemAnchors()
{
    if (systemAnchors_)
        return;
    // With no worker started, the list is read here on the calling thread, which blocks for the
    // whole read.
    systemAnchors_ = systemAnchorsRead_.valid() ? systemAnchorsRead_.get() : QSslConfiguration::systemCaCertificates();
}

void NetworkSession::systemAnchorsRead()
{
    // Built before the callbacks run, so each finds the settings ready. If someone already waited
    // for them, this returns the cached copy.
    sslConfiguration();
    // Each may start another exchange, which then goes at once.
    std::vector<std::function<void()>> ready = std::exchange(whenReady_, {});
    for (auto& then : ready)
        then();
}

void NetworkSession::loadAnchors()
{
    // The old policy is destroyed here, so a reference from trustPolicy() must not be kept across
    // a reload.
    policy_ = std::make_unique<TrustPolicy>(true);
    extraAnchors_.clear();
    sslConfig_.reset();
    const QStringList files = kit::core::Settings::shared().strings("net.caFiles");
    for (const QString& name : files) {
        if (name.isEmpty())
            continue;
        // A relative name such as "ca.pem" is looked up in the resources folder; an absolute path
        // is used as it is.
        const QString path = QDir::isAbsolutePath(name) ? name : QDir(kit::core::Paths::resources()).filePath(name);
        policy_->addAnchorFile(path);
    }
    for (const QByteArray& der : policy_->extraAnchors())
        extraAnchors_ += QSslCertificate(der, QSsl::Der);
}

void NetworkSession::reloadTrustAnchors()
{
    loadAnchors();
    // Kept-alive connections were accepted under the old anchors; dropping them makes later
    // exchanges shake hands under the new ones.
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
