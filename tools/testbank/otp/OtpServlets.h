#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testbank {

// "getChallengeServlet" and "sendResponseServlet": both take the query
// parameter "kemble_data" (URL-safe Base64 of a `maps` XML text) and answer
// with the URL-safe Base64 of a `maps` XML document.
class OtpServlets {
public:
    enum class Fault {
        None,
        ErrorWithoutChallenge,  // an error code and no challenge data
        NotBase64,              // a body that is not URL-safe Base64
        NoKeys,                 // a document without any key element
        WrongWrapKey,           // key_main wrapped under a key the client cannot know
    };

    struct Sms {
        std::string user;
        std::string code;
    };

    // keyStretchStart: where the 20-character stretch of the device key starts
    // (0 to 40 for the 60-character key; any other value makes every challenge
    // an error reply "E006").
    explicit OtpServlets(int keyStretchStart);

    std::string challenge(const std::string& kembleData);
    // `session`: the bank session the response came in ("" for none). A
    // verified response makes that session's user bindable, once.
    std::string response(const std::string& kembleData, const std::string& session = "");
    // "common/bindSuccNoticeServer.do": the binding is recorded only after a
    // verified response in the same session. The user bound, or none.
    std::optional<std::string> bindNotice(const std::string& session);
    // Users whose devices were bound, oldest first.
    std::vector<std::string> bindings() const { return bindings_; }
    // Told of every code "sent" (the demo prints it, as the SMS would reach
    // the phone).
    void setSmsListener(std::function<void(const Sms&)> listener) { smsListener_ = std::move(listener); }
    // Told of every binding recorded, with the user bound.
    void setBindListener(std::function<void(const std::string&)> listener) { bindListener_ = std::move(listener); }

    void setFault(Fault f) { fault_ = f; }
    // Seconds a challenge stays answerable.
    void setLifetime(double seconds) { lifetime_ = seconds; }
    void setClock(std::function<double()> now) { now_ = std::move(now); }

    // Codes "sent by SMS", oldest first.
    std::vector<Sms> outbox() const;
    std::optional<std::string> lastCode(const std::string& user) const;
    bool knowsIdentity(const std::string& user) const { return identities_.count(user) != 0; }
    std::size_t challengesSeen() const { return challenges_; }

    // URL-safe Base64 ("*", "-", "." for "+", "/", "=").
    static std::string encodeUrl(const std::string& bytes);
    static std::optional<std::string> decodeUrl(const std::string& text);
    static std::optional<std::string> tripleDesEcb(const std::string& data, const std::string& key, bool encrypt);
    static std::string md5Hex(const std::string& data);

private:
    struct Attempt {
        std::string user;
        std::string code;
        std::string serial;
        std::string digest;
        std::string keyMain;
        std::string keySec;
        double expires = 0;
        bool used = false;
    };

    std::string reply(const std::map<std::string, std::string>& values) const;
    std::string errorReply(const std::string& user, const std::string& code, const std::string& reason) const;
    std::string randomText(std::size_t n, const std::string& alphabet) const;
    std::string baseForm(const std::string& deviceKey) const;

    int stretchStart_;
    Fault fault_ = Fault::None;
    double lifetime_ = 300;
    std::function<double()> now_;
    std::map<std::string, std::string> identities_;  // user -> identity digest
    std::map<std::string, Attempt> attempts_;        // user -> latest challenge
    std::vector<Sms> outbox_;
    std::map<std::string, std::string> verified_;  // session -> user of its verified response
    std::vector<std::string> bindings_;
    std::function<void(const Sms&)> smsListener_;
    std::function<void(const std::string&)> bindListener_;
    std::size_t challenges_ = 0;
};

}  // namespace testbank
