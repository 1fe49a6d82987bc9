/*
 * Joins carried and new samples in work_ and lets the derived decoder's decodePart search them
 * from growing offsets until a result other than a false start comes back. The helpers below are
 * the steps a decodePart uses: they copy samples that are still needed into carry_, judge the
 * frame and hand out the answer. A part must save its samples before it reports Incomplete,
 * because work_ is emptied at the next call.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemDecoder.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioSignal.h"

#include <algorithm>
#include <cstring>
#include <utility>

AudioModemDecoder::AudioModemDecoder(const Config& config)
    : config_(config), carryCapacity_(config.carryCapacity)
{
    // Reserved once so that decoding never allocates for the carry.
    carry_.reserve(carryCapacity_);
    work_.reserve(carryCapacity_);
}

AudioModemCode AudioModemDecoder::decode(std::span<const int16_t> samples, uint8_t* out, uint32_t* outLen)
{
    if (!outLen)
        return AudioModemCode::BadArgument;
    if (samples.size() > config_.maxInputBytes / 2)
        return AudioModemCode::BadArgument;
    // Returns before the carry is touched, so an empty buffer between two halves of an answer does
    // no harm.
    if (samples.empty())
        return config_.emptyInput;
    // Both the carried samples and this input are dropped here, so the next call starts afresh.
    if (carry_.size() + samples.size() > carryCapacity_) {
        clearCarry();
        return AudioModemCode::Overflow;
    }

    // Read now, because clearCarry below resets the flag.
    const bool continuing = carryIsWholeWork_;
    // The carry becomes the front of the work without a copy (both keep the
    // capacity reserved up front).
    work_.clear();
    std::swap(work_, carry_);
    const size_t inputAt = work_.size();
    work_.insert(work_.end(), samples.begin(), samples.end());
    clearCarry();
    // Just the new samples are adjusted; the carried ones went through this in the call that
    // brought them.
    if (config_.adjustInput)
        AudioSignal::AdjustWavData(std::span<int16_t>(work_).subspan(inputAt));

    size_t offset = 0;
    for (;;) {
        // A part that begins after a false start has a different first sample, so it cannot count
        // as a continuation.
        continuing_ = continuing && offset == 0;
        const Part part = decodePart(std::span<int16_t>(work_).subspan(offset), out, outLen);
        continuing_ = false;
        // NoLeadIn after at least one false start is reported as nothingFound, which each
        // generation chooses in its Config.
        if (part.code != AudioModemCode::FalseStart)
            return offset > 0 && part.code == AudioModemCode::NoLeadIn ? config_.nothingFound : part.code;
        clearCarry();
        // consumed counts from the part's own beginning, so it is added to the offset. The minimum
        // of 1 matters when the false start lies at sample 0: without it the same part would be
        // decoded forever.
        offset += std::max<size_t>(part.consumed, 1);
        if (offset >= work_.size())
            return config_.nothingFound;
    }
}

AudioModemCode AudioModemDecoder::decodeBytes(const uint8_t* pcm, size_t length, uint8_t* out, uint32_t* outLen)
{
    if (!outLen || (!pcm && length != 0))
        return AudioModemCode::BadArgument;
    if (length > config_.maxInputBytes)
        return AudioModemCode::BadArgument;
    std::vector<int16_t> samples(length / 2);
    // The low byte comes first: EB 14 becomes 0x14EB, or 5355.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
    return decode(samples, out, outLen);
}

AudioModemCode AudioModemDecoder::decode(std::span<const int16_t> samples, std::vector<uint8_t>& packet,
                                         uint32_t capacity)
{
    packet.assign(capacity, 0);
    uint32_t length = capacity;
    const AudioModemCode code = decode(samples, packet.data(), &length);
    // Cuts the zero-filled buffer down to the answer, or empties it on any other code.
    packet.resize(code == AudioModemCode::Ok ? length : 0);
    return code;
}

void AudioModemDecoder::keepFrom(std::span<const int16_t> work, size_t from)
{
    from = std::min(from, work.size());
    carry_.assign(work.begin() + std::ptrdiff_t(from), work.end());
    // True just when the kept span is all of work_. A part behind a false start has another data
    // pointer, so it does not count as whole even when kept from its own sample 0.
    carryIsWholeWork_ = from == 0 && work.data() == work_.data() && work.size() == work_.size();
}

void AudioModemDecoder::keepLast(std::span<const int16_t> work, size_t count)
{
    keepFrom(work, work.size() > count ? work.size() - count : 0);
}

AudioModemDecoder::Part AudioModemDecoder::noStart(std::span<const int16_t> work, bool locked)
{
    if (!locked) {
        clearCarry();
        return {AudioModemCode::NoLeadIn, 0};
    }
    keepLast(work, kKeptSamples);
    return {AudioModemCode::NoStart, 0};
}

void AudioModemDecoder::keepAnswer(std::span<const int16_t> work, size_t start)
{
    // With 480 kept samples, a start at 1000 keeps everything from 520 on, and a start at 300
    // keeps the whole part.
    keepFrom(work, start > kKeptSamples ? start - kKeptSamples : 0);
}

AudioModemDecoder::Part AudioModemDecoder::cutShort(int64_t crossing, size_t start)
{
    // The Incomplete case relies on keepAnswer having run before, since this function saves
    // nothing itself. With any other crossing failure decode clears the carry and searches on
    // after start.
    return crossing == AudioSignal::kEndOfSamples ? Part{AudioModemCode::Incomplete, 0}
                                                  : Part{AudioModemCode::FalseStart, start};
}

AudioModemDecoder::Part AudioModemDecoder::rejectStart(size_t start)
{
    clearCarry();
    return {AudioModemCode::FalseStart, start};
}

AudioModemDecoder::Part AudioModemDecoder::acceptFrame(std::span<const uint8_t> bytes, size_t bits, size_t minBits,
                                                       bool endReached, size_t start, uint32_t* length)
{
    // Incomplete leaves the carry as keepAnswer filled it. Ok clears it even though the check byte
    // is still to be tested, so a frame that then fails is not decoded again in the next call.
    const AudioModemCode ready = frameReady(bytes, bits, minBits, endReached, length);
    if (ready == AudioModemCode::Incomplete)
        return {ready, 0};
    if (ready != AudioModemCode::Ok)
        return rejectStart(start);
    clearCarry();
    return {AudioModemCode::Ok, 0};
}

AudioModemCode AudioModemDecoder::frameReady(std::span<const uint8_t> bytes, size_t bits, size_t minBits,
                                             bool endReached, uint32_t* length)
{
    // Too few bytes mean Incomplete if the samples ran out, since more may follow. If the data
    // ended by itself, nothing more will come and the start was false.
    if (bits < minBits || bytes.size() < 3)
        return endReached ? AudioModemCode::Incomplete : AudioModemCode::FalseStart;
    const uint32_t l = uint32_t(bytes[0]) << 8 | bytes[1];
    if (l < 1 || l > kMaxAnswerLength || bytes[2] != 0x5F)
        return AudioModemCode::FalseStart;
    // The length is high byte first and counts the answer alone. 00 05 5F gives l = 5 and needs 9
    // bytes: two of length, five of answer and two after it.
    if (bytes.size() < size_t(l) + 4)
        return endReached ? AudioModemCode::Incomplete : AudioModemCode::FalseStart;
    *length = l;
    return AudioModemCode::Ok;
}

AudioModemCode AudioModemDecoder::deliver(std::span<const uint8_t> bytes, uint32_t length, uint8_t* out,
                                          uint32_t* outLen)
{
    if (bytes.size() < size_t(length) + 2)
        return AudioModemCode::CheckFailed;
    if (!out) {
        *outLen = length;
        return AudioModemCode::Ok;
    }
    // On this return *outLen still holds the capacity, not the length needed.
    if (*outLen < length)
        return AudioModemCode::OutputTooSmall;
    std::memcpy(out, bytes.data() + 2, length);
    *outLen = length;
    return AudioModemCode::Ok;
}
