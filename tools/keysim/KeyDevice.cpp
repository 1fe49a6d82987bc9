#include "tools/keysim/KeyDevice.h"

#include "tools/keysim/AnswerModulator.h"

namespace keysim {

KeyDevice::KeyDevice(KeySim& sim, int inputRate) : sim_(sim), demodulator_(inputRate) {}

void KeyDevice::reset()
{
    std::lock_guard lock(mutex_);
    demodulator_.reset();
}

std::vector<KeyDevice::Output> KeyDevice::hear(const std::int16_t* samples, std::size_t count)
{
    std::vector<CommandDemodulator::Frame> frames;
    {
        std::lock_guard lock(mutex_);
        const int errorsBefore = demodulator_.errorCount();
        frames = demodulator_.feed(samples, count);
        if (demodulator_.errorCount() != errorsBefore)
            sim_.trace().add(QStringLiteral("modem: ") + demodulator_.lastError());
    }
    std::vector<Output> out;
    for (const auto& frame : frames) {
        auto answer = sim_.handle(frame.packet);
        if (!answer)
            continue;
        AnswerModulator::Options options;
        options.corruptCrc = answer->fault == AnswerFault::CorruptCrc;
        Output o;
        o.samples = AnswerModulator::modulate(answer->packet, options);
        o.delaySeconds = answer->delaySeconds;
        if (answer->fault == AnswerFault::Truncate || answer->fault == AnswerFault::Unplug)
            o.samples.resize(o.samples.size() / 2);
        o.unplugAfter = answer->fault == AnswerFault::Unplug;
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace keysim
