// The one-time-code exchanges as the binding screen and the page commands run
// them: POSTs to the bank's servlets over TLS on loopback.
#include "Kemble_encrypt/KembleReplyDocument.h"
#include "Kemble_encrypt/Kemble_Encrypt.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXMobileBank/Share/Util/QMXShareUtil.h"
#include "kit/core/AlertPresenter.h"
#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/test/RecordingAlertScope.h"
#include "kit/test/SettingsScope.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/LocalOtpServlets.h"
#include "tools/testbank/otp/OtpServices.h"
#include "tools/testbank/otp/OtpServlets.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qmxtest::LocalBank;

// The servlet object lives in the test's own process, so a test can set its fault and read the
// code it issued without a network call.
testbank::OtpServlets& servlets()
{
    return qmxtest::localOtpServlets();
}

class KembleServletTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    kit::test::SettingsScope settings;
    kit::test::RecordingAlertScope alerts;

    // The servlets and Kemble_Encrypt hold state outside the fixture, so the fault and the last
    // attempt are cleared before each test; a NotBase64 fault left behind would spoil the next
    // exchange.
    void SetUp() override
    {
        kit::core::Paths::setHome(home.path());
        LocalBank::configureClient();
        kit::core::Settings::shared().set("kemble.keyStretchStart", 20);
        servlets().setFault(testbank::OtpServlets::Fault::None);
        Kemble_Encrypt::resetAttempt();
    }

    // POST <base>/<servlet>?kemble_data=<message>, no body; the reply document.
    std::optional<KembleReplyDocument> post(const QString& servlet, const QString& message)
    {
        // The message goes into the query as it stands, with no escaping here, so it must already
        // be fit for a URL.
        auto r = QMXHTTPRequest::requestWithURL(QMXShareUtil::getServerURL(QString()) + "/" + servlet +
                                                "?kemble_data=" + message);
        r->setContentType("application/json");
        bool done = false;
        // Both blocks raise the same flag, so the wait ends on success and failure alike;
        // r->error() then tells the two apart.
        r->setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
        r->setFailureBlock([&](QMXHTTPRequest*) { done = true; });
        r->start();
        if (!LocalBank::runUntil([&] { return done; }, 15) || r->error())
            return std::nullopt;
        // A nullopt from this helper has three sources: no answer within the wait, a request
        // error, or a body that fromBody() refuses.
        return KembleReplyDocument::fromBody(r->responseData());
    }
};

TEST_F(KembleServletTest, ChallengeThenTheSmsCodeVerifies)
{
    auto challenge = Kemble_Encrypt::get_Dynamicpassword("13800000000", "20251221120000", "0001");
    ASSERT_TRUE(challenge);
    auto reply = post("getChallengeServlet", *challenge);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->textValue("kemble_user_name"), QString("13800000000"));
    EXPECT_TRUE(reply->decodedValue("kemble_challenge_data"));
    // keyMain has to be decoded first because decodeKeysec() needs it. A missing field becomes an
    // empty array, and the ASSERT after each decode stops the test before an empty optional is
    // dereferenced.
    auto keyMain = Kemble_Encrypt::decodeKeymain(reply->decodedValue("kemble_key_main").value_or(QByteArray()));
    ASSERT_TRUE(keyMain);
    auto keySec = Kemble_Encrypt::decodeKeysec(reply->decodedValue("kemble_key_sec").value_or(QByteArray()), *keyMain);
    ASSERT_TRUE(keySec);

    // Takes the place of reading the text message: the code comes straight from the servlets,
    // looked up by the user name the challenge was sent for.
    auto code = servlets().lastCode("13800000000");
    ASSERT_TRUE(code);
    auto response = Kemble_Encrypt::submit(QString::fromStdString(*code), "", *keyMain, *keySec, "13800000000",
                                           "20251221120100");
    ASSERT_TRUE(response);
    auto verdict = post("sendResponseServlet", *response);
    ASSERT_TRUE(verdict);
    EXPECT_EQ(verdict->textValue("kemble_verification_result"), QString("true"));

    auto seen = LocalBank::shared().requestsFor("getChallengeServlet");
    // back() needs a non-empty list, hence the ASSERT. The body must be empty because the message
    // travels in the query.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().method, "POST");
    EXPECT_TRUE(seen.back().body.empty());
}

TEST_F(KembleServletTest, BodyThatIsNotBase64GivesNoDocument)
{
    servlets().setFault(testbank::OtpServlets::Fault::NotBase64);
    auto challenge = Kemble_Encrypt::get_Dynamicpassword("u2", "t", "s");
    ASSERT_TRUE(challenge);
    EXPECT_FALSE(post("getChallengeServlet", *challenge));
}

}  // namespace
