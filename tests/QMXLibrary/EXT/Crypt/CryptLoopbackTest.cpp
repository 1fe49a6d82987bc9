// The protected request and the request envelope against the local bank over
// TLS on loopback; the bank reads them with its own decoders. Network I/O is
// real, so the run loop turns on the real clock, with a bound.
#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"
#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"

#include "kit/core/AlertPresenter.h"
#include "kit/core/Settings.h"
#include "kit/test/RecordingAlertScope.h"
#include "tests/tools/testbank/LocalBank.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"
#include "tools/testbank/protect/ProtectedFormat.h"

#include <gtest/gtest.h>

using qmxtest::LocalBank;
using testbank::protect::EnvelopeDecoder;
using testbank::protect::ProtectedFormat;

namespace {

// Serves both directions: it decodes the request body and encodes the reply. The client must
// therefore be configured with matching values, or the exchange fails.
const ProtectedFormat kBankFormat{"8642097531864209", "QPQPQPMRWLNU47Kh"};

class CryptLoopbackTest : public ::testing::Test {
protected:
    ServerCertificate server;  // its settings scope restores the client's settings
    kit::test::RecordingAlertScope alerts;

    void SetUp() override
    {
        LocalBank::configureClient();
        LocalBank::reset();
        // The bank answers every protected body with a protected echo.
        LocalBank::shared().handle("crypt.do", [](const testbank::RecordedRequest& request) {
            // A body that cannot be decoded gets status 400. Otherwise the echo prefix proves that
            // the bank worked on the plain text and did not just send the received bytes back.
            auto plain = kBankFormat.decode(request.body);
            if (!plain)
                return testbank::Reply::json("{\"error\":\"unreadable\"}", 400);
            return testbank::Reply::json("{\"RSP\":\"" + *kBankFormat.encode("echo:" + *plain) + "\"}");
        });
        // The handler keeps a pointer to the keys, which belong to the fixture's certificate and
        // so exist for the whole test.
        const testbank::protect::KeyPair* keys = &server.keys();
        LocalBank::shared().handle("envelope.do", [keys](const testbank::RecordedRequest& request) {
            auto opened = EnvelopeDecoder(*keys, "MRQFNZTLMRQFNZTL").open(request.body);
            // Opening the envelope is not enough: the digest must match as well. The reply is
            // plain text, so the client's answer shows exactly what the bank read.
            if (!opened || !opened->digestMatches)
                return testbank::Reply::json("{\"result\":\"refused\"}", 400);
            return testbank::Reply::text(opened->text, 200, "text/plain;charset=UTF-8");
        });
    }

    // Starts the request and turns the run loop until it ends or 15 seconds pass. Both blocks set
    // the flag, so true means finished, not succeeded; the callers find a failure by comparing the
    // response.
    static bool run(QMXHTTPRequest& request)
    {
        bool done = false;
        request.setCompletionBlock([&](QMXHTTPRequest*) { done = true; });
        request.setFailureBlock([&](QMXHTTPRequest*) { done = true; });
        request.start();
        return LocalBank::runUntil([&] { return done; }, 15);
    }
};

TEST_F(CryptLoopbackTest, ProtectedBodyIsReadByTheBankAndItsReplyByTheClient)
{
    // Covers multi-byte characters, the empty body and a text far longer than one cipher block.
    for (const QString& text : {QString("{\"amount\":\"100.00\",\"payee\":\"张三\"}"), QString(""), QString(4000, u'x')}) {
        // Removes the previous round's request, so the count of one below is about this round.
        LocalBank::shared().clearRequests();
        QMXCryptHttpRequest request;
        request.setUrlString(LocalBank::urlFor("crypt.do"));
        request.setRequestMethod("POST");
        request.setCrypt(true);
        request.appendPostData(text.toUtf8());
        ASSERT_TRUE(run(request));
        const auto seen = LocalBank::shared().requestsFor("crypt.do");
        ASSERT_EQ(seen.size(), 1u);
        // The plain text never crossed the wire.
        if (!text.isEmpty()) {
            // The empty text is left out because a search for it succeeds at position 0 of any
            // string.
            EXPECT_EQ(seen[0].body.find(text.toStdString()), std::string::npos);
        }
        // The recorded body is decoded here independently of the handler, which separates a bad
        // request from a badly read reply.
        EXPECT_EQ(kBankFormat.decode(seen[0].body), text.toStdString());
        // The client has already taken the text out of the JSON reply and deciphered it.
        EXPECT_EQ(request.responseString(), "echo:" + text);
    }
}

TEST_F(CryptLoopbackTest, EnvelopeIsOpenedByTheBank)
{
    for (const QString& text : {QString("{\"loginName\":\"企业用户\",\"pin\":\"<CipherData/>\"}"), QString("")}) {
        LocalBank::shared().clearRequests();
        auto envelope = QMXEnvelope::getFinalStringWithString(text);
        ASSERT_TRUE(envelope);
        // A plain request suffices here, because the body is already an envelope.
        auto request = QMXHTTPRequest::requestWithURL(LocalBank::urlFor("envelope.do"));
        request->appendPostData(envelope->toUtf8());
        ASSERT_TRUE(run(*request));
        ASSERT_EQ(LocalBank::shared().requestsFor("envelope.do").size(), 1u);
        EXPECT_EQ(request->responseString(), text);
    }
}

}  // namespace
