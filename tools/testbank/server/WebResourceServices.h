#pragma once

#include <string>
#include <vector>

namespace testbank {

class TestBank;

// The versioned and enciphered resources of the bank's pages, for the
// client's web-resource cache. Below the bank's base:
//   web/page.html          a page using every kind below; each resource
//                          marks itself in the page's `resourceLog` (onload
//                          / onerror: "app:ok", "app:error") and the scripts
//                          set `ran.<name>` when they run
//   web/app.js, web/style.css, web/logo.png, web/secure.crypt.js
//                          versioned resources ("?version=N" picks nothing:
//                          every version has the same bytes) with their
//                          content types
//   web/secret.encrypt.js  answered only to requests carrying "redirect: 100",
//                          as the Base64 text of its AES-256-ECB (PKCS #7)
//                          cipher text under the redirect key; 403 otherwise
//   web/many.html?count=N  a page of N versioned resources web/many/rI.css,
//                          .js or .png (see manyResource; 1 <= N <= 500);
//                          `manyLoaded` counts those that loaded
// Fault modes (until the scripts are cleared): fail() answers a resource
// with 404 or 500, tamper() answers the enciphered one with text that is
// Base64 but no cipher text of the key.
class WebResourceServices {
public:
    static constexpr const char* pageService = "web/page.html";
    static constexpr const char* manyService = "web/many.html";
    static constexpr const char* encryptService = "web/secret.encrypt.js";

    // redirectKey: the client's setting "webcache.redirectKey" (32 characters).
    static void install(TestBank& bank, const std::string& redirectKey);

    static void fail(TestBank& bank, const std::string& service, int status);
    static void tamper(TestBank& bank);

    // GET requests for a resource (any version) since the record was cleared.
    static size_t hits(const TestBank& bank, const std::string& service);
    // The "redirect" header of each GET of the service, oldest first.
    static std::vector<std::string> redirectHeaders(const TestBank& bank, const std::string& service);

    // The plain bytes of a resource as the bank serves it ("" for none).
    static std::string plainBody(const std::string& service);
    static std::string pageHtml();
    static std::string manyHtml(int count);
    // The service of the many page's resource i: a style sheet for i % 5 == 0,
    // a script for 1, an image otherwise.
    static std::string manyResource(int i);
    // AES-256-ECB with PKCS #7 under the first 32 bytes of key, as Base64.
    static std::string encipheredBase64(const std::string& plain, const std::string& key);
};

}  // namespace testbank
