// Decoding the key's answers as the input callback does (2048-sample
// buffers at 48 kHz) and encoding a command for the output.

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioCrossingDecoder.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoderChain.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemEncoder.h"

#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Audio/TestSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr size_t kRate = 48000;
constexpr size_t kBuffer = 2048;

// An answer of `dataBytes` at the start of `seconds` of audio (silence after it).
std::vector<int16_t> answerAudio(size_t dataBytes, size_t minSamples)
{
    auto s = test_signals::keysimSignal(test_signals::crcFrame(test_signals::answerPacket(dataBytes)));
    if (s.size() < minSamples)
        s.resize(minSamples, 0);
    return s;
}

template <typename Decoder>
void decodeAll(benchmark::State& state, Decoder& decoder, const std::vector<int16_t>& audio)
{
    std::vector<uint8_t> out(1024);
    size_t answers = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < audio.size(); at += kBuffer) {
            uint32_t len = 1024;
            const auto code = decoder.decode(
                std::span<const int16_t>(audio.data() + at, std::min(kBuffer, audio.size() - at)), out.data(), &len);
            if (code == AudioModemCode::Ok)
                ++answers;
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (answers != size_t(state.iterations()))
        state.SkipWithError("answer not decoded");
    const double seconds = double(audio.size()) / kRate;
    state.counters["audio_s"] = seconds;
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The newest decoder alone. The answer's data bytes: 1000 bytes of answer
// (994 data bytes) take about 1.6 s at this modulation; 580 data bytes fit
// into one second.
void BM_DecodeAnswer(benchmark::State& state)
{
    const auto audio = answerAudio(size_t(state.range(0)), kRate);
    AudioCrossingDecoder decoder;
    decodeAll(state, decoder, audio);
}
BENCHMARK(BM_DecodeAnswer)->Arg(580)->Arg(994)->Unit(benchmark::kMillisecond);

// All three generations in turn, as the input callback runs them.
void BM_DecodeAnswerChain(benchmark::State& state)
{
    const auto audio = answerAudio(size_t(state.range(0)), kRate);
    AudioModemDecoderChain chain;
    decodeAll(state, chain, audio);
}
BENCHMARK(BM_DecodeAnswerChain)->Arg(580)->Arg(994)->Unit(benchmark::kMillisecond);

// One second of silence through the chain (the idle input).
void BM_DecodeSilenceChain(benchmark::State& state)
{
    const std::vector<int16_t> audio(kRate, 0);
    AudioModemDecoderChain chain;
    std::vector<uint8_t> out(1024);
    for (auto _ : state) {
        for (size_t at = 0; at < audio.size(); at += kBuffer) {
            uint32_t len = 1024;
            benchmark::DoNotOptimize(chain.decode(
                std::span<const int16_t>(audio.data() + at, std::min(kBuffer, audio.size() - at)), out.data(), &len));
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeSilenceChain)->Unit(benchmark::kMillisecond);

// A 1,000-byte command (an APDU batch) into samples: size query, then fill.
void BM_EncodeCommand(benchmark::State& state)
{
    const std::vector<uint8_t> apdu(size_t(state.range(0)), 0xA5);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        uint32_t size = 0;
        AudioModemEncoder::EncodeApduPacket(apdu.data(), uint32_t(apdu.size()), nullptr, &size, 200, true, false,
                                            300, 20);
        out.resize(size + 1);
        uint32_t len = size + 1;
        if (AudioModemEncoder::EncodeApduPacket(apdu.data(), uint32_t(apdu.size()), out.data(), &len, 200, true,
                                                false, 300, 20) != AudioModemCode::Ok)
            state.SkipWithError("encoding failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeCommand)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
