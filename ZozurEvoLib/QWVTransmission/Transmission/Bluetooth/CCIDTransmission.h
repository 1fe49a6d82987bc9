#pragma once

// One exchange with the Bluetooth key:
//   frame (CCIDHelper) -> device send -> collect until a frame parses
//   (waiting frames and stale sequence numbers skipped) -> next frames of a
//   chained answer -> data; three tries on a time-out.

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDHelper.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/DeviceManager.h"
#include "kit/core/Subscription.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>

class CCIDTransmission {
public:
    // A chained answer ends within these.
    static constexpr int kMaxFrames = 64;
    static constexpr qsizetype kMaxAnswer = 64 * 1024;

    // stop: the entry's stop request, taken (cleared) by the tries.
    CCIDTransmission(DeviceManager& manager, std::atomic<bool>& stop);

    std::uint32_t send(const QByteArray& command, QByteArray& recv, float timeoutMs, bool isMultiAPDU,
                       bool isSetParam, std::uint8_t paramType);

    std::uint32_t setParam(const QByteArray& param, QByteArray& recv, double timeout);
    std::uint32_t setBluetoothParam(const QByteArray& param, QByteArray& recv, double timeout);
    std::uint32_t getBluetoothParam(const QByteArray& param, QByteArray& recv, double timeout);

    std::uint32_t apdu_send(const QByteArray& apdu, QByteArray& recv, double timeout, bool isMultiAPDU);
    std::uint32_t setSysParam(const QByteArray& param, QByteArray& recv, double timeout);
    std::uint32_t setBtParam(const QByteArray& param, QByteArray& recv, double timeout);
    std::uint32_t getBtParam(const QByteArray& param, QByteArray& recv, double timeout);

    std::uint32_t sendEx(const QByteArray& command, QByteArray& recv, double timeout);
    void cleanup();

private:
    template <class Exchange>
    std::uint32_t tries(Exchange exchange);
    std::uint32_t exchange(const QByteArray& frame, bool apdu, QByteArray& recv, double timeout);
    std::uint32_t oneFrame(const QByteArray& frame, bool apdu, double timeout, QByteArray& data,
                           QWVCcidCode& parsed);

    DeviceManager& manager_;
    std::atomic<bool>& stop_;
    kit::core::Subscription background_;
};
