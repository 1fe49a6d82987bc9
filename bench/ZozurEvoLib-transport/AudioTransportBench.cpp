// The audio transport's speed:
// - a signing's air time over the simulated key's pipe, on kit's manual
//   clock, against the playing time of its own samples (commands at
//   44.1 kHz, answers at 48 kHz) plus the fixed waits (the key's turnaround
//   after each command, the pauses between button polls);
// - the receive path's processor time per second of audio while listening.

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/AudioJack.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>

namespace {

// Counts the command layer's pauses (the button polls), then lets the jack's
// transport do them.
class PauseCounter final : public QWVTransport {
public:
    explicit PauseCounter(QWVAudioTransport& inner) : inner_(inner) {}
    std::uint32_t es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                              std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                              std::uint8_t paramType, bool isAppendProtocolHeader) override
    {
        ++exchanges;
        return inner_.es_transmit(send, sendLen, recv, recvLen, timeoutMs, isHandshake, isMulApdu, paramType,
                                  isAppendProtocolHeader);
    }
    bool isNeedGetSessionKey() override { return inner_.isNeedGetSessionKey(); }
    void pause(double seconds) override
    {
        paused += seconds;
        inner_.pause(seconds);
    }
    double paused = 0;
    int exchanges = 0;

private:
    QWVAudioTransport& inner_;
};

void BM_SigningAirTime(benchmark::State& state)
{
    double air = 0, own = 0, waits = 0;
    int exchanges = 0;
    for (auto _ : state) {
        AudioJack jack;
        jack.start();
        _PUBLIC_INFO_ST info;
        if (keysteps::readPublicInfo(info) != 0 || keysteps::verifyPin(keysim::test::kPin) != 0) {
            state.SkipWithError("the key information or the PIN failed");
            return;
        }
        PauseCounter counter(jack.transport_);
        QWVTransport::setShared(&counter);
        const int plays0 = jack.port_->plays();
        const auto out0 = jack.port_->samplesPlayed();
        const auto in0 = jack.pipe_->answerSamples();
        const double t0 = jack.now();
        QByteArray signature;
        if (keysteps::sign(info, QByteArrayLiteral("<show>pay 12.00</show>to 6222 0000 1111"), signature) != 0) {
            state.SkipWithError("the signature failed");
            return;
        }
        air += jack.now() - t0;
        own += double(jack.port_->samplesPlayed() - out0) / 44100 + double(jack.pipe_->answerSamples() - in0) / 48000;
        waits += counter.paused + (jack.port_->plays() - plays0) * PcmPipeAudioPort::kTurnaround;
        exchanges += counter.exchanges;
        QWVTransport::setShared(nullptr);
    }
    const double n = double(state.iterations());
    state.counters["air_s"] = air / n;
    state.counters["samples_s"] = own / n;
    state.counters["fixed_waits_s"] = waits / n;
    state.counters["exchanges"] = exchanges / n;
    // Target: at most 1.10.
    state.counters["air_over_own"] = air / (own + waits);
}
BENCHMARK(BM_SigningAirTime)->Iterations(3)->Unit(benchmark::kMillisecond);

// A sound card that only hands recorded buffers to the session.
class CapturePort final : public kit::media::AudioPort {
public:
    bool open(const Config&, Input input) override
    {
        input_ = std::move(input);
        return true;
    }
    void close() override { input_ = nullptr; }
    bool play(Fill) override { return true; }
    bool startInput() override { return listening_ = true; }
    void pauseInput() override { listening_ = false; }
    void stopInput() override { listening_ = false; }
    double outputVolume() const override { return 1; }
    void setOutputVolume(double) override {}
    double systemVolume() const override { return 1; }
    void setSystemVolume(double) override {}
    void record(const std::vector<std::int16_t>& buffer)
    {
        if (listening_ && input_)
            input_(buffer.data(), buffer.size());
    }

private:
    Input input_;
    bool listening_ = false;
};

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Listening to a quiet line (no answer): every 2048-sample buffer goes
// through the decoder chain in the input callback.
void BM_ReceivePathWhileListening(benchmark::State& state)
{
    auto port = std::make_shared<CapturePort>();
    QWVAudioSession::setPortFactory([port] { return port; });
    QWVAudioSession::releaseAduioSession();
    auto session = QWVAudioSession::shareAduioSession();
    session->startRecording(3);
    std::mt19937 random(7);
    std::normal_distribution<double> hiss(0, 200);
    std::vector<std::vector<std::int16_t>> buffers(32, std::vector<std::int16_t>(2048));
    for (auto& b : buffers)
        for (auto& s : b)
            s = static_cast<std::int16_t>(hiss(random));
    std::size_t delivered = 0;
    const double cpu0 = processSeconds();
    for (auto _ : state) {
        port->record(buffers[delivered % buffers.size()]);
        ++delivered;
    }
    const double cpu = processSeconds() - cpu0;
    const double audio = double(delivered) * 2048 / 48000;
    // Target: under 0.02 (2 % of one core).
    state.counters["core_share"] = cpu / audio;
    session->stopRecording();
    session.reset();
    QWVAudioSession::releaseAduioSession();
    QWVAudioSession::setPortFactory({});
}
BENCHMARK(BM_ReceivePathWhileListening);

}  // namespace

BENCHMARK_MAIN();
