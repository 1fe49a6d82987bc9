/*
 * Opens the two stream paths, wraps their descriptors in one port and registers that port
 * process-wide, as the audio session's port and as the monitor's route source. The object owns the
 * descriptors and the port while both registrations only borrow the port, so the destructor
 * withdraws them before it frees anything.
 */
#include "app/KeyStreams.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "kit/media/StreamAudioPort.h"

#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<KeyStreams> KeyStreams::open(const QString& toKey, const QString& fromKey, QString* error)
{
    // Read and write on both, so that opening a FIFO never waits for its
    // other end and a key that goes away never raises SIGPIPE.
    const int to = ::open(toKey.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    const int from = to < 0 ? -1 : ::open(fromKey.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (to < 0 || from < 0) {
        if (to >= 0)
            ::close(to);
        if (error)
            *error = QStringLiteral("cannot open the key's streams %1 and %2").arg(toKey, fromKey);
        return nullptr;
    }
    return std::unique_ptr<KeyStreams>(new KeyStreams(to, from));
}

KeyStreams::KeyStreams(int toKey, int fromKey)
    : toKey_(toKey), fromKey_(fromKey), port_(std::make_unique<kit::media::StreamAudioPort>(toKey, fromKey))
{
    kit::media::StreamAudioPort* port = port_.get();
    // The empty deleter leaves ownership with port_: a session dropping its pointer frees nothing,
    // and holding one keeps nothing alive.
    QWVAudioSession::setPortFactory([port] { return std::shared_ptr<kit::media::AudioPort>(port, [](auto*) {}); });
    monitor::setRouteSource(port);
}

KeyStreams::~KeyStreams()
{
    // Done first, while the port a session may hold still exists.
    QWVAudioSession::releaseAduioSession();
    QWVAudioSession::setPortFactory({});
    monitor::setRouteSource(nullptr);
    port_.reset();
    ::close(fromKey_);
    ::close(toKey_);
}

void KeyStreams::setPlugged(bool plugged) { port_->setPlugged(plugged); }
