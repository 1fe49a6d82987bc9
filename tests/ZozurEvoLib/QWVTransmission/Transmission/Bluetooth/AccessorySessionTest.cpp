/*
 * Runs an EAObserver against a fake accessory device and checks how it finds the key, tells its
 * callbacks and hands out an EADSessionController that moves bytes. Accessories are plugged in
 * before or after the observer is built, and the tests advance the manual clock before they check
 * what a later plug or unplug caused. A controller comes from the observer, is opened with
 * _openSession, then buffers bytes in both directions until _closeSession.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/EAObserver.h"
#include "kit/core/NotificationCenter.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/BluetoothFixture.h"

namespace {

const QString kAccessoryProtocol = QStringLiteral("com.example.key");

struct Heard {
    QList<int> connected;
    QList<const void*> sources;
};

// The cast has no check, so this must be registered with the address of a Heard.
void record(const void* source, int connected, void* userdata)
{
    auto* h = static_cast<Heard*>(userdata);
    h->connected << connected;
    h->sources << source;
}

// Differs from record only by address, so removal can be tried with a function that was never
// added.
void other(const void*, int, void*) {}

class AccessorySession : public BluetoothFixture {
protected:
    // Returns the id without storing it; a test that uses answer() must assign it to key_ itself.
    std::uint64_t plugKey() { return accessories_.connect(QStringLiteral("key"), {kAccessoryProtocol}).connectionId; }
};

TEST_F(AccessorySession, WithoutTheKeyThereIsNoController)
{
    accessories_.connect(QStringLiteral("headset"), {QStringLiteral("com.example.audio")});
    EAObserver observer(accessories_, kAccessoryProtocol);
    EXPECT_EQ(observer.controller(), nullptr);
}

TEST_F(AccessorySession, TheKeyIsFoundAtStartAndKeptWhenReportedAgain)
{
    const std::uint64_t id = plugKey();
    EAObserver observer(accessories_, kAccessoryProtocol);
    ASSERT_NE(observer.controller(), nullptr);
    EADSessionController* first = observer.controller();
    EXPECT_EQ(first->accessory().connectionId, id);
    // Reporting the accessory already in use counts as success but must not build a second
    // controller, or pointers such as first would go stale.
    EXPECT_EQ(observer._tokenInserted(accessories_.connectedAccessories().front()), 0);
    EXPECT_EQ(observer.controller(), first);
    // A foreign protocol is refused with -1 even though the id is new.
    EXPECT_EQ(observer._tokenInserted({99, QStringLiteral("x"), {QStringLiteral("other")}}), -1);
    // Another accessory of the key's protocol replaces the controller.
    EXPECT_EQ(observer._tokenInserted({99, QStringLiteral("key 2"), {kAccessoryProtocol}}), 0);
    EXPECT_EQ(observer.controller()->accessory().connectionId, 99u);
}

TEST_F(AccessorySession, CallbacksHearTheKeyComeAndGo)
{
    EAObserver observer(accessories_, kAccessoryProtocol);
    Heard heard;
    EXPECT_EQ(observer.addCallback(record, &heard), 0);
    EXPECT_TRUE(heard.connected.isEmpty());  // no key yet
    const std::uint64_t id = plugKey();
    // Plug and unplug each get their own clock step, so the callback hears 1 and then 0.
    clock_.advance(0.1);
    accessories_.disconnect(id);
    clock_.advance(0.1);
    EXPECT_EQ(heard.connected, (QList<int>{1, 0}));
    ASSERT_NE(observer.controller(), nullptr);  // the controller stays

    Heard late;
    plugKey();
    clock_.advance(0.1);
    // A callback added while the key is present is told without a further clock step, and its
    // source is the observer itself.
    observer.addCallback(record, &late);
    EXPECT_EQ(late.connected, QList<int>{1});  // at once, from the observer
    EXPECT_EQ(late.sources, QList<const void*>{&observer});
    EXPECT_EQ(observer.callbackCount(), 2);
}

TEST_F(AccessorySession, RemovingCallbacks)
{
    EAObserver observer(accessories_, kAccessoryProtocol);
    Heard heard;
    // A registration is the pair of function and userdata: removal gives -1 when nothing was added
    // or when either half differs.
    EXPECT_EQ(observer.removeCallback(record, &heard), -1);
    observer.addCallback(record, &heard);
    EXPECT_EQ(observer.removeCallback(other, &heard), -1);
    EXPECT_EQ(observer.removeCallback(record, nullptr), -1);
    EXPECT_EQ(observer.removeCallback(record, &heard), 0);
    EXPECT_EQ(observer.callbackCount(), 0);
    plugKey();
    clock_.advance(0.1);
    EXPECT_TRUE(heard.connected.isEmpty());  // no longer observed
}

TEST_F(AccessorySession, BytesGoOutAndComeBack)
{
    // answer() delivers to key_, so the id has to be stored before bytes can come back.
    key_ = plugKey();
    EAObserver observer(accessories_, kAccessoryProtocol);
    EADSessionController& c = *observer.controller();
    ASSERT_TRUE(c._openSession());
    // With at most 2 bytes taken per write, the 5 bytes need at least three writes, such as 2, 2
    // and 1, and must still arrive in order.
    accessories_.setWriteLimit(2);
    respond = [this](const QByteArray&) {};
    c.writeData(QByteArray::fromHex("0102030405"));
    clock_.advance(0.1);
    EXPECT_EQ(accessories_.allWritten(), QByteArray::fromHex("0102030405"));

    int received = 0;
    auto token = kit::core::NotificationCenter::defaultCenter().observe(
        EADSessionDataReceivedNotification, &c, [&](const kit::core::Notification&) { ++received; });
    answer(QByteArray::fromHex("AABB"));
    answer(QByteArray::fromHex("CC"));
    clock_.advance(0.1);
    // The second has-bytes event finds nothing left to read and still tells.
    EXPECT_EQ(received, 2);
    EXPECT_EQ(c.readBytesAvailable(), 3);
    // Asking for 4 bytes when 3 are buffered returns nothing and takes nothing, which is why the
    // next read still starts at AA.
    EXPECT_TRUE(c.readData(4).isEmpty());
    EXPECT_EQ(c.readData(2), QByteArray::fromHex("AABB"));
    // One byte, CC, is still unread here; closing discards it.
    c._closeSession();
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.readBytesAvailable(), 0);
    EXPECT_EQ(accessories_.openSessions(), 0);
}

TEST_F(AccessorySession, OpeningFailsWhenTheKeyIsGone)
{
    const std::uint64_t id = plugKey();
    EAObserver observer(accessories_, kAccessoryProtocol);
    accessories_.disconnect(id);
    // No clock step follows the disconnect: opening has to fail on the missing accessory itself,
    // although the observer still holds a controller for it.
    EXPECT_FALSE(observer.controller()->_openSession());
    observer.controller()->_closeSession();  // harmless
}

}  // namespace
