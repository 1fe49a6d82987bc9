/*
 * Drives a BTDevice through sessions, sends, reads and presence reports, with a fake accessory as
 * the key and a manual clock for its waits. Plugging in before make() gives a device that opens
 * its session while it is built; plugging in afterwards makes it open on the connect event, once
 * the clock advances. What the device reports is collected in presence_, what it posts in posted_,
 * and what it writes in the fixture's frames.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BTDevice.h"
#include "kit/core/NotificationCenter.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BluetoothFixture.h"

#include <memory>

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

class BluetoothDevice : public BluetoothFixture {
protected:
    // The background flag is a global, so a test that sets it would otherwise change the tests
    // that run after it.
    ~BluetoothDevice() override { QWVEnterBackground = false; }

    void make()
    {
        device_ = std::make_unique<BTDevice>(accessories_, kKeyProtocol, presence_.weak());
    }

    // Stores each notification as its time since t0_ and its name, for example "1
    // QWVSessionOpenCompleteNotification"; the time is taken when it arrives, so set t0_
    // beforehand.
    void watch(const QString& name)
    {
        tokens_.push_back(kit::core::NotificationCenter::defaultCenter().observe(
            name, nullptr, [this, name](const kit::core::Notification&) { posted_ << QString::number(now() - t0_) + " " + name; }));
    }

    // Declared before device_ and so destroyed after it, as the device holds a weak pointer to
    // this object.
    RecordingPresence presence_;
    std::unique_ptr<BTDevice> device_;
    std::vector<kit::core::Subscription> tokens_;
    QStringList posted_;
    double t0_ = 0;
};

TEST_F(BluetoothDevice, ASendWhileTheKeyIsAbsentReportsTheDisconnect)
{
    make();
    QByteArray recv;
    // With no accessory the send ends as closed, and it also tells the presence monitor, although
    // no disconnect event took place.
    EXPECT_EQ(device_->send(hex("01"), recv, 1), BTDevice::kClosed);
    EXPECT_EQ(presence_.reports, QStringList{"disconnected"});
    EXPECT_FALSE(device_->sessionIsOpen());
    EXPECT_TRUE(accessories_.allWritten().isEmpty());
}

TEST_F(BluetoothDevice, BytesForAClosedSessionAreNotKeptForTheNextOne)
{
    make();
    QByteArray recv;
    EXPECT_EQ(device_->send(hex("01"), recv, 1), BTDevice::kClosed);
    plugIn();
    // Time for the connect to arrive, the session to open and any delayed write to show itself.
    clock_.advance(4);
    ASSERT_TRUE(device_->sessionIsOpen());
    EXPECT_EQ(device_->sessionsOpened(), 1u);
    EXPECT_TRUE(accessories_.allWritten().isEmpty());
}

TEST_F(BluetoothDevice, OpenAndCloseAreAnnouncedHalfASecondLater)
{
    watch(QWVSessionOpenCompleteNotification);
    watch(QWVSessionCloseCompleteNotification);
    plugIn();
    t0_ = now();
    make();  // opens at once and lets the radio settle for 0.5 s
    EXPECT_TRUE(device_->sessionIsOpen());
    EXPECT_TRUE(presence_.connected);
    clock_.advance(1);
    device_->closeSession();
    clock_.advance(1);
    // Building takes 0.5 s and the open is announced 0.5 s later, at 1. The clock stands at 1.5
    // when the session is closed, so that announcement comes at 2.
    EXPECT_EQ(posted_, (QStringList{"1 QWVSessionOpenCompleteNotification", "2 QWVSessionCloseCompleteNotification"}));
}

TEST_F(BluetoothDevice, AnAnswerComesBackAndTheFirstBurstEndsTheWait)
{
    plugIn();
    make();
    // The bursts come 0.2 s apart, so a send that waited for silence or for its full second would
    // return four bytes instead of two.
    respond = [this](const QByteArray&) {
        answer(hex("0102"), 0.2);
        answer(hex("0304"), 0.4);
    };
    QByteArray recv;
    EXPECT_EQ(device_->send(hex("AA"), recv, 1), BTDevice::kOk);
    EXPECT_EQ(recv, hex("0102"));
    EXPECT_EQ(device_->send({}, recv, 1), BTDevice::kOk);  // receive only
    // After the second call recv holds both bursts, not just the new one, so a caller must not
    // append it to what it already has.
    EXPECT_EQ(recv, hex("01020304"));
    EXPECT_EQ(accessories_.allWritten(), hex("AA"));
}

TEST_F(BluetoothDevice, TimeOutZeroWaitsTwoSeconds)
{
    plugIn();
    make();
    QByteArray recv;
    const double start = now();
    // Time-outs of this call are in seconds, and zero stands for the default of two, not for an
    // immediate return.
    EXPECT_EQ(device_->send(hex("AA"), recv, 0), BTDevice::kTimeOut);
    EXPECT_NEAR(now() - start, 2.0 + 0.05, 1e-6);  // and a pause after the send
}

TEST_F(BluetoothDevice, WritesTheStreamTakesInPiecesAllGoOut)
{
    plugIn();
    make();
    // Eight bytes at three per write go out as 3, 3 and 2, and the peer sees each write as a frame
    // of its own.
    accessories_.setWriteLimit(3);
    QByteArray recv;
    device_->send(hex("0102030405060708"), recv, 0.5);
    EXPECT_EQ(accessories_.allWritten(), hex("0102030405060708"));
    EXPECT_GT(frames_.size(), 2);
}

TEST_F(BluetoothDevice, AWriteErrorDropsThePendingBytes)
{
    plugIn();
    make();
    accessories_.setFailWrites(true);
    device_->writeData(hex("0102"));
    // Writes work again from here, so bytes still pending would go out during the next second;
    // none may.
    accessories_.setFailWrites(false);
    clock_.advance(1);
    EXPECT_TRUE(accessories_.allWritten().isEmpty());
}

TEST_F(BluetoothDevice, AConnectFollowedByADisconnectStillReportsConnectedAfterThreeSeconds)
{
    make();
    plugIn();
    clock_.advance(0.1);  // the connect arrives and opens the session
    EXPECT_TRUE(device_->sessionIsOpen());
    // The unplug falls inside the three seconds by which the connected report is delayed. While
    // that report is due, no disconnected report is made, and the list ends with the single entry
    // "connected".
    accessories_.disconnect(key_);
    clock_.advance(1);
    EXPECT_FALSE(device_->sessionIsOpen());
    EXPECT_TRUE(presence_.reports.isEmpty());  // a connected report is still due
    clock_.advance(2.5);
    EXPECT_EQ(presence_.reports, QStringList{"connected"});
}

TEST_F(BluetoothDevice, ADisconnectIsReported)
{
    plugIn();
    make();
    // Four seconds outlast the delay of a connected report, so after the clear the list can hold
    // only what the unplug causes.
    clock_.advance(4);
    presence_.reports.clear();
    accessories_.disconnect(key_);
    clock_.advance(0.1);
    EXPECT_EQ(presence_.reports, QStringList{"disconnected"});
    EXPECT_FALSE(device_->deviceIsConnected());
}

TEST_F(BluetoothDevice, TheReconnectAfterTheBackgroundIsSilent)
{
    make();
    // Both steps are needed to imitate the background: the global flag is set by hand, then the
    // notification lets the device note it.
    QWVEnterBackground = true;
    kit::core::NotificationCenter::defaultCenter().post(QWVDidEnterBackgroundNotification);
    EXPECT_TRUE(device_->isEnterBackground());
    plugIn();
    clock_.advance(4);
    EXPECT_TRUE(presence_.reports.isEmpty());
    EXPECT_FALSE(QWVEnterBackground);
    EXPECT_FALSE(device_->isEnterBackground());  // the new session cleared it
}

TEST_F(BluetoothDevice, AccessoriesOfOtherProtocolsAreLeftAlone)
{
    make();
    accessories_.connect(QStringLiteral("headset"), {QStringLiteral("com.example.audio")});
    // Longer than the report delay, so a late connected report would be caught as well.
    clock_.advance(4);
    EXPECT_FALSE(device_->deviceIsConnected());
    EXPECT_EQ(accessories_.sessionsOpened(), 0);
    EXPECT_TRUE(presence_.reports.isEmpty());
}

TEST_F(BluetoothDevice, ReadDataTakesOnlyWhatIsThere)
{
    plugIn();
    make();
    respond = [this](const QByteArray&) { answer(hex("010203")); };
    device_->writeData(hex("AA"));
    clock_.advance(0.1);
    EXPECT_EQ(device_->readBytesAvailable(), 3);
    // A read for more than is buffered gives nothing and leaves the 3 bytes in place. The next
    // read takes two, and cleanup() drops the third.
    EXPECT_TRUE(device_->readData(4).isEmpty());
    EXPECT_EQ(device_->readData(2), hex("0102"));
    device_->cleanup();
    EXPECT_EQ(device_->readBytesAvailable(), 0);
}

}  // namespace
