// The two exchanges between the client's library and the bank server's
// servlets (in process; the HTTP road is the bank server's own test).
#include "Kemble_encrypt/KembleReplyDocument.h"
#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"
#include "tools/testbank/server/TestBank.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using testbank::OtpServlets;

// Runs client and server against each other in one process. challenge() performs the first
// exchange and returns the unwrapped keys; respond() uses them for the second. The client keeps
// its attempt in shared state, so the two calls for a user belong together, in that order.
class KembleExchangeTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    OtpServlets server{20};

    void SetUp() override
    {
        kit::core::Paths::setHome(home.path());
        // The same start as the server's above: both ends have to cut the wrapping key from the
        // same place in the device key.
        kit::core::Settings::shared().set("kemble.keyStretchStart", 20);
        Kemble_Encrypt::resetAttempt();
    }

    struct Keys {
        QString keyMain;
        QString keySec;
    };

    // Sends nothing: it only turns the body a servlet has already returned into a document.
    std::optional<KembleReplyDocument> post(const std::string& reply)
    {
        return KembleReplyDocument::fromBody(QByteArray::fromStdString(reply));
    }

    // Gives no value as soon as one step fails, so a test that needs the reason has to run the
    // exchange itself.
    std::optional<Keys> challenge(const QString& user)
    {
        auto message = Kemble_Encrypt::get_Dynamicpassword(user, "20251221120000", "0001");
        if (!message)
            return std::nullopt;
        auto doc = post(server.challenge(message->toStdString()));
        if (!doc)
            return std::nullopt;
        auto wrappedMain = doc->decodedValue("kemble_key_main");
        auto wrappedSec = doc->decodedValue("kemble_key_sec");
        if (!wrappedMain || !wrappedSec)
            return std::nullopt;
        auto keyMain = Kemble_Encrypt::decodeKeymain(*wrappedMain);
        // The second key is wrapped under the first, so the first has to be unwrapped before it.
        auto keySec = keyMain ? Kemble_Encrypt::decodeKeysec(*wrappedSec, *keyMain) : std::nullopt;
        if (!keySec)
            return std::nullopt;
        return Keys{*keyMain, *keySec};
    }

    // Each way to fail has its own marker text, so a failed comparison shows whether the message,
    // the reply or the result field was absent. The empty session is the default for tests that do
    // not bind.
    QString respond(const QString& user, const QString& code, const Keys& keys, const std::string& session = "")
    {
        auto message = Kemble_Encrypt::submit(code, "", keys.keyMain, keys.keySec, user, "20251221120100");
        if (!message)
            return "<no message>";
        auto doc = post(server.response(message->toStdString(), session));
        return doc ? doc->textValue("kemble_verification_result").value_or("<none>") : "<no document>";
    }
};

TEST_F(KembleExchangeTest, CodeFromTheSmsVerifies)
{
    auto keys = challenge("13800000000");
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->keyMain.size(), 24);
    EXPECT_TRUE(server.knowsIdentity("13800000000"));
    // The server's record of the last code stands in for the text message.
    auto code = server.lastCode("13800000000");
    ASSERT_TRUE(code);
    EXPECT_EQ(respond("13800000000", QString::fromStdString(*code), *keys), "true");
}

TEST_F(KembleExchangeTest, WrongCodeIsRefusedAndAnAnswerIsSingleUse)
{
    auto keys = challenge("13800000000");
    ASSERT_TRUE(keys);
    EXPECT_EQ(respond("13800000000", "000000", *keys), "false");
    auto code = server.lastCode("13800000000");
    // The right code now fails too, because the wrong answer has used up the challenge.
    EXPECT_EQ(respond("13800000000", QString::fromStdString(*code), *keys), "false");
}

TEST_F(KembleExchangeTest, ExpiredChallengeIsRefused)
{
    double now = 1000;
    // The clock reads now by reference, so changing the variable moves the server's time. It is
    // set before the challenge, which is therefore issued at 1000; at 1061 it is 61 seconds old,
    // past the lifetime of 60.
    server.setClock([&] { return now; });
    server.setLifetime(60);
    auto keys = challenge("u1");
    ASSERT_TRUE(keys);
    now += 61;
    EXPECT_EQ(respond("u1", QString::fromStdString(*server.lastCode("u1")), *keys), "false");
}

TEST_F(KembleExchangeTest, ReturningUserIsKnownWithoutSendingTheIdentityAgain)
{
    // The first request brings the identity to the server; the second omits it, so the server has
    // to use what it stored.
    ASSERT_TRUE(challenge("u1"));
    auto keys = challenge("u1");
    ASSERT_TRUE(keys);
    EXPECT_EQ(respond("u1", QString::fromStdString(*server.lastCode("u1")), *keys), "true");
}

TEST_F(KembleExchangeTest, ServerFaultsGiveTheLibrarysFailure)
{
    // Whichever way the reply is spoilt, challenge() must end without keys.
    for (auto fault : {OtpServlets::Fault::ErrorWithoutChallenge, OtpServlets::Fault::NotBase64,
                       OtpServlets::Fault::NoKeys, OtpServlets::Fault::WrongWrapKey}) {
        server.setFault(fault);
        EXPECT_FALSE(challenge("u1")) << static_cast<int>(fault);
    }
    server.setFault(OtpServlets::Fault::ErrorWithoutChallenge);
    // The exchange is written out here because challenge() would discard the document that holds
    // the error code.
    auto message = Kemble_Encrypt::get_Dynamicpassword("u1", "t", "S");
    auto doc = post(server.challenge(message->toStdString()));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->textValue("kemble_error_code"), QString("E900"));
    EXPECT_FALSE(doc->decodedValue("kemble_challenge_data"));
}

TEST_F(KembleExchangeTest, ABindingIsRecordedOnlyAfterAVerifiedCodeInTheSameSessionAndOnce)
{
    // The bank program ends the first-login state on what it is told.
    std::vector<std::string> told;
    server.setBindListener([&](const std::string& user) { told.push_back(user); });
    auto keys = challenge("u1");
    ASSERT_TRUE(keys);
    EXPECT_FALSE(server.bindNotice("s1"));  // nothing verified yet
    EXPECT_EQ(respond("u1", QString::fromStdString(*server.lastCode("u1")), *keys, "s1"), "true");
    // The verification belongs to session "s1"; another session or an empty one cannot claim it.
    EXPECT_FALSE(server.bindNotice("s2"));
    EXPECT_FALSE(server.bindNotice(""));
    EXPECT_EQ(server.bindNotice("s1"), std::optional<std::string>("u1"));
    EXPECT_FALSE(server.bindNotice("s1"));  // one binding per verified code
    // A refused code in the session takes back an earlier verification.
    keys = challenge("u2");
    ASSERT_TRUE(keys);
    EXPECT_EQ(respond("u2", QString::fromStdString(*server.lastCode("u2")), *keys, "s3"), "true");
    // A new challenge is needed, since the answer above used up the first.
    keys = challenge("u2");
    EXPECT_EQ(respond("u2", "000000", *keys, "s3"), "false");
    EXPECT_FALSE(server.bindNotice("s3"));
    // The user "u2" was verified once but never bound, so neither the list nor the listener may
    // show it.
    EXPECT_EQ(server.bindings(), std::vector<std::string>{"u1"});
    EXPECT_EQ(told, server.bindings());
}

TEST_F(KembleExchangeTest, TheBankShowsEveryCodeItSendsOnItsLoopbackPage)
{
    testbank::TestBank bank;
    // Connects the OTP server to the bank, so that its codes appear on the page read below.
    testbank::OtpServices::install(bank, server);
    std::vector<std::string> told;
    server.setSmsListener([&](const OtpServlets::Sms& sms) { told.push_back(sms.user + " " + sms.code); });
    // The first user name contains markup, to test how the page prints it.
    ASSERT_TRUE(challenge("<b>u1</b>"));
    ASSERT_TRUE(challenge("u2"));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], "u2 " + *server.lastCode("u2"));
    // Served inside the process, so no port is opened.
    const auto page = bank.serveInProcess("GET", "/__testbank/outbox", "");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<td>u2</td><td>" + *server.lastCode("u2") + "</td>"), std::string::npos);
    // Names are the client's: escaped, never markup.
    EXPECT_NE(page.body.find("&lt;b&gt;u1&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>u1"), std::string::npos);
    // Newest first.
    EXPECT_LT(page.body.find("u2"), page.body.find("u1"));
    // The notice without a verified code: status "0" and the reason.
    const auto notice = bank.serveInProcess("POST", "/ent_bank/common/bindSuccNoticeServer.do", "{}");
    EXPECT_EQ(notice.body, R"({"message":"请先完成短信验证","status":"0"})");
}

// A stretch that does not fit the 60-character device key is an error reply, never an exception.
TEST_F(KembleExchangeTest, ServerWithAStretchStartOutOfRangeAnswersAnError)
{
    // The stretch needs start + 20 <= 60. 41 misses by one, 60 starts at the end, -1 lies before
    // the key, and the largest int would overflow if 20 were added to it.
    for (int start : {41, 60, -1, std::numeric_limits<int>::max()}) {
        OtpServlets misconfigured{start};
        // The client keeps its own start of 20, so the request is valid and the error can only
        // come from the server.
        auto message = Kemble_Encrypt::get_Dynamicpassword("u1", "t", "S");
        ASSERT_TRUE(message);
        std::string reply;
        ASSERT_NO_THROW(reply = misconfigured.challenge(message->toStdString())) << start;
        auto doc = post(reply);
        ASSERT_TRUE(doc) << start;
        EXPECT_EQ(doc->textValue("kemble_error_code"), QString("E006")) << start;
        EXPECT_FALSE(doc->decodedValue("kemble_challenge_data")) << start;
    }
}

}  // namespace
