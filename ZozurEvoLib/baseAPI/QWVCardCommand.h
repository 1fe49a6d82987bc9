#pragma once

// The card command layer: every command of the key library goes
//   APDU record -> im_BuildSafeAPDU -> (AppendAPDU into a batch) -> im_Transmit
//   -> im_SendToCOS (pad, chained DES, transport) -> status word / parseMultiAPDU.

#include "ZozurEvoLib/baseAPI/APDU.h"

#include <atomic>
#include <cstdint>

inline constexpr std::uint32_t QWV_BATCH_CAPACITY = 1024;
inline constexpr std::uint32_t QWV_SLOT_SIZE = 512;
inline constexpr std::uint32_t QWV_TRANSMIT_REPLY = 3078;

// Display-flip requests of the progress alert's switch, read and cleared by
// the key-press wait; each is one byte, read and written whole.
extern std::atomic<std::uint8_t> isScreenNomal;
extern std::atomic<std::uint8_t> isScreenReverse;
extern std::atomic<std::uint8_t> lastSwitchOn;

// Encodes the plain form: header, Lc (one byte, or 00 HH LL from 256 on), the
// data, Le (one byte, or 00 HH LL from 256 on); a command with neither data
// nor Le gets a trailing 00. len: capacity in, encoded length out.
std::uint32_t im_BuildSafeAPDU(const APDU& apdu, std::uint8_t* out, std::uint32_t* len);

// Appends one encoded command behind its 2-byte big-endian length.
std::uint32_t AppendAPDU(std::uint8_t* batch, std::uint32_t capacity, std::uint32_t* batchLen,
                         const std::uint8_t* command, std::uint32_t commandLen);

// Splits a batch reply (without the exchange's own status word) into slots of
// QWV_SLOT_SIZE bytes. 0, the first failing status word, BadArgument for an
// empty reply, ReplyTooLarge for entries that do not fit the slots, the
// channel's Malformed for a reply that is not a sequence of entries.
std::uint32_t parseMultiAPDU(std::uint8_t (*slot)[QWV_SLOT_SIZE], std::uint32_t* slotLens, std::uint32_t maxSlots,
                             std::uint32_t* count, const std::uint8_t* reply, std::uint32_t replyLen);

// One exchange: the status word of the reply, or a library status value.
// replyLen (optional): capacity in, data length (without the status word) out.
std::uint32_t im_Transmit(const std::uint8_t* command, std::uint32_t len, std::uint8_t* reply,
                          std::uint32_t* replyLen, int timeoutMs, bool batch);

// Exchanges a batch and splits its reply into at most maxSlots slots.
// 90 00 with the slots filled; else the exchange's own result as
// im_Transmit gives it, or (*splitFailed set, when given) the batch failure
// of the first refused command or of a malformed reply.
std::uint32_t QWVExchangeBatch(const std::uint8_t* batch, std::uint32_t batchLen, std::uint8_t (*slot)[QWV_SLOT_SIZE],
                               std::uint32_t* slotLens, std::uint32_t maxSlots, std::uint32_t* count,
                               bool* splitFailed = nullptr);

// Encodes and exchanges one command; the full 32-bit result of im_Transmit.
std::uint32_t im_TransmitAPDU(const APDU& apdu, std::uint8_t* reply, std::uint32_t* replyLen, int timeoutMs);

// Waits for the user's decision on the key's button: 0 confirmed,
// Cancelled, TimeOut (the key's own, or our overall deadline), or a status.
std::uint32_t WaitingForKeyDown();

// 1 reversed, 0 normal: 0 or 8.
std::uint32_t SetScreenState(std::uint8_t state);

// Convenience for the command functions: build and append one record.
std::uint32_t QWVAppendRecord(std::uint8_t* batch, std::uint32_t* batchLen, const APDU& apdu);
