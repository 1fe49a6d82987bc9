#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace testbank {

class TestBank;
struct RecordedRequest;
struct Reply;

namespace protect {
class KeyPair;
}

// Where the bank pages of BankWebPages post what the client handed them
// (BridgeTestPage's {"args": [...]} bodies):
//  - "bankweb/sign/verify.do": args[0] the Base64 SignedData, args[1] the
//    flag; verified against the signers' CA.
//  - "bankweb/envelope/open.do": args[0] the request envelope, opened with
//    the bank's key pair.
// What they read is also on the loopback page "/__testbank/signatures" (a
// JSON list of {"error", "content", "signer", "flag"}, oldest first).
// The key pair must outlive the services; the services must outlive the bank.
class PageSignServices {
public:
    static constexpr const char* verifyService = "bankweb/sign/verify.do";
    static constexpr const char* openService = "bankweb/envelope/open.do";

    struct Options {
        const protect::KeyPair* envelopeKeys = nullptr;
        std::string envelopeIv = "MRQFNZTLMRQFNZTL";
        std::string signerCaDer;
    };
    struct Check {
        std::string error;  // "" when the signature verifies / the envelope opens
        std::string content;  // the signed text / the envelope's text
        std::string signer;   // the signer's common name
        std::string flag;     // the page call's second value
        bool digestMatches = false;
    };

    PageSignServices(TestBank& bank, Options options);
    PageSignServices(const PageSignServices&) = delete;
    PageSignServices& operator=(const PageSignServices&) = delete;

    // Registers both services and the loopback page (again after a bank reset).
    void install();
    std::vector<Check> signatures() const;
    std::vector<Check> envelopes() const;

private:
    Reply verify(const RecordedRequest& request);
    Reply open(const RecordedRequest& request);

    TestBank& bank_;
    Options options_;
    mutable std::mutex mutex_;
    std::vector<Check> signatures_;
    std::vector<Check> envelopes_;
};

}  // namespace testbank
