/*
 * Turns each result code into a short fixed English phrase for display. The strings are literals,
 * so a caller may keep the pointer and must not free it.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/AudioModemCode.h"

const char* audioModemCodeText(AudioModemCode code)
{
    switch (code) {
    case AudioModemCode::Ok: return "ok";
    case AudioModemCode::BadArgument: return "bad argument or input too long";
    case AudioModemCode::OutputTooSmall: return "output buffer too small";
    case AudioModemCode::Incomplete: return "answer incomplete";
    case AudioModemCode::NoLeadIn: return "no lead-in";
    case AudioModemCode::NoStart: return "lead-in without start";
    case AudioModemCode::Overflow: return "carry-over or byte limit exceeded";
    case AudioModemCode::CheckFailed: return "frame check failed";
    case AudioModemCode::FalseStart: return "false start";
    }
    // Reached for a number outside the enumeration, which a cast can produce; the switch has no
    // default label.
    return "unknown audio modem code";
}
