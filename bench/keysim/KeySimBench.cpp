// How long the key takes to hear a command, answer it and sound the answer,
// against the 42.7 ms that one 2048-sample input buffer lasts at 48 kHz.

#include "tests/tools/keysim/Phone.h"
#include "tools/keysim/AnswerModulator.h"
#include "tools/keysim/CommandDemodulator.h"
#include "tools/keysim/KeyFactory.h"
#include "tools/keysim/PacketCodec.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HearCommand(benchmark::State& state)
{
    // The sound is made before the loop, so only the demodulator, built anew for each pass, is
    // timed.
    const auto sound = keysim::test::phoneSamples(keysim::test::apduPacket(QByteArray(static_cast<int>(state.range(0)), '\x5A'), true), false);
    for (auto _ : state) {
        keysim::CommandDemodulator d;
        benchmark::DoNotOptimize(d.feed(sound.data(), sound.size()));
    }
    // The sample count allows a comparison with real time: at 48 kHz, 48 samples last one
    // millisecond.
    state.SetLabel(std::to_string(sound.size()) + " samples");
}
BENCHMARK(BM_HearCommand)->Arg(16)->Arg(512);

void BM_SoundAnswer(benchmark::State& state)
{
    const QByteArray packet = keysim::PacketCodec::answer(0x13, 0, QByteArray(static_cast<int>(state.range(0)), '\x33'));
    for (auto _ : state)
        benchmark::DoNotOptimize(keysim::AnswerModulator::modulate(packet));
}
BENCHMARK(BM_SoundAnswer)->Arg(16)->Arg(992);

void BM_PhoneDecodesAnswer(benchmark::State& state)
{
    auto sound = keysim::AnswerModulator::modulate(keysim::PacketCodec::answer(0x13, 0, QByteArray(static_cast<int>(state.range(0)), '\x33')));
    // Pads with silence to whole 2048-sample buffers: 5000 samples become 6144. An exact multiple
    // still gains one buffer, so 4096 also becomes 6144.
    sound.resize((sound.size() / 2048 + 1) * 2048, 0);
    for (auto _ : state) {
        keysim::test::AnswerDecoder decoder;
        int ok = 0;
        // One decoder takes the buffers in order, as its state must span them; ok counts the calls
        // that returned 0.
        for (std::size_t at = 0; at < sound.size(); at += 2048) {
            QByteArray out;
            ok += decoder.decode(sound.data() + at, 2048, &out) == 0;
        }
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_PhoneDecodesAnswer)->Arg(16)->Arg(992);

void BM_Sign(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count. Both keys are generated on the first call, whichever size is asked for, and
    // outside the timed loop.
    static const keysim::RsaKey key1024 = keysim::RsaKey::generate(1024).value();
    static const keysim::RsaKey key2048 = keysim::RsaKey::generate(2048).value();
    const keysim::RsaKey& key = state.range(0) == 2048 ? key2048 : key1024;
    const QByteArray message(1000, 'm');
    for (auto _ : state)
        benchmark::DoNotOptimize(key.signSha1(message));
}
BENCHMARK(BM_Sign)->Arg(1024)->Arg(2048);

}  // namespace

BENCHMARK_MAIN();
