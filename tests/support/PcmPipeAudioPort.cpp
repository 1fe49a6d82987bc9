/*
 * Joins the client's audio port to a simulated key's PCM pipe. open() stores the input callback,
 * startInput() lets buffers through to it, and play() writes a whole command into the pipe. Plug
 * changes go from the pipe to the observers. The port's calls and the pipe's input handler share
 * the callback and the listening flag.
 */
#include "tests/support/PcmPipeAudioPort.h"

#include <vector>

PcmPipeAudioPort::PcmPipeAudioPort(keysim::PcmPipe& pipe, keysim::PcmPipe::Pacing pacing) : pipe_(pipe)
{
    // input_ runs with inputMutex_ held, so close() waits for a call in progress, and input_ must
    // not call open() or close() itself.
    pipe_.setInputHandler([this](const std::int16_t* s, std::size_t n) {
        std::lock_guard lock(inputMutex_);
        if (listening_ && input_)
            input_(s, n);
    });
    pipe_.setRouteHandler([this](bool plugged) { routeChanged(plugged); });
    pipe_.start();
    if (pacing == keysim::PcmPipe::Pacing::Stepped)
        stepper_ = std::make_unique<kit::core::Timer>(keysim::PcmPipe::kBufferSeconds, true, [this] {
            if (beforeStep_)
                beforeStep_();
            pipe_.step(1);
        });
}

PcmPipeAudioPort::~PcmPipeAudioPort()
{
    // The timer goes first so that it cannot step a stopped pipe.
    stepper_.reset();
    pipe_.stop();
}

bool PcmPipeAudioPort::open(const Config& config, Input input)
{
    if (refuseOpen_)
        return false;
    std::lock_guard lock(inputMutex_);
    input_ = std::move(input);
    listening_ = false;
    // Two bytes a sample: 4096 bytes give 2048 samples, and 0 or 1 byte still gives 1.
    bufferSamples_ = std::max<std::size_t>(config.bufferBytes / 2, 1);
    outputRate_ = config.outputRate;
    return true;
}

void PcmPipeAudioPort::close()
{
    std::lock_guard lock(inputMutex_);
    listening_ = false;
    input_ = nullptr;
}

// At 44100 Hz, 44100 samples set an answer delay of 1 + 0.02 = 1.02 seconds.
bool PcmPipeAudioPort::play(Fill fill)
{
    const std::vector<std::int16_t> samples = drain(fill, bufferSamples_);
    ++plays_;
    samplesPlayed_ += samples.size();
    // The key answers once the command has been played out.
    pipe_.setAnswerDelay(double(samples.size()) / outputRate_ + kTurnaround);
    pipe_.write(samples.data(), samples.size());
    return true;
}

bool PcmPipeAudioPort::startInput()
{
    listening_ = true;
    return true;
}

void PcmPipeAudioPort::pauseInput()
{
    listening_ = false;
}

void PcmPipeAudioPort::stopInput()
{
    listening_ = false;
}

kit::media::AudioRoute PcmPipeAudioPort::currentRoute() const
{
    return pipe_.plugged() ? kit::media::AudioRoute::HeadsetWithMicrophone
                           : kit::media::AudioRoute::SpeakerAndMicrophone;
}

kit::core::Subscription PcmPipeAudioPort::observe(Observer observer)
{
    return observers_.add(std::move(observer));
}

void PcmPipeAudioPort::routeChanged(bool plugged)
{
    observers_.notify(plugged ? kit::media::AudioRouteChange::NewDeviceAvailable
                              : kit::media::AudioRouteChange::OldDeviceUnavailable);
}
