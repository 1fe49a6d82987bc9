// The signing key as the keysim program on the client program's PCM streams
// (--key-to/--key-from): the key in the jack at start is reached over the audio modem,
// its session opened with the maker key and its identity read.
#include "tests/system/KeysimProgram.h"
#include "tests/system/SystemTest.h"

#include "kit/core/Settings.h"

namespace {

class KeyRoadTest : public SystemTest {
protected:
    std::unique_ptr<KeysimProgram> key_;
};

TEST_F(KeyRoadTest, TheKeyInTheJackAtStartIsReachedOverThePcmStreams)
{
    key_ = std::make_unique<KeysimProgram>(path("key"));
    ASSERT_TRUE(key_->start()) << key_->trace().toStdString();
    ASSERT_TRUE(startClient(key_->clientSettings(), {"--key-to", key_->toKey(), "--key-from", key_->fromKey()}));
    ASSERT_TRUE(client_->waitUntil([&] { return key_->trace().contains("session: key"); }, 60))
        << key_->trace().toStdString();
    // The device information: the model identity, then the key's identity.
    EXPECT_TRUE(client_->waitUntil([&] { return key_->trace().contains("cmd: 80 FC 02 00 Le 20"); }, 60))
        << key_->trace().toStdString();
    const QByteArray identity = kit::core::Settings::shared().string("keysim.identity").toLatin1();
    ASSERT_FALSE(identity.isEmpty());
    EXPECT_TRUE(key_->trace().contains(QString::fromLatin1(identity.toHex(' ').toUpper()))) << key_->trace().toStdString();
    // Out of the jack and back: the client keeps running.
    EXPECT_TRUE(client_->command("key unplug").value("ok").toBool());
    EXPECT_TRUE(client_->command("key plug").value("ok").toBool());
    EXPECT_TRUE(client_->waitForTexts(kTabs));
}

TEST_F(KeyRoadTest, KeyCommandsNeedTheKeyStreams)
{
    ASSERT_TRUE(startClient());
    EXPECT_FALSE(client_->command("key unplug").value("ok").toBool(true));
}

}  // namespace
