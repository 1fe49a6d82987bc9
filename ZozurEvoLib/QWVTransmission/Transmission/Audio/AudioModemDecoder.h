#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One generation of the answer decoder. Recorded buffers of any size are fed
// in order; the samples of an answer that is not complete yet are carried
// over to the next call (bounded by the generation's capacity), so an answer
// may span any number of buffers and be split anywhere.
//
// Every call: join the carried samples and the input, then decode parts of
// the joined samples until one gives a result other than a false start (a
// false start clears the carry and the search goes on from its start sample).
// The result is the answer packet (first byte 0x5F) of the first frame whose
// length, head and check are right.
class AudioModemDecoder {
public:
    // The answer area the audio session hands to the decoders.
    static constexpr uint32_t kAnswerCapacity = 1024;
    static constexpr size_t kMaxDecodedBytes = 1200;
    static constexpr uint32_t kMaxAnswerLength = 1000;
    static constexpr size_t kKeptSamples = 480;

    virtual ~AudioModemDecoder() = default;
    AudioModemDecoder(const AudioModemDecoder&) = delete;
    AudioModemDecoder& operator=(const AudioModemDecoder&) = delete;

    // `out` may be null: then only the answer length is stored. *outLen is
    // the capacity on entry and the answer length on success.
    AudioModemCode decode(std::span<const int16_t> samples, uint8_t* out, uint32_t* outLen);
    // Little-endian 16-bit PCM as the input queue delivers it (an odd last
    // byte is not a sample and is ignored).
    AudioModemCode decodeBytes(const uint8_t* pcm, size_t length, uint8_t* out, uint32_t* outLen);
    // The answer into `packet` (emptied first), at most `capacity` bytes.
    AudioModemCode decode(std::span<const int16_t> samples, std::vector<uint8_t>& packet,
                          uint32_t capacity = kAnswerCapacity);

    size_t carriedSamples() const { return carry_.size(); }
    size_t carryCapacity() const { return carryCapacity_; }
    std::span<const int16_t> carried() const { return carry_; }
    void reset()
    {
        carry_.clear();
        carryIsWholeWork_ = false;
    }

protected:
    struct Config {
        size_t carryCapacity;          // samples
        size_t maxInputBytes;
        AudioModemCode emptyInput;
        AudioModemCode nothingFound;   // every start in the input proved false
        bool adjustInput;              // baseline removal over each input first
    };
    struct Part {
        AudioModemCode code;
        size_t consumed;  // samples before a false start
    };

    explicit AudioModemDecoder(const Config& config);

    // Decodes from the beginning of `work` (writable: a decoder may repair samples).
    virtual Part decodePart(std::span<int16_t> work, uint8_t* out, uint32_t* outLen) = 0;

    // Carry handling for the parts.
    void keepFrom(std::span<const int16_t> work, size_t from);
    void keepLast(std::span<const int16_t> work, size_t count);
    void clearCarry()
    {
        carry_.clear();
        carryIsWholeWork_ = false;
    }
    // Inside decodePart: the samples handed in are exactly those of the
    // previous call's last part, whole (it kept them all and nothing has
    // cleared them since), with the new input after them. A part may then
    // take up what it had settled on those samples instead of decoding them
    // again, as long as nothing it settled looked near their old end.
    bool continuesPreviousPart() const { return continuing_; }

    // The steps every generation shares around its own lead-in, calibration
    // and data. `start` is the start sample the lead-in scan found.
    //
    // The scan ended without a start: no lead-in clears the carry; a lead-in
    // keeps the last kKeptSamples for the next call.
    Part noStart(std::span<const int16_t> work, bool locked);
    // From the start on the answer's samples are kept until the frame is
    // judged; the kKeptSamples before it let the next call lock again.
    void keepAnswer(std::span<const int16_t> work, size_t start);
    // A crossing search inside the calibration failed: at the end of the
    // samples the answer is incomplete (the next buffer may hold the rest).
    static Part cutShort(int64_t crossing, size_t start);
    // The start proved false (carry cleared).
    Part rejectStart(size_t start);
    // After the data has ended, with `bytes` decoded whole bytes of `bits`
    // bits: Ok with the answer length (carry cleared, the frame is judged),
    // Incomplete (samples kept) or a false start.
    Part acceptFrame(std::span<const uint8_t> bytes, size_t bits, size_t minBits, bool endReached, size_t start,
                     uint32_t* length);
    // The output convention; the answer is bytes [2, 2 + length).
    static AudioModemCode deliver(std::span<const uint8_t> bytes, uint32_t length, uint8_t* out, uint32_t* outLen);

private:
    static AudioModemCode frameReady(std::span<const uint8_t> bytes, size_t bits, size_t minBits, bool endReached,
                                     uint32_t* length);

    Config config_;
    size_t carryCapacity_;
    std::vector<int16_t> carry_;
    std::vector<int16_t> work_;
    bool carryIsWholeWork_ = false;  // the carry is the whole work of the last part
    bool continuing_ = false;
};
