#pragma once

#include <atomic>
#include <cstdint>

// The transport's process-wide flags. The presence monitor, the stop request
// (from the call handler's thread) and the transfer workers write them while
// a transfer runs; each is read and written whole, and re-read on every pass.
inline std::atomic<std::int32_t> transmit_type{0};        // 1 accessory, 2 audio jack, 3 Bluetooth CCID
inline std::atomic<std::uint8_t> QWVIsTransmitCompleted{1};  // no transfer runs
inline std::atomic<std::uint8_t> QWVStopTransmitByUser{0};   // a stop was asked for
inline std::atomic<std::uint8_t> QWVZozurEvoRemoved{1};      // the audio key is not in the jack
inline std::atomic<std::uint8_t> QWV_IsFirstTransmit{1};     // negotiate a session key first

// Asks the running transfer (or the next one) to end with a stop.
void stopTransmit();
void setTransmitType(std::uint8_t type);

// Takes the single-transfer gate when it is free; the winner runs.
bool QWVTryBeginTransmit();
void QWVEndTransmit();
