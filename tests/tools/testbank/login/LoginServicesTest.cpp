// The bank's sign-in services against records the client's envelope wraps
// and SignedData that the openssl program makes with a key certificate of
// the test CA.
#include "tools/testbank/login/LoginServices.h"

#include "QMXLibrary/EXT/Crypt/QMXEnvelope.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tests/tools/keysim/TestKeys.h"
#include "tests/tools/testbank/protect/ServerCertificate.h"
#include "tools/keysim/KeyFactory.h"
#include "tools/testbank/server/TestBank.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using testbank::LoginServices;
using testbank::RecordedRequest;
using testbank::Reply;
using testbank::TestBank;

namespace {

// The text that is signed and also sent as ORIGIN_DATA. The quotes and plus signs around
// customerId and userId are literal characters of the message, not joined strings. C0012345 and
// U0001 have to agree with the customerNo and userId of goodRecord.
const QString kMessage = QStringLiteral(
    "<message><data>customerId:\"+customerId+\"userId:\"+userId+\"</data><show>业务名称:青岫企业版手机银行登录;"
    "企业客户号:C0012345;用户编号:U0001</show></message>");

TestBank::Options bankOptions()
{
    TestBank::Options o;
    o.faultListeners = false;
    return o;
}

// Signs the UTF-8 bytes and returns the SignedData as Base64. The private key is userKey1024
// whatever certificate is passed, so a caller can swap the issuer without changing the key. If
// openssl fails, the expectation is recorded and the result is an empty string.
QString signature(const QString& message, const QByteArray& certDer = keysim::test::certificateFor(keysim::test::userKey1024()))
{
    const auto der = OpensslProgram::smimeSign(certDer, keysim::test::userKey1024().privatePem(), message.toUtf8());
    EXPECT_TRUE(der);
    return QString::fromLatin1(der.value_or(QByteArray()).toBase64());
}

// Holds eleven members, all of them strings, which the refusal cases depend on: taking one away
// makes the bank report 10. The signature is made anew on each call.
QJsonObject goodRecord()
{
    return QJsonObject{{"customerNo", "C0012345"}, {"userId", "U0001"},         {"IMAGE_CODE", ""},
                       {"LOGIN_TYPE", "0"},        {"CLIENT_IMEI", "ID-1"},     {"CLIENT_OS_TYPE", "iPhone"},
                       {"APP_VERSION", "1.0.0"},   {"LAST_DEVICE", "iPhone 5s"}, {"CLIENT_VERSION", "7.1"},
                       {"ORIGIN_DATA", kMessage},  {"SIGN_DATA", signature(kMessage)}};
}

// Wraps the record with the client's own code, so the bank has to open what the real client would
// send. A value-returning function can't use ASSERT, so a failure is recorded and an empty body
// goes on to the bank.
std::string envelopeOf(const QJsonObject& record)
{
    const auto made = QMXEnvelope::getFinalStringWithString(QString::fromUtf8(QJsonDocument(record).toJson()));
    EXPECT_TRUE(made);
    return made.value_or(QString()).toStdString();
}

// Member order matters: login keeps company with a pointer to the server's keys and is built on
// bank, so both come first and are destroyed after it. Constructing server also points the
// client's certificate setting at the matching certificate, which has to happen before an envelope
// is made.
class LoginServicesTest : public ::testing::Test {
protected:
    ServerCertificate server;
    TestBank bank{bankOptions()};
    LoginServices login{bank, {&server.keys(), "MRQFNZTLMRQFNZTL", keysim::test::caCertificate().toStdString(), "ZE0000000042"}};

    LoginServicesTest() { login.install(); }

    TestBank::Outcome post(const std::string& service, const std::string& body, const std::string& cookie = {})
    {
        RecordedRequest r;
        r.method = "POST";
        r.path = "/ent_bank/" + service;
        r.body = body;
        if (!cookie.empty())
            r.headers.emplace_back("Cookie", cookie);
        return bank.answer(r);
    }

    // Returns the value of the first header whose name matches exactly, case included. A missing
    // header gives an empty string, which the tests use to say that no cookie was set.
    static std::string header(const Reply& reply, const std::string& name)
    {
        for (const auto& h : reply.headers)
            if (h.first == name)
                return h.second;
        return {};
    }

    // A body that is no JSON object gives an empty object, so a lookup then reads as an empty
    // string instead of crashing.
    static QJsonObject json(const Reply& reply) { return QJsonDocument::fromJson(QByteArray::fromStdString(reply.body)).object(); }
};

TEST_F(LoginServicesTest, AGoodRecordSignsInWithASecureHttpOnlyCookieAndLogoutEndsIt)
{
    const auto out = post("login.do", envelopeOf(goodRecord()));
    ASSERT_EQ(out.reply.status, 200);
    const QJsonObject reply = json(out.reply);
    EXPECT_EQ(reply.value("status").toString(), "1");
    const QJsonObject result = reply.value("result").toObject();
    EXPECT_EQ(result.value("KEY_SERIAL_NO").toString(), "ZE0000000042");
    EXPECT_TRUE(result.value("userMap").toObject().value("userName").isString());
    EXPECT_TRUE(result.value("custMap").toObject().value("corporNameCN").isString());

    const auto attempts = login.attempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].error, "");
    EXPECT_TRUE(attempts[0].signatureVerified);
    EXPECT_EQ(attempts[0].signedContent, kMessage.toStdString());
    const std::string cookie = header(out.reply, "Set-Cookie");
    // The whole header is compared, so losing Secure or HttpOnly, or changing the path, fails
    // here. The session id is taken from the recorded attempt and not parsed from the cookie.
    EXPECT_EQ(cookie, "JSESSIONID=" + attempts[0].session + "; Path=/ent_bank; Secure; HttpOnly");
    EXPECT_TRUE(login.isSignedIn(attempts[0].session));

    // Without the cookie nothing ends; with it the session goes and the cookie expires.
    EXPECT_EQ(header(post("loginOut.do", "").reply, "Set-Cookie"), "");
    EXPECT_EQ(login.sessionCount(), 1u);
    // Another cookie stands first, so the bank has to find JSESSIONID inside the list and not just
    // at the start of the header.
    const auto out2 = post("loginOut.do", "", "other=1; JSESSIONID=" + attempts[0].session);
    EXPECT_EQ(json(out2.reply).value("status").toString(), "1");
    EXPECT_NE(header(out2.reply, "Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_FALSE(login.isSignedIn(attempts[0].session));
    // Two logout calls were made, but the one without a cookie ended nothing and isn't counted.
    EXPECT_EQ(login.logoutCount(), 1u);
}

// The body is a function so that it runs inside the test. The parameter list is built outside any
// fixture, when the client's certificate setting doesn't yet point at the server's certificate.
struct BadRecord {
    const char* name;
    std::function<std::string()> body;
    const char* error;  // start of the bank's reason
};

class LoginServicesRefusal : public LoginServicesTest, public ::testing::WithParamInterface<BadRecord> {};

// A refused record must leave no session and no cookie, yet still be recorded as an attempt with
// its reason.
TEST_P(LoginServicesRefusal, IsRefusedWithoutASession)
{
    const auto out = post("login.do", GetParam().body());
    EXPECT_EQ(json(out.reply).value("status").toString(), "0");
    EXPECT_EQ(header(out.reply, "Set-Cookie"), "");
    EXPECT_EQ(login.sessionCount(), 0u);
    const auto attempts = login.attempts();
    ASSERT_EQ(attempts.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "record has 10" accepts any text that follows it.
    EXPECT_EQ(attempts[0].error.rfind(GetParam().error, 0), 0u) << attempts[0].error;
}

// Works on its own copy, so the caller's record stays as it was. An undefined value removes the
// member; other values, null included, replace it.
QJsonObject with(QJsonObject o, const char* key, const QJsonValue& v)
{
    if (v.isUndefined())
        o.remove(key);
    else
        o.insert(key, v);
    return o;
}

// Made once and then reused. Since the signing key still fits the certificate, the other_ca case
// differs from a good record only in who issued the certificate.
QByteArray strangerCertificate()
{
    // The same key and subject, but a CA of its own.
    static const QByteArray der = [] {
        const auto& key = keysim::test::userKey2048();
        const auto ca = keysim::KeyFactory::selfSigned(key, "stranger CA", -1, 30);
        return keysim::KeyFactory::issue(keysim::test::userKey1024(), "041@0000001@C0012345|U0001@9", key, *ca, -1, 30, 7)
            .value_or(QByteArray());
    }();
    return der;
}

// Each changed record departs from goodRecord in one member, so the expected reason points at one
// check. LOGIN_TYPE as the number 0 is refused though the string "0" is valid. In other_message
// and other_user the signature itself stays good and only disagrees with the record around it. The
// names become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, LoginServicesRefusal,
    ::testing::Values(
        BadRecord{"not_an_envelope", [] { return std::string("{\"customerNo\":\"C0012345\"}"); }, "envelope"},
        BadRecord{"ten_members", [] { return envelopeOf(with(goodRecord(), "IMAGE_CODE", QJsonValue::Undefined)); }, "record has 10"},
        BadRecord{"number_member", [] { return envelopeOf(with(goodRecord(), "LOGIN_TYPE", 0)); }, "member LOGIN_TYPE"},
        BadRecord{"no_base64", [] { return envelopeOf(with(goodRecord(), "SIGN_DATA", "@@@")); }, "SIGN_DATA is no Base64"},
        BadRecord{"other_message", [] { return envelopeOf(with(goodRecord(), "ORIGIN_DATA", "<message/>")); }, "the signature covers"},
        BadRecord{"other_user", [] { return envelopeOf(with(goodRecord(), "userId", "U0002")); }, "the signer is another"},
        BadRecord{"other_ca", [] { return envelopeOf(with(goodRecord(), "SIGN_DATA", signature(kMessage, strangerCertificate()))); },
                  "signature does not verify"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeRow {
    const char* name;
    LoginServices::Mode mode;
    int status;
    const char* body;
};

// One good envelope is posted again and again, so the differences between replies come from the
// mode alone. Bodies are compared byte for byte, including the order of the JSON members.
TEST_F(LoginServicesTest, ReplyModesAnswerGoodRecordsAsTheyName)
{
    const std::string body = envelopeOf(goodRecord());
    const ModeRow rows[] = {
        {"refused", LoginServices::Mode::Refused, 200, "{\"message\":\"停用\",\"status\":\"0\"}"},
        {"no status", LoginServices::Mode::NoStatus, 200, "{\"message\":\"停用\"}"},
        {"json list", LoginServices::Mode::JsonList, 200, "[{\"status\":\"1\"}]"},
        {"not json", LoginServices::Mode::NotJson, 200, "service unavailable"},
    };
    for (const ModeRow& row : rows) {
        login.setMode(row.mode, "停用");
        const auto out = post("login.do", body);
        EXPECT_EQ(out.reply.status, row.status) << row.name;
        EXPECT_EQ(out.reply.body, row.body) << row.name;
    }
    login.setMode(LoginServices::Mode::ServerError);
    const auto err = post("login.do", body);
    EXPECT_EQ(err.reply.status, 500);
    // Only the start is compared, which leaves room for a charset after the type.
    EXPECT_EQ(err.reply.contentType.rfind("text/html", 0), 0u);
    // Checked after five modes: a valid record must not open a session when the reply doesn't
    // report success.
    EXPECT_EQ(login.sessionCount(), 0u);

    login.setMode(LoginServices::Mode::Hang);
    EXPECT_EQ(post("login.do", body).mode, testbank::Script::Mode::Hang);
    // Removes scripts left from the hanging reply, so that the next outcome can be put down to the
    // Close mode.
    bank.clearScripts();
    login.setMode(LoginServices::Mode::Close);
    EXPECT_EQ(post("login.do", body).mode, testbank::Script::Mode::Close);
}

TEST_F(LoginServicesTest, AFirstLoginAsksForTheBindingWithTheMobileNumberUntilItIsCleared)
{
    const std::string body = envelopeOf(goodRecord());
    // Each call signs in afresh with the same envelope. It also expects a cookie every time, as a
    // first login opens a session too and only the result members differ.
    auto result = [&] {
        const auto out = post("login.do", body);
        EXPECT_FALSE(header(out.reply, "Set-Cookie").empty());
        return json(out.reply).value("result").toObject();
    };
    EXPECT_EQ(result().value("ISFIRSTLOGIN").toString(), "0");
    login.setFirstLogin(true);
    const QJsonObject first = result();
    EXPECT_EQ(first.value("ISFIRSTLOGIN").toString(), "1");
    EXPECT_EQ(first.value("ISBINDMOBILEAGAIN").toString(), "0");
    // The binding screen shows the number and sends the code to it.
    EXPECT_EQ(first.value("MOBILE_NO").toString().size(), 11);
    login.setFirstLogin(false);
    EXPECT_EQ(result().value("ISFIRSTLOGIN").toString(), "0");
}

TEST_F(LoginServicesTest, EveryCheckCodeCallServesAFreshPng)
{
    std::set<std::string> images;
    for (int i = 0; i < 6; ++i) {
        RecordedRequest r;
        r.method = "GET";
        r.path = "/ent_bank/common/ImageCode.do";
        const auto out = bank.answer(r);
        EXPECT_EQ(out.reply.contentType, "image/png");
        // The length 8 is given so that exactly the PNG signature bytes are compared.
        EXPECT_EQ(out.reply.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(header(out.reply, "Cache-Control"), "no-store");
        // Drawing the last code again must give identical bytes, so the picture depends on the
        // code alone. The comparison has to come before the next request, which replaces the last
        // code.
        EXPECT_EQ(out.reply.body, LoginServices::checkCodePng(login.lastImageCode()));
        const QImage image = QImage::fromData(QByteArray::fromStdString(out.reply.body), "PNG");
        EXPECT_EQ(image.size(), QSize(64, 24));
        images.insert(out.reply.body);
    }
    EXPECT_EQ(login.imageCodeCount(), 6u);
    EXPECT_NE(LoginServices::checkCodePng("0123"), LoginServices::checkCodePng("0124"));
    // The set drops equal pictures. At least two different ones among six are asked for, so a code
    // that happens to repeat doesn't fail the test.
    EXPECT_GT(images.size(), 1u);
}

}  // namespace
