/*
 * Checks the web resource services by handing GET requests straight to an in-process bank and
 * reading its answer. Each test that needs a bank makes its own and installs the services before
 * the first request, so hit counts and scripts start fresh. The get helper turns a short target
 * into the request, and the tests then compare the reply with the services' own body, hit and
 * header records. The enciphering is pinned to fixed Base64 first, which lets the later tests use
 * it to work out the body they expect.
 */
#include "tools/testbank/server/TestBank.h"
#include "tools/testbank/server/WebResourceServices.h"

#include <gtest/gtest.h>

#include <string>

using testbank::RecordedRequest;
using testbank::TestBank;
using testbank::WebResourceServices;

namespace {

// Exactly 32 characters, so the bytes can serve directly as a 256-bit AES key.
const std::string kKey = "Wr9#kT2mQx7!vL4pZs8@nB3cHd6&fJ1y";

// Splits at the first question mark: "web/app.js?version=3" becomes path /ent_bank/web/app.js with
// query version=3. Without one, find gives npos, substr takes the whole target, and query and
// params stay empty.
TestBank::Outcome get(TestBank& bank, const std::string& target, const std::string& redirect = "")
{
    RecordedRequest r;
    r.method = "GET";
    const size_t q = target.find('?');
    r.path = "/ent_bank/" + target.substr(0, q);
    if (q != std::string::npos) {
        r.query = target.substr(q + 1);
        const auto [path, params] = TestBank::splitService(target);
        r.params = params;
    }
    // An empty redirect sends no header at all, yet redirectHeaders still lists that request, as
    // an empty string.
    if (!redirect.empty())
        r.headers.emplace_back("redirect", redirect);
    return bank.answer(r);
}

TEST(WebResourceServicesTest, EncipheredTextIsAes256EcbOfThePlainBytesAsBase64)
{
    // Computed with: printf 'hello' | openssl enc -aes-256-ecb -K <hex of the key> -nosalt | base64
    EXPECT_EQ(WebResourceServices::encipheredBase64("hello", kKey), "OieXWHL77UPxr4oKKRGlCA==");
    // Empty input still yields one full 16-byte block of padding, hence 24 Base64 characters
    // rather than none.
    EXPECT_EQ(WebResourceServices::encipheredBase64("", kKey), "iA8MEaQVwrvXUu7potjGBw==");
}

TEST(WebResourceServicesTest, ResourcesAnswerWithTheirTypesAndTheEncipheredOneOnlyToTheRefetch)
{
    TestBank bank;
    WebResourceServices::install(bank, kKey);
    struct Case {
        std::string target;
        std::string redirect;
        int status;
        std::string type;
    };
    // A count of 0 or 501 and a missing count are refused while 50 passes, and a refusal keeps the
    // content type of the page.
    const Case cases[] = {
        {"web/app.js?version=3", "", 200, "application/javascript;charset=UTF-8"},
        {"web/style.css?version=1", "", 200, "text/css;charset=UTF-8"},
        {"web/logo.png?version=1", "", 200, "image/png"},
        {"web/secret.encrypt.js", "", 403, "text/plain;charset=UTF-8"},
        {"web/secret.encrypt.js", "1", 403, "text/plain;charset=UTF-8"},
        {"web/secret.encrypt.js", "100", 200, "text/plain;charset=UTF-8"},
        {"web/many.html?count=50", "", 200, "text/html;charset=UTF-8"},
        {"web/many.html?count=0", "", 400, "text/html;charset=UTF-8"},
        {"web/many.html?count=501", "", 400, "text/html;charset=UTF-8"},
        {"web/many.html", "", 400, "text/html;charset=UTF-8"},
    };
    for (const Case& c : cases) {
        const auto out = get(bank, c.target, c.redirect);
        EXPECT_EQ(out.reply.status, c.status) << c.target << " " << c.redirect;
        EXPECT_EQ(out.reply.contentType, c.type) << c.target;
    }
    // This is the fourth request for the enciphered script. The two refused ones count as hits as
    // well, which is why the totals below are 4 and the header list ends in "100" twice.
    EXPECT_EQ(get(bank, "web/secret.encrypt.js", "100").reply.body,
              WebResourceServices::encipheredBase64(WebResourceServices::plainBody(WebResourceServices::encryptService), kKey));
    EXPECT_EQ(WebResourceServices::hits(bank, "web/app.js"), 1u);
    EXPECT_EQ(WebResourceServices::hits(bank, WebResourceServices::encryptService), 4u);
    EXPECT_EQ(WebResourceServices::redirectHeaders(bank, WebResourceServices::encryptService),
              (std::vector<std::string>{"", "1", "100", "100"}));
}

TEST(WebResourceServicesTest, FaultModesLastUntilTheScriptsAreCleared)
{
    TestBank bank;
    WebResourceServices::install(bank, kKey);
    WebResourceServices::fail(bank, "web/app.js", 500);
    // Tampering leaves the status at 200 and alters only the body, so a client can notice it only
    // by checking the content.
    WebResourceServices::tamper(bank);
    EXPECT_EQ(get(bank, "web/app.js?version=1").reply.status, 500);
    EXPECT_EQ(get(bank, "web/app.js?version=2").reply.status, 500);
    const auto tampered = get(bank, "web/secret.encrypt.js", "100").reply;
    EXPECT_EQ(tampered.status, 200);
    EXPECT_NE(tampered.body, WebResourceServices::encipheredBase64(
                                 WebResourceServices::plainBody(WebResourceServices::encryptService), kKey));
    bank.clearScripts();
    EXPECT_EQ(get(bank, "web/app.js?version=1").reply.status, 200);
}

}  // namespace
