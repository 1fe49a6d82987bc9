// The simulated key's fault modes through the whole command layer: each ends
// in the code the callers map to the user's message.

#include "ZozurEvoLib/baseAPI/QWVChannelCode.h"
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/QWVKeyInfo.h"
#include "ZozurEvoLib/baseAPI/QWVPinCommand.h"
#include "tests/ZozurEvoLib/baseAPI/KeyFixture.h"

namespace {

class FaultModes : public KeyFixture {
protected:
    // Gives back just the status of the identity read; the identity itself is dropped. Twelve
    // bytes is enough room, while a length of eleven is refused with 5.
    std::uint32_t deviceId()
    {
        std::uint8_t id[12];
        std::uint32_t len = sizeof id;
        return getDeviceID_Multi(id, &len);
    }
    // Both length variables carry the buffer capacities in, so they must be set anew on each call.
    std::uint32_t pinInfo()
    {
        std::uint8_t tries = 0, blob[QWV_BLOB_CAPACITY], challenge[16];
        std::uint32_t blobLen = sizeof blob, challengeLen = sizeof challenge;
        return PINInfoInit(&tries, blob, &blobLen, challenge, &challengeLen);
    }
};

TEST_F(FaultModes, EachFaultGivesItsCode)
{
    using F = keysim::AnswerFault;
    // The times column decides between recovery and failure: one lost answer is made good by the
    // next try, while three in a row use up the tries and give a timeout. The two commands number
    // their failures differently, so a timeout is 4 from the identity read and TimeOut from the
    // PIN information.
    const struct {
        const char* name;
        F fault;
        int times;
        std::uint32_t deviceId;  // the identity command's own codes
        std::uint32_t pinInfo;   // library status values
    } cases[] = {
        {"answers lost on every try", F::Drop, 3, 4, QWVValue(QWVLibraryCode::TimeOut)},
        {"answers too late on every try", F::Delay, 3, 4, QWVValue(QWVLibraryCode::TimeOut)},
        {"packet rejected", F::Reject, 1, 8, QWVValue(QWVChannelCode::TransportFailed)},
        {"key pulled out", F::Unplug, 1, 1, QWVValue(QWVLibraryCode::NoDevice)},
        {"one answer lost: the try after it succeeds", F::Drop, 1, 0, 0},
        {"a garbled answer: the previous result is asked for", F::CorruptCrc, 1, 0, 0},
        {"a cut answer: the previous result is asked for", F::Truncate, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int which = 0; which < 2; ++which) {
            // A new key for each command keeps a fault set for the first, such as the unplugging,
            // from reaching the second.
            start();
            // Establish the session first; the faults hit the command itself.
            ASSERT_EQ(deviceId(), 0u);
            sim_->injectFault(c.fault, c.times);
            EXPECT_EQ(which == 0 ? deviceId() : pinInfo(), which == 0 ? c.deviceId : c.pinInfo);
        }
    }
}

TEST_F(FaultModes, ARemovedKeyAndNoTransport)
{
    start();
    transport_->setRemoved(true);
    EXPECT_EQ(deviceId(), 1u);
    EXPECT_EQ(pinInfo(), QWVValue(QWVLibraryCode::NoDevice));
    // With no shared transport at all the caller sees the same code 1 as for a removed key.
    QWVTransport::setShared(nullptr);
    EXPECT_EQ(deviceId(), 1u);
}

TEST_F(FaultModes, LargeAnswersComeInSubFramesAndAreJoined)
{
    auto config = keysim::test::standardConfig();
    config.partSize = 16;
    start(config);
    EXPECT_EQ(deviceId(), 0u);
    EXPECT_EQ(pinInfo(), 0u);
    EXPECT_GT(transport_->countSent("sub-frame"), 5);
}

TEST_F(FaultModes, TheBatchStatusRepeatedAtTheEndIsReadToo)
{
    auto config = keysim::test::standardConfig();
    config.repeatBatchStatus = true;
    start(config);
    std::uint8_t id[12];
    std::uint32_t len = sizeof id;
    ASSERT_EQ(getDeviceID_Multi(id, &len), 0u);
    // The repeated status must not be taken for part of the identity or shift its bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), 12), keysim::test::kIdentity);
    EXPECT_EQ(pinInfo(), 0u);
}

TEST_F(FaultModes, ARefusedCommandInsideABatch)
{
    auto config = keysim::test::standardConfig();
    config.card.pinKey = keysim::RsaKey();  // 80 E6 2F 01 is refused
    start(config);
    const std::uint32_t r = pinInfo();
    // The upper half names the failure and equals BatchFailed, whose lower half is zero. The
    // second check therefore proves that the lower half of the result carries some detail of the
    // refusal.
    EXPECT_EQ(r & 0xFFFF0000u, QWVValue(QWVLibraryCode::BatchFailed));
    EXPECT_NE(r, QWVValue(QWVLibraryCode::BatchFailed));
}

}  // namespace
