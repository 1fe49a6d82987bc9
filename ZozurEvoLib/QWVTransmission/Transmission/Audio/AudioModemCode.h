#pragma once

#include <cstdint>

// Result codes of the audio modem (0x2002xxxx), shared by the sample encoder
// and the three decoder generations. The values travel up to the audio
// session unchanged, so they are kept as numbers.
enum class AudioModemCode : uint32_t {
    Ok = 0,
    // Encoder: bad argument or frame too long. Decoder: input too long.
    BadArgument = 0x20020001,
    // Output buffer (encoder) or output capacity (decoder) too small.
    OutputTooSmall = 0x20020002,
    // The answer goes on beyond the samples seen; the samples are kept.
    Incomplete = 0x20020003,
    // No lead-in in the samples; nothing is kept.
    NoLeadIn = 0x20020004,
    // A lead-in without its start; its end is kept to lock again next time.
    NoStart = 0x20020005,
    // Carry-over buffer or decoded-byte limit exceeded.
    Overflow = 0x20020006,
    // The frame's check failed.
    CheckFailed = 0x20020007,
    // Inside a decoder only: the start was false, search on after it.
    FalseStart = 0x2002FFFF,
};

const char* audioModemCodeText(AudioModemCode code);
