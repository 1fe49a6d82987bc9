/*
 * Gives the Bluetooth tests a fake key accessory that they script frame by frame, a manual clock,
 * and a recorder for presence reports. A test plugs the key in, sets respond, and lets the device
 * write; each written frame is stored and then passed to respond, which sends bytes back with
 * answer().
 */
#pragma once

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDevicePresence.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/CCIDHelper.h"
#include "kit/core/WeakPtr.h"
#include "kit/test/FakeByteStreamDevice.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"

#include <gtest/gtest.h>

#include <functional>

inline const QString kKeyProtocol = QStringLiteral("com.example.key.bt");

// What the device told the presence monitor.
class RecordingPresence final : public BTDevicePresence {
public:
    bool isBTConnected() const override { return connected; }
    void setIsBTConnected(bool c) override { connected = c; }
    void callBackBTConnectedMethod() override { reports << QStringLiteral("connected"); }
    void callBackBTDisconnectedMethod() override { reports << QStringLiteral("disconnected"); }
    kit::core::WeakPtr<BTDevicePresence> weak() { return weakFactory_.getWeakPtr(); }

    bool connected = false;
    QStringList reports;

private:
    // Declared last, so it is destroyed before the members above it.
    kit::core::WeakPtrFactory<BTDevicePresence> weakFactory_{this};
};

// The byte-stream double with a key accessory whose answers the test writes:
// each frame the phone writes goes to respond(frame), which delivers bursts.
class BluetoothFixture : public ::testing::Test {
protected:
    kit::test::ManualClockScope clock_;
    kit::test::SettingsScope settings_;
    kit::test::FakeByteStreamDevice accessories_;
    std::uint64_t key_ = 0;
    // By default nothing is answered, which makes the key silent. It must always hold a callable,
    // because it is called for every frame.
    std::function<void(const QByteArray&)> respond = [](const QByteArray&) {};
    QList<QByteArray> frames_;

    BluetoothFixture()
    {
        // The sequence number is static state shared by all tests, so it is reset before and after
        // each one; the first frame then has number 1.
        CCIDHelper::setSequenceNumber(0);
        accessories_.setPeer([this](const QByteArray& frame) {
            // Stored before respond runs, so inside respond frames_.size() already counts the
            // current frame.
            frames_ << frame;
            respond(frame);
        });
    }
    ~BluetoothFixture() override { CCIDHelper::setSequenceNumber(0); }

    void plugIn() { key_ = accessories_.connect(QStringLiteral("key"), {kKeyProtocol}).connectionId; }
    // Goes to the accessory in key_, so plugIn() must come first; the delay is in seconds.
    void answer(const QByteArray& bytes, double delay = 0) { accessories_.deliver(key_, bytes, delay); }
    // The sequence number is byte 6, so the frame needs at least seven bytes.
    static quint8 seqOf(const QByteArray& frame) { return static_cast<quint8>(frame[6]); }
    double now() { return clock_.clock().now(); }
};
