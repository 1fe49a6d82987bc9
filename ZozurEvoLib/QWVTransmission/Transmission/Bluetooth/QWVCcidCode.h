#pragma once

#include <cstdint>

// Results of the Bluetooth CCID layer and of the device session under it.
// They are small numbers of their own; the transport entry passes them on
// unchanged (but 11, which becomes the entry's stop value).
enum class QWVCcidCode : std::uint32_t {
    Ok = 0,
    Stopped = 11,
    DeviceClosed = 12,
    TimeOut = 82,
    SequenceError = 83,
    CommandFailed = 84,
    CheckError = 85,
    LowBattery = 86,
    NextFrame = 87,
    // A chained answer that does not end within the frames or bytes allowed.
    ChainTooLong = 88,
    NotWhole = 255,  // more time asked for, or the frame has not all arrived
};

constexpr std::uint32_t QWVValue(QWVCcidCode c)
{
    return static_cast<std::uint32_t>(c);
}

constexpr const char* QWVText(QWVCcidCode c)
{
    switch (c) {
    case QWVCcidCode::Ok: return "the exchange completed";
    case QWVCcidCode::Stopped: return "stopped by the user or a call";
    case QWVCcidCode::DeviceClosed: return "the key's session is not open";
    case QWVCcidCode::TimeOut: return "the key did not answer in time";
    case QWVCcidCode::SequenceError: return "the answer carries another sequence number";
    case QWVCcidCode::CommandFailed: return "the key reports that the command failed";
    case QWVCcidCode::CheckError: return "the answer's check byte is wrong";
    case QWVCcidCode::LowBattery: return "the key's battery is low";
    case QWVCcidCode::NextFrame: return "the answer continues in a next frame";
    case QWVCcidCode::ChainTooLong: return "the chained answer does not end";
    case QWVCcidCode::NotWhole: return "the answer is not whole yet";
    }
    return "unknown CCID value";
}
