/*
 * Serves sign-in, sign-out and check-code images on the test bank and keeps a record of what it
 * was sent. install() ties three paths to private handlers, and nothing is answered here before it
 * has run. A sign-in body goes through check(), which opens the envelope, reads the JSON record
 * and verifies its signature; login() then picks the reply from the current mode and, in the
 * normal mode, opens a session that logout() can end. Handlers, setters and getters share the
 * mode, sessions, attempts and counters under one mutex, while decoding and picture drawing run
 * outside it.
 */
#include "tools/testbank/login/LoginServices.h"

#include "tools/testbank/protect/Bytes.h"
#include "tools/testbank/protect/EnvelopeDecoder.h"
#include "tools/testbank/protect/KeyPair.h"
#include "tools/testbank/protect/SignedData.h"
#include "tools/testbank/server/TestBank.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/rand.h>

#include <array>
#include <cstdint>

namespace testbank {

namespace {

// check() compares the record's size with the length of this list and then looks up each name. The
// two tests together rule out both missing and extra members, so a member added to the record must
// be added here too.
const char* const kMembers[] = {"customerNo",  "userId",         "IMAGE_CODE",  "LOGIN_TYPE",
                                "CLIENT_IMEI", "CLIENT_OS_TYPE", "APP_VERSION", "LAST_DEVICE",
                                "CLIENT_VERSION", "ORIGIN_DATA", "SIGN_DATA"};

std::string compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Keeps empty parts, because check() picks fields by position: "a@@b" split at '@' gives "a", ""
// and "b". Empty text gives one empty part, so the result has at least one element.
std::vector<std::string> split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t i = text.find(at, from);
        parts.push_back(text.substr(from, i == std::string::npos ? std::string::npos : i - from));
        if (i == std::string::npos)
            return parts;
        from = i + 1;
    }
}

// Gives two characters for each byte, or an empty string when the random generator fails. login()
// tests for that empty result before it opens a session.
std::string randomHex(int bytes)
{
    std::string raw(static_cast<size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        return {};
    return protect::Bytes::hexUpper(raw);
}

// The reflected CRC-32 that PNG chunks carry: start from all ones, take the low bit first, invert
// at the end. The text "123456789" gives 0xCBF43926, a handy check after a change.
std::uint32_t crc32(const std::string& data)
{
    // Built once, on the first call; C++ makes the initialisation of a local static safe when
    // several threads arrive together.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its numbers high byte first, whatever the host's order: 64 becomes 00 00 00 40.
std::string bigEndian(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length field counts the data alone, while the CRC covers type and data. The type must have
// at least four characters, since four are read without looking for an end.
std::string chunk(const char* type, const std::string& data)
{
    const std::string body = std::string(type, 4) + data;
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

}  // namespace

LoginServices::LoginServices(TestBank& bank, Options options) : bank_(bank), options_(std::move(options)) {}

LoginServices::~LoginServices() = default;

void LoginServices::install()
{
    bank_.handle("login.do", [this](const RecordedRequest& r) { return login(r); });
    bank_.handle("loginOut.do", [this](const RecordedRequest& r) { return logout(r); });
    bank_.handle("common/ImageCode.do", [this](const RecordedRequest&) { return imageCode(); });
}

void LoginServices::setMode(Mode mode, std::string message)
{
    {
        // The lock ends with this block, so the calls into the bank below are made without holding
        // mutex_.
        std::lock_guard lock(mutex_);
        mode_ = mode;
        message_ = std::move(message);
    }
    if (mode == Mode::Hang)
        bank_.script("login.do", Script::hang());
    else if (mode == Mode::Close)
        bank_.script("login.do", Script::close());
}

void LoginServices::setFirstLogin(bool first)
{
    std::lock_guard lock(mutex_);
    firstLogin_ = first;
}

// Stops at the first failing step and returns its reason. The attempt is filled along the way, so
// a refused one still shows how far it got. It reads options_ but none of the state guarded by
// mutex_, which lets login() call it before locking.
std::string LoginServices::check(const std::string& body, Attempt& attempt) const
{
    if (!options_.envelopeKeys)
        return "the bank has no envelope key";
    std::string why;
    const auto opened = protect::EnvelopeDecoder(*options_.envelopeKeys, options_.envelopeIv).open(body, &why);
    if (!opened)
        return "envelope: " + why;
    if (!opened->digestMatches)
        return "envelope: digest";
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(opened->text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return "record is no JSON object";
    const QJsonObject record = doc.object();
    if (record.size() != static_cast<qsizetype>(std::size(kMembers)))
        return "record has " + std::to_string(record.size()) + " members";
    // A member that is absent and one that is a number or an object fail the same test. Members
    // copied before the failing one stay in the attempt.
    for (const char* m : kMembers) {
        if (!record.value(m).isString())
            return std::string("member ") + m + " missing or not a text";
        attempt.members[m] = record.value(m).toString().toStdString();
    }
    const auto der = protect::Bytes::unbase64(attempt.members["SIGN_DATA"]);
    if (!der)
        return "SIGN_DATA is no Base64";
    const protect::SignedData::Verified v = protect::SignedData::verify(*der, options_.signerCaDer);
    if (!v.error.empty())
        return v.error;
    // Set before the content is compared, so an attempt can carry a verified signature and still
    // be refused because that signature covers a text other than ORIGIN_DATA.
    attempt.signatureVerified = true;
    attempt.signedContent = v.content;
    if (v.content != attempt.members["ORIGIN_DATA"])
        return "the signature covers another message";
    // With a common name "x@y@100|op1@z" the third part is "100|op1", which splits into customer
    // "100" and user "op1". Fewer than three parts leave numbers empty, and the size test below
    // then fails before either element is read.
    const auto parts = split(v.commonName, '@');
    const auto numbers = parts.size() >= 3 ? split(parts[2], '|') : std::vector<std::string>{};
    if (numbers.size() < 2 || numbers[0] != attempt.members["customerNo"] || numbers[1] != attempt.members["userId"])
        return "the signer is another user";
    return {};
}

std::string LoginServices::resultJson(const std::string& customerNo, const std::string& userId, bool firstLogin) const
{
    return compact(QJsonObject{
        {"userMap", QJsonObject{{"userName", "张三"}, {"userId", QString::fromStdString(userId)}}},
        {"custMap", QJsonObject{{"corporNameCN", "青岫测试科技有限公司"}, {"customerNo", QString::fromStdString(customerNo)}}},
        {"KEY_SERIAL_NO", QString::fromStdString(options_.keySerial)},
        {"ISFIRSTLOGIN", firstLogin ? "1" : "0"},
        {"ISBINDMOBILEAGAIN", "0"},
        {"EBUSER_NO", QString::fromStdString(userId)},
        {"LAST_DEVICE", "iPhone 5s"},
        {"PRE_LOGIN_TIME", "2024-05-06 09:10:11"},
        {"MOBILE_NO", "13800000000"},
    });
}

// Requests other than POST are turned away before an attempt is made, so they do not show up in
// attempts(). A POST that gets past this point is recorded, whether accepted or refused.
Reply LoginServices::login(const RecordedRequest& request)
{
    if (request.method != "POST")
        return Reply::text("", 405);
    Attempt attempt;
    attempt.error = check(request.body, attempt);
    // Taken after check(), so the slow decoding does not block other handlers. From here to the
    // return the mode, message, first-login flag, sessions and attempts are seen as one consistent
    // state.
    std::lock_guard lock(mutex_);
    const Mode mode = mode_;
    Reply reply;
    if (!attempt.error.empty()) {
        // The client gets the same message whatever the reason; the exact one is kept in
        // attempt.error for the test to read.
        reply = Reply::json(compact(QJsonObject{{"status", "0"}, {"message", "登录信息有误"}}));
    } else {
        switch (mode) {
        case Mode::Ok: {
            // 16 random bytes make a cookie value of 32 hex characters. If none can be made, the
            // reply is a 500 and no session is stored, though the attempt is still recorded with
            // an empty session.
            attempt.session = randomHex(16);
            if (attempt.session.empty()) {
                reply = Reply::text("<html><body>no session</body></html>", 500);
                break;
            }
            sessions_.insert(attempt.session);
            // Parsed back into an object so that "result" is nested JSON and not a quoted string.
            const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(
                resultJson(attempt.members["customerNo"], attempt.members["userId"], firstLogin_))).object();
            reply = Reply::json(compact(QJsonObject{{"status", "1"}, {"message", "登录成功"}, {"result", result}}));
            reply.headers.emplace_back("Set-Cookie", std::string(kCookieName) + "=" + attempt.session
                                                         + "; Path=" + cookiePath() + "; Secure; HttpOnly");
            break;
        }
        case Mode::Refused:
            reply = Reply::json(compact(QJsonObject{{"status", "0"}, {"message", QString::fromStdString(message_)}}));
            break;
        case Mode::NoStatus:
            reply = Reply::json(compact(QJsonObject{{"message", QString::fromStdString(message_)}}));
            break;
        case Mode::ServerError:
            reply = Reply::text("<html><body><h1>500 Internal Server Error</h1></body></html>", 500);
            break;
        case Mode::JsonList:
            reply = Reply::json("[{\"status\":\"1\"}]");
            break;
        case Mode::NotJson:
            reply = Reply::text("service unavailable", 200, "text/plain;charset=UTF-8");
            break;
        case Mode::Hang:
        case Mode::Close:
            // Served by the bank's script; a request that gets here after
            // the scripts were cleared is answered as refused.
            reply = Reply::json(compact(QJsonObject{{"status", "0"}, {"message", QString::fromStdString(message_)}}));
            break;
        }
    }
    // Moved in last, because the branches above still read the attempt's members and session.
    attempts_.push_back(std::move(attempt));
    return reply;
}

// Reports success even without a cookie or with an unknown session, so signing out twice does no
// harm. The logout count rises only when a stored session was really erased.
Reply LoginServices::logout(const RecordedRequest& request)
{
    Reply reply = Reply::json(compact(QJsonObject{{"status", "1"}, {"message", "退出成功"}}));
    const std::string session = cookieValue(request.header("Cookie"), kCookieName);
    if (session.empty())
        return reply;
    std::lock_guard lock(mutex_);
    if (sessions_.erase(session) > 0)
        ++logouts_;
    // Max-Age=0 makes the client drop the cookie. The path must equal the one login() set, or the
    // client would treat this as a different cookie and keep the old one.
    reply.headers.emplace_back("Set-Cookie",
                               std::string(kCookieName) + "=; Max-Age=0; Path=" + cookiePath() + "; Secure; HttpOnly");
    return reply;
}

Reply LoginServices::imageCode()
{
    std::string code;
    {
        // Two random bytes give four hex characters, and each character code modulo 10 becomes a
        // digit: "07AF" has codes 48, 55, 65 and 70 and yields "8550".
        const std::string random = randomHex(2);
        for (char c : random)
            code += static_cast<char>('0' + (static_cast<unsigned char>(c) % 10));
        std::lock_guard lock(mutex_);
        ++imageCodes_;
        lastImageCode_ = code;
    }
    Reply reply;
    reply.contentType = "image/png";
    reply.body = checkCodePng(code);
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

// Builds 24 rows of one filter byte and 64 grey pixels, 1560 bytes before compression. Characters
// past the fourth are not drawn, and a missing one is drawn as 0. The code must consist of digits,
// as '0' is subtracted from each.
std::string LoginServices::checkCodePng(const std::string& code)
{
    constexpr std::uint32_t kWidth = 64, kHeight = 24;
    std::string rows;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        rows += '\0';  // no filter
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const size_t digit = x / 16;
            const int d = digit < code.size() ? code[digit] - '0' : 0;
            // One bar a digit, as tall as the digit is large.
            const bool bar = (x % 16) >= 4 && (x % 16) < 12 && int(kHeight - y) <= 2 + d * 2;
            rows += static_cast<char>(bar ? 0x30 : 0xE8);
        }
    }
    const QByteArray z = qCompress(QByteArray::fromStdString(rows)).mid(4);  // zlib stream without Qt's length
    std::string ihdr = bigEndian(kWidth) + bigEndian(kHeight);
    ihdr += {8, 0, 0, 0, 0};  // 8-bit grey, deflate, no filter, no interlace
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z.toStdString())
         + chunk("IEND", {});
}

// Returns the first match. The name must be followed directly by '=', so "JSESSIONID2=x" does not
// match JSESSIONID. The rest of the part is kept whole, including further '=' signs.
std::string LoginServices::cookieValue(const std::string& header, const std::string& name)
{
    for (std::string part : split(header, ';')) {
        const size_t start = part.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        part.erase(0, start);
        if (part.size() > name.size() && part.compare(0, name.size(), name) == 0 && part[name.size()] == '=')
            return part.substr(name.size() + 1);
    }
    return {};
}

std::string LoginServices::cookiePath() const
{
    return "/" + bank_.basePath();
}

// Returns a copy made under the lock, so the caller can walk through it while further requests add
// attempts.
std::vector<LoginServices::Attempt> LoginServices::attempts() const
{
    std::lock_guard lock(mutex_);
    return attempts_;
}

bool LoginServices::isSignedIn(const std::string& session) const
{
    std::lock_guard lock(mutex_);
    return sessions_.count(session) > 0;
}

std::size_t LoginServices::sessionCount() const
{
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

std::size_t LoginServices::logoutCount() const
{
    std::lock_guard lock(mutex_);
    return logouts_;
}

std::size_t LoginServices::imageCodeCount() const
{
    std::lock_guard lock(mutex_);
    return imageCodes_;
}

std::string LoginServices::lastImageCode() const
{
    std::lock_guard lock(mutex_);
    return lastImageCode_;
}

}  // namespace testbank
