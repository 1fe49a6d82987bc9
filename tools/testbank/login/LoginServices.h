#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testbank {

class TestBank;
struct RecordedRequest;
struct Reply;

namespace protect {
class KeyPair;
}

// Sign-in on the bank:
//  - "login.do": POST of the hybrid envelope of an eleven-member JSON
//    record; opened with the bank's key pair, SIGN_DATA (a PKCS #7
//    SignedData) verified over ORIGIN_DATA against the signers' CA, the
//    signer's subject ("...@...@<customerNo>|<userId>@...") matched against
//    customerNo and userId. Then the reply of the current mode; a signed-in
//    reply sets the session cookie (Secure, HttpOnly, on the base path).
//  - "loginOut.do": ends the session named by the cookie; the reply is the
//    foundation's.
//  - "common/ImageCode.do": a new check-code PNG at every call.
// The key pair must outlive the services; the services must outlive the bank.
class LoginServices {
public:
    enum class Mode {
        Ok,           // {"status":"1", "result": the user's record}
        Refused,      // {"status":"0", "message": refusal}
        NoStatus,     // {"message": refusal}
        ServerError,  // HTTP 500 with an HTML page
        JsonList,     // a JSON list
        NotJson,      // plain text
        Hang,         // never answers
        Close,        // closes the connection
    };

    struct Options {
        const protect::KeyPair* envelopeKeys = nullptr;
        std::string envelopeIv = "MRQFNZTLMRQFNZTL";
        std::string signerCaDer;  // the CA of the keys' certificates
        std::string keySerial;    // "KEY_SERIAL_NO" of the result
    };

    // What the bank made of one login.do.
    struct Attempt {
        std::string error;  // why the record was refused; "" when it was accepted
        std::map<std::string, std::string> members;
        bool signatureVerified = false;
        std::string signedContent;
        std::string session;  // the cookie value given, "" when none
    };

    static constexpr const char* kCookieName = "JSESSIONID";
    static constexpr const char* kRefusal = "用户状态异常，请联系银行";

    LoginServices(TestBank& bank, Options options);
    ~LoginServices();
    LoginServices(const LoginServices&) = delete;
    LoginServices& operator=(const LoginServices&) = delete;

    // Registers the three services (again after a bank reset).
    void install();

    // The reply of the next login.do records that pass the checks (records
    // that fail them are always refused). Hang and Close are bank scripts on
    // "login.do": clearing the bank's scripts ends them.
    void setMode(Mode mode, std::string message = kRefusal);
    // While set, a signed-in reply names the user's first login
    // ("ISFIRSTLOGIN" "1"): the client binds the device before anything else.
    void setFirstLogin(bool first);

    std::vector<Attempt> attempts() const;
    bool isSignedIn(const std::string& session) const;
    std::size_t sessionCount() const;
    // Sessions ended by loginOut.do.
    std::size_t logoutCount() const;
    std::size_t imageCodeCount() const;
    // The code drawn in the last check-code image.
    std::string lastImageCode() const;

    // The result record the bank gives a signed-in user.
    std::string resultJson(const std::string& customerNo, const std::string& userId, bool firstLogin = false) const;
    // A grey PNG of four digit bars; different for different codes.
    static std::string checkCodePng(const std::string& code);
    // The value of cookie `name` in a Cookie header, "" when absent.
    static std::string cookieValue(const std::string& header, const std::string& name);

private:
    Reply login(const RecordedRequest& request);
    Reply logout(const RecordedRequest& request);
    Reply imageCode();
    // "" when the record is good; else why not.
    std::string check(const std::string& body, Attempt& attempt) const;
    std::string cookiePath() const;

    TestBank& bank_;
    Options options_;
    mutable std::mutex mutex_;
    Mode mode_ = Mode::Ok;
    std::string message_ = kRefusal;
    bool firstLogin_ = false;
    std::vector<Attempt> attempts_;
    std::set<std::string> sessions_;
    std::size_t logouts_ = 0;
    std::size_t imageCodes_ = 0;
    std::string lastImageCode_;
};

}  // namespace testbank
