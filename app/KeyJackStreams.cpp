/*
 * Opens two pipes, wraps them in one audio port and hands that port to the key library through
 * static setters. A second instance would replace the first one's port, and destroying either
 * clears both settings.
 */
#include "app/KeyJackStreams.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/media/StreamAudioPort.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

std::unique_ptr<KeyJackStreams> KeyJackStreams::open(const QString& toKey, const QString& fromKey, QString* error)
{
    // A key that goes away fails the write instead of ending the client.
    std::signal(SIGPIPE, SIG_IGN);
    // On a named pipe this blocks until a reader opens the other end, so the key must open its
    // side in the same order or both wait forever.
    const int to = ::open(toKey.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    if (to < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(toKey, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    const int from = ::open(fromKey.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    // No object owns the first descriptor yet, so a failure here has to close it.
    if (from < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(fromKey, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(to);
        return nullptr;
    }
    return std::unique_ptr<KeyJackStreams>(new KeyJackStreams(to, from));
}

KeyJackStreams::KeyJackStreams(int toKey, int fromKey)
    : toKey_(toKey), fromKey_(fromKey), port_(std::make_shared<kit::media::StreamAudioPort>(toKey, fromKey))
{
    // Weak, so that the stored factory does not keep the port alive.
    std::weak_ptr<kit::media::StreamAudioPort> port = port_;
    QWVAudioSession::setPortFactory([port]() -> std::shared_ptr<kit::media::AudioPort> { return port.lock(); });
    monitor::setRouteSource(port_.get());
}

KeyJackStreams::~KeyJackStreams()
{
    // The session goes first, while port and descriptors still work; the monitor's raw pointer is
    // cleared before the port is dropped.
    QWVAudioSession::releaseAduioSession();
    QWVAudioSession::setPortFactory({});
    monitor::setRouteSource(nullptr);
    port_.reset();
    ::close(toKey_);
    ::close(fromKey_);
}

void KeyJackStreams::togglePlugged()
{
    port_->setPlugged(!port_->plugged());
}

void KeyJackStreams::setPlugged(bool plugged)
{
    port_->setPlugged(plugged);
}

bool KeyJackStreams::plugged() const
{
    return port_->plugged();
}
