/*
 * Follows the PulseAudio server's default source and sink and turns their active ports into one
 * route. Each refresh is a chain of asynchronous calls on the loop's thread: server info gives the
 * two names, then the source's port is read, then the sink's, and finish() publishes the result
 * through update(), which tells observers when the route changed. The constructor blocks until the
 * first chain has ended or the connection has failed; server events set off the later ones.
 */
#include "kit/media/PulseAudioRouteSource.h"

#include <pulse/pulseaudio.h>

#include <cctype>
#include <string>
#include <vector>

namespace kit::media {

namespace {

// Port names differ in case between cards ("Earpiece", "earpiece").
bool contains(const char* text, const char* part)
{
    if (!text)
        return false;
    std::string lower(text);
    // std::tolower is undefined for most negative values, which a plain char can hold, hence the
    // cast.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the text was lowered, so the part has to be given in lower case.
    return lower.find(part) != std::string::npos;
}

}  // namespace

struct PulseAudioRouteSource::Impl {
    PulseAudioRouteSource* owner = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool ready = false;
    bool failed = false;
    // Gathered by one refresh on the loop's thread.
    std::string sourceName, sinkName, inputPort, outputPort;
    bool inputAvailable = false;
    bool outputAvailable = false;

    static void onState(pa_context* c, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            d->ready = true;
            pa_context_set_subscribe_callback(c, &Impl::onEvent, d);
            pa_operation_unref(pa_context_subscribe(
                c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK
                                          | PA_SUBSCRIPTION_MASK_CARD | PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr));
            // The subscription reports changes only, so the first route has to be asked for.
            d->refresh();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            d->failed = true;
            d->owner->connected_ = false;
            // Wakes the constructor, which would otherwise wait for a route that does not come.
            pa_threaded_mainloop_signal(d->loop, 0);
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* self)
    {
        // The event's kind and index are ignored: a change may move a default or a port, so the
        // whole chain runs again.
        static_cast<Impl*>(self)->refresh();
    }

    void refresh()
    {
        if (pa_operation* o = pa_context_get_server_info(context, &Impl::onServer, this))
            pa_operation_unref(o);
    }

    static void onServer(pa_context* c, const pa_server_info* info, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        if (!info) {
            // A failed answer ends in finish() too, since the constructor waits for its signal.
            d->finish();
            return;
        }
        d->sourceName = info->default_source_name ? info->default_source_name : "";
        d->sinkName = info->default_sink_name ? info->default_sink_name : "";
        if (pa_operation* o = pa_context_get_source_info_by_name(c, d->sourceName.c_str(), &Impl::onSource, d))
            pa_operation_unref(o);
        else
            d->finish();
    }

    static void onSource(pa_context* c, const pa_source_info* info, int eol, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        // PulseAudio calls this with the entry and then with eol above 0, or with eol below 0 on
        // an error; either way the sink is next.
        if (eol != 0) {
            if (pa_operation* o = pa_context_get_sink_info_by_name(c, d->sinkName.c_str(), &Impl::onSink, d))
                pa_operation_unref(o);
            else
                d->finish();
            return;
        }
        if (info && info->active_port) {
            d->inputPort = info->active_port->name ? info->active_port->name : "";
            // Cards that cannot sense the jack report the port as unknown, which counts as
            // available.
            d->inputAvailable = info->active_port->available != PA_PORT_AVAILABLE_NO;
        } else {
            d->inputPort.clear();
            d->inputAvailable = false;
        }
    }

    static void onSink(pa_context*, const pa_sink_info* info, int eol, void* self)
    {
        auto* d = static_cast<Impl*>(self);
        if (eol != 0) {
            d->finish();
            return;
        }
        if (info && info->active_port) {
            d->outputPort = info->active_port->name ? info->active_port->name : "";
            d->outputAvailable = info->active_port->available != PA_PORT_AVAILABLE_NO;
        } else {
            d->outputPort.clear();
            d->outputAvailable = false;
        }
    }

    void finish()
    {
        owner->connected_ = true;
        // Observers run inside this call, on the loop's thread with its lock held, so a slow one
        // holds up further events.
        owner->update(routeFor(inputPort.c_str(), inputAvailable, outputPort.c_str(), outputAvailable));
        pa_threaded_mainloop_signal(loop, 0);
    }
};

// The first match wins. An available "analog-input-headset-mic" gives HeadsetWithMicrophone even
// beside "analog-output-headphones"; with that input unavailable, the same available output gives
// Headphones.
AudioRoute PulseAudioRouteSource::routeFor(const char* inputPort, bool inputAvailable, const char* outputPort,
                                           bool outputAvailable)
{
    // Port names of the ALSA cards: "analog-input-headset-mic",
    // "analog-input-headphone-mic", "analog-output-headphones", "analog-output-speaker".
    if (inputAvailable && (contains(inputPort, "headset") || contains(inputPort, "headphone-mic")))
        return AudioRoute::HeadsetWithMicrophone;
    if (outputAvailable && contains(outputPort, "headphones"))
        return AudioRoute::Headphones;
    if (contains(outputPort, "earpiece") || contains(outputPort, "handset"))
        return AudioRoute::ReceiverAndMicrophone;
    // A named input is enough here, available or not: "analog-input-internal-mic" with
    // "analog-output-speaker" gives SpeakerAndMicrophone.
    if (inputPort && *inputPort)
        return AudioRoute::SpeakerAndMicrophone;
    return AudioRoute::Other;
}

PulseAudioRouteSource::PulseAudioRouteSource() : d_(std::make_unique<Impl>())
{
    d_->owner = this;
    d_->loop = pa_threaded_mainloop_new();
    if (!d_->loop)
        return;
    d_->context = pa_context_new(pa_threaded_mainloop_get_api(d_->loop), "audio route");
    if (!d_->context)
        return;
    pa_context_set_state_callback(d_->context, &Impl::onState, d_.get());
    // Held from before the start, so no callback can signal before the wait below begins; the wait
    // gives the lock up while it sleeps.
    pa_threaded_mainloop_lock(d_->loop);
    if (pa_context_connect(d_->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(d_->loop) < 0) {
        d_->failed = true;
    } else {
        // Until the first route is known, or the server is found missing.
        while (!d_->failed && !connected_)
            pa_threaded_mainloop_wait(d_->loop);
    }
    pa_threaded_mainloop_unlock(d_->loop);
}

PulseAudioRouteSource::~PulseAudioRouteSource()
{
    // Stopping joins the loop's thread, so no callback runs there afterwards. It must be called
    // without the lock.
    if (d_->loop)
        pa_threaded_mainloop_stop(d_->loop);
    if (d_->context) {
        // Disconnecting can still call onState, which signals the loop, so the loop is freed last.
        pa_context_disconnect(d_->context);
        pa_context_unref(d_->context);
    }
    if (d_->loop)
        pa_threaded_mainloop_free(d_->loop);
}

void PulseAudioRouteSource::update(AudioRoute route)
{
    const AudioRoute before = route_.exchange(route);
    if (before == route)
        return;
    // Something with a microphone or headphones came into the jack, or left it.
    const bool jackBefore = before == AudioRoute::HeadsetWithMicrophone || before == AudioRoute::Headphones;
    const bool jackNow = route == AudioRoute::HeadsetWithMicrophone || route == AudioRoute::Headphones;
    // Speaker to headphones is NewDeviceAvailable; headset to headphones keeps the jack in use and
    // is Other.
    const AudioRouteChange change = jackNow && !jackBefore   ? AudioRouteChange::NewDeviceAvailable
                                    : jackBefore && !jackNow ? AudioRouteChange::OldDeviceUnavailable
                                                             : AudioRouteChange::Other;
    observers_.notify(change);
}

kit::core::Subscription PulseAudioRouteSource::observe(Observer observer)
{
    return observers_.add(std::move(observer));
}

}  // namespace kit::media
