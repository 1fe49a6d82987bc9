/*
 * Turns audio route changes into the transport's presence flags and into reports to the one
 * delegate. A change runs from the route source through ZozurEvoEvents, which checks it against
 * the current route and sets the flags, to the callBack and doCallBack methods, which limit the
 * rate and call the delegate. Bluetooth reports join at the callBack methods. The transport type
 * must be set before startMonitor, because only type 2 listens to the audio route.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "kit/core/RunLoop.h"

using kit::media::AudioRoute;
using kit::media::AudioRouteChange;

monitor& monitor::theMonitor()
{
    static monitor* const m = new monitor;  // never destroyed: audio threads may still report
    return *m;
}

kit::media::AudioRouteSource* monitor::routeSource()
{
    monitor& m = theMonitor();
    std::lock_guard lock(m.mutex_);
    return m.source_;
}

void monitor::setRouteSource(kit::media::AudioRouteSource* source)
{
    monitor& m = theMonitor();
    std::lock_guard lock(m.mutex_);
    // The old subscription ends before the pointer changes, so no change of the old source is
    // delivered as one of the new.
    m.routeChanges_.reset();
    m.source_ = source;
    if (!m.isAudioRegist_)
        return;
    // A new source is a new route: read it as the start-up does.
    if (source)
        m.routeChanges_ = source->observe(
            [](AudioRouteChange c) { theMonitor().audioRouteChangeListenerCallback(c); });
    // Runs with the lock held, and route() takes it again: this works only because the mutex is
    // recursive.
    m.isAudioConnected_ = m.isHeadsetInOut();
}

AudioRoute monitor::route() const
{
    std::lock_guard lock(mutex_);
    // Other matches neither test in ZozurEvoEvents, so an event then changes nothing, while
    // isHeadsetInOut reads it as absent.
    return source_ ? source_->currentRoute() : AudioRoute::Other;
}

int monitor::startMonitor()
{
    // Only the first audio start subscribes; later ones return at isAudioRegist_, so one change is
    // not handled twice.
    if (transmit_type.load() == 2) {
        std::lock_guard lock(mutex_);
        if (isAudioRegist_)
            return 0;
        isAudioRegist_ = true;
        if (source_)
            routeChanges_ = source_->observe(
                [](AudioRouteChange c) { theMonitor().audioRouteChangeListenerCallback(c); });
        if (isHeadsetInOut())
            isAudioConnected_ = true;
    } else {
        // The Bluetooth transmission object belongs to its own transport.
        isBTRegist_ = true;
    }
    return 0;
}

void monitor::audioRouteChangeListenerCallback(AudioRouteChange change)
{
    if (change == AudioRouteChange::NewDeviceAvailable)
        ZozurEvoEvents(true);
    else if (change == AudioRouteChange::OldDeviceUnavailable)
        ZozurEvoEvents(false);
}

void monitor::ZozurEvoEvents(bool inserted)
{
    const AudioRoute r = route();
    // The event alone is not enough: headphones without a microphone raise an insertion too, but
    // leave flags and delegate untouched.
    if (inserted && r == AudioRoute::HeadsetWithMicrophone) {
        QWVZozurEvoRemoved = 0;
        QWV_IsFirstTransmit = 1;
        isSendDisconnected = 0;
        callBackAudioConnectedMethod();
    } else if (!inserted && (r == AudioRoute::SpeakerAndMicrophone || r == AudioRoute::ReceiverAndMicrophone)) {
        QWVZozurEvoRemoved = 1;
        std::uint8_t notSent = 0;
        // The swap lets one removal through; further removal events find 1 and stay silent until
        // an insertion sets it back to 0.
        if (isSendDisconnected.compare_exchange_strong(notSent, 1))
            callBackAudioDisConnectedMethod();
    }
}

bool monitor::isHeadsetInOut()
{
    if (route() == AudioRoute::HeadsetWithMicrophone) {
        isSendDisconnected = 0;
        QWVZozurEvoRemoved = 0;
        QWV_IsFirstTransmit = 1;
        return true;
    }
    QWVZozurEvoRemoved = 1;
    // An absent key counts as already reported, so a later removal event sends nothing for a key
    // that was not there.
    isSendDisconnected = 1;
    return false;
}

void monitor::callBackAudioConnectedMethod()
{
    isAudioConnected_ = true;
    if (isSetDelegate_)
        doCallBackConnected();
}

void monitor::callBackAudioDisConnectedMethod()
{
    isAudioConnected_ = false;
    if (isSetDelegate_)
        doCallBackDisConnected();
}

void monitor::callBackBTConnectedMethod()
{
    isBTConnected_ = true;
    if (isSetDelegate_)
        doCallBackConnected();
}

void monitor::callBackBTDisconnectedMethod()
{
    isBTConnected_ = false;
    QWV_IsFirstTransmit = 1;
    if (isSetDelegate_)
        doCallBackDisConnected();
}

void monitor::doCallBackConnected()
{
    const double now = GetCurrentTime();
    const double previous = preCallConnectedTime_;
    // A time of 0 means nothing was reported yet. A dropped report does not move the time: with
    // reports at 10.0, 10.6 and 11.0, the first and third go out.
    if (previous != 0 && !isneedCallback(previous, now))
        return;
    preCallConnectedTime_ = now;
    // The delegate is called under the lock; it may call the monitor back on this thread, but
    // other threads wait for it to return.
    std::lock_guard lock(mutex_);
    if (QWVTransmitDelegate* d = delegate_.get())
        d->didTheDeviceConnected();
}

void monitor::doCallBackDisConnected()
{
    const double now = GetCurrentTime();
    const double previous = precallDisconnectedTime_;
    if (previous != 0 && !isneedCallback(previous, now))
        return;
    precallDisconnectedTime_ = now;
    std::lock_guard lock(mutex_);
    if (QWVTransmitDelegate* d = delegate_.get())
        d->didTheDeviceDisconnected();
}

bool monitor::isneedCallback(double previous, double now)
{
    return !(now - previous < 1.0);
}

double monitor::GetCurrentTime()
{
    return kit::core::RunLoop::main().clock().now();
}

void monitor::setTheDelegate(kit::core::WeakPtr<QWVTransmitDelegate> delegate)
{
    {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
    }
    // Set after the delegate is stored, so a report that sees the flag finds the new delegate.
    isSetDelegate_ = true;
    if (!isAudioRegist_ && !isBTRegist_)
        return;
    const int type = transmit_type.load();
    // A new delegate hears the present state at once, subject to the same one-second limit as
    // other reports.
    if (type == 3) {
        if (isBTConnected_) {
            doCallBackConnected();
        } else {
            QWV_IsFirstTransmit = 1;
            doCallBackDisConnected();
        }
    } else if (type == 2) {
        if (isAudioConnected_) {
            doCallBackConnected();
        } else {
            QWV_IsFirstTransmit = 1;
            doCallBackDisConnected();
        }
    }
}

void monitor::removeTheDelegate()
{
    isSetDelegate_ = false;
}

void setDeviceDelegate(kit::core::WeakPtr<QWVTransmitDelegate> delegate)
{
    monitor& m = monitor::theMonitor();
    // Started first, so the route has been read before setTheDelegate reports the state.
    m.startMonitor();
    m.setTheDelegate(std::move(delegate));
}

void removeDeviceDelegate()
{
    monitor::theMonitor().removeTheDelegate();
}
