/*
 * Registers the pages and resources that exercise a web-resource cache, breaks them on request and
 * reads back what was fetched. install() gives the bank one handler per service. The handlers
 * build their replies from the static functions here, so plainBody() is the single source for the
 * served bytes and for a test's expected ones. fail() and tamper() put scripts in front of those
 * handlers, while hits() and redirectHeaders() read the bank's record. The class holds no state of
 * its own.
 */
#include "tools/testbank/server/WebResourceServices.h"

#include "tools/testbank/server/TestBank.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

namespace testbank {

namespace {

struct Resource {
    const char* service;
    const char* contentType;
};

const Resource kResources[] = {
    {"web/app.js", "application/javascript;charset=UTF-8"},
    {"web/style.css", "text/css;charset=UTF-8"},
    {"web/logo.png", "image/png"},
    {"web/secure.crypt.js", "application/javascript;charset=UTF-8"},
};

// A 1x1 PNG of the colour D93025.
const char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00"
    "\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xb8\x69\xa0\x0a\x00\x03\x14\x01\x2f\xe0"
    "\x5f\x4c\xa2\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// The name is pasted into a quoted JavaScript string as it is, so it must hold no quote or
// backslash. Repeating the `window.ran ||` guard lets the scripts run in any order without wiping
// each other's marks.
std::string markerScript(const std::string& name)
{
    return "window.ran = window.ran || {}; window.ran['" + name + "'] = true;\n";
}

// Bounds both the count a page may ask for and the number of resources install() registers. The
// two have to agree, or a page would name resources that have no handler.
constexpr int kMaxMany = 500;

}  // namespace

std::string WebResourceServices::plainBody(const std::string& service)
{
    if (service == "web/app.js")
        return markerScript("app");
    if (service == "web/style.css")
        return "body { margin: 0; background: #e8f0ff; font: 16px sans-serif; }\n"
               "#styled { margin: 8px; color: rgb(18, 52, 86); font-size: 20px; }\n"
               "#logo { display: block; margin: 8px; width: 96px; height: 96px; image-rendering: pixelated; }\n"
               "#log { margin: 8px; color: #345; }\n";
    // The image contains zero bytes, so the length is passed explicitly; the -1 leaves out the
    // literal's terminator.
    if (service == "web/logo.png")
        return std::string(kPng, sizeof kPng - 1);
    if (service == "web/secure.crypt.js")
        return markerScript("secure");
    if (service == encryptService)
        return markerScript("secret") + "window.secretText = '密文已解开';\n";
    const std::string many = "web/many/r";
    // A prefix test: rfind from position 0 can match only at the start. The ending alone then
    // picks the body, and the number in the name is not checked against kMaxMany.
    if (service.rfind(many, 0) == 0) {
        if (service.size() > 3 && service.compare(service.size() - 3, 3, ".js") == 0)
            return "window.manyRan = (window.manyRan || 0) + 1; // " + service + "\n";
        if (service.size() > 4 && service.compare(service.size() - 4, 4, ".css") == 0)
            return "/* " + service + " */ p.many { color: #123456; }\n";
        if (service.size() > 4 && service.compare(service.size() - 4, 4, ".png") == 0)
            return std::string(kPng, sizeof kPng - 1);
    }
    return "";
}

std::string WebResourceServices::manyResource(int i)
{
    // For example, 5 gives "web/many/r5.css", 6 gives "web/many/r6.js" and 7 gives
    // "web/many/r7.png".
    return "web/many/r" + std::to_string(i) + (i % 5 == 0 ? ".css" : i % 5 == 1 ? ".js" : ".png");
}

// The addresses are relative to the page's own folder, "web/". mark() is defined before the first
// resource so that no load event can precede it, and the log is sorted for display because the
// order of those events varies.
std::string WebResourceServices::pageHtml()
{
    return R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>resources</title>
<script>
var resourceLog = [];
function mark(name, ok) { resourceLog.push(name + (ok ? ":ok" : ":error")); }
</script>
<link rel="stylesheet" href="style.css?version=1" onload="mark('style', true)" onerror="mark('style', false)">
<script src="app.js?version=1" onload="mark('app', true)" onerror="mark('app', false)"></script>
<script src="secure.crypt.js?version=1" onload="mark('secure', true)" onerror="mark('secure', false)"></script>
<script src="secret.encrypt.js" onload="mark('secret', true)" onerror="mark('secret', false)"></script>
</head>
<body><p id="styled">资源缓存 resource cache</p>
<img id="logo" src="logo.png?version=1" onload="mark('logo', true)" onerror="mark('logo', false)">
<p id="log"></p>
<script>
window.addEventListener("load", function() {
  document.getElementById("log").textContent = resourceLog.slice().sort().join(" ");
});
</script>
</body></html>
)HTML";
}

std::string WebResourceServices::manyHtml(int count)
{
    // As bank pages mix them: a style sheet and a script in five resources,
    // the rest images. Each counts itself in `manyLoaded` once it has loaded.
    std::string head = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>many</title>\n"
                       "<script>var manyLoaded = 0;</script>\n";
    std::string body;
    for (int i = 0; i < count; ++i) {
        std::string address = "\"";
        // The page itself lies in "web/", so substr(4) drops that part: "web/many/r5.css" becomes
        // "many/r5.css". The text runs from the opening quote through the onload attribute, ready
        // to follow href= or src=. With a count of 7, r0 and r5 are style sheets, r1 and r6
        // scripts, r2 to r4 images.
        address.append(manyResource(i).substr(4)).append("?version=1\" onload=\"manyLoaded++\"");
        if (i % 5 == 0)
            head += "<link rel=\"stylesheet\" href=" + address + ">\n";
        else if (i % 5 == 1)
            head += "<script src=" + address + "></script>\n";
        else
            body += "<img width=\"16\" height=\"16\" src=" + address + ">\n";
    }
    return head + "</head><body><p class=\"many\">" + std::to_string(count) + "</p>\n" + body + "</body></html>\n";
}

std::string WebResourceServices::encipheredBase64(const std::string& plain, const std::string& key)
{
    // A shorter key is filled up with zero bytes and a longer one is cut, since AES-256 takes
    // exactly 32.
    unsigned char k[32] = {0};
    for (size_t i = 0; i < key.size() && i < sizeof k; ++i)
        k[i] = static_cast<unsigned char>(key[i]);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough. The buffer is cut to the real
    // length once both steps have reported theirs.
    std::string cipher(plain.size() + 32, '\0');
    int n = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr) != 1
        || EVP_EncryptUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return "";
    cipher.resize(static_cast<size_t>(n + tail));
    // The extra byte is for the terminator that EVP_EncodeBlock writes but does not count. For 20
    // plain bytes the cipher text is 32 bytes, the buffer 4 * 11 + 1 = 45 and the result 44
    // characters.
    std::string text(4 * ((cipher.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(cipher.data()),
                                        static_cast<int>(cipher.size()));
    text.resize(static_cast<size_t>(written));
    return text;
}

void WebResourceServices::install(TestBank& bank, const std::string& redirectKey)
{
    bank.handle(pageService, [](const RecordedRequest&) { return Reply::text(pageHtml()); });
    bank.handle(manyService, [](const RecordedRequest& r) {
        // atoi yields 0 for text that is no number, so such a count gets the 400 as well.
        const int count = std::atoi(r.param("count").c_str());
        if (count < 1 || count > kMaxMany)
            return Reply::text("<html><body>bad count</body></html>", 400);
        return Reply::text(manyHtml(count));
    });
    for (const Resource& res : kResources) {
        const std::string service = res.service;
        const std::string type = res.contentType;
        // The strings are captured by value because the handler runs long after this loop has
        // ended.
        bank.handle(service, [service, type](const RecordedRequest&) { return Reply::text(plainBody(service), 200, type); });
    }
    for (int i = 0; i < kMaxMany; ++i) {
        const std::string service = manyResource(i);
        // Has to follow the same i % 5 rule as manyResource(), or the type would contradict the
        // file ending.
        const char* type = i % 5 == 0 ? "text/css;charset=UTF-8"
                         : i % 5 == 1 ? "application/javascript;charset=UTF-8"
                                      : "image/png";
        bank.handle(service, [service, type](const RecordedRequest&) { return Reply::text(plainBody(service), 200, type); });
    }
    // The key is copied into the handler, so a later change of the setting has no effect until
    // install() runs again. The text is enciphered anew for each request.
    bank.handle(encryptService, [redirectKey](const RecordedRequest& r) {
        if (r.header("redirect") != "100")
            return Reply::text("", 403, "text/plain;charset=UTF-8");
        return Reply::text(encipheredBase64(plainBody(encryptService), redirectKey), 200, "text/plain;charset=UTF-8");
    });
}

void WebResourceServices::fail(TestBank& bank, const std::string& service, int status)
{
    // The script has no limit on its uses, so every matching request gets this reply until
    // clearScripts().
    bank.script(service, Script::replyWith(Reply::text("<html><body>fault</body></html>", status)));
}

// The reply keeps status 200 and decodes as Base64, so the fault shows only when deciphering: 24
// bytes leave 8 over after one 16-byte block. As a script it replaces the handler, so the
// "redirect" header is not checked either.
void WebResourceServices::tamper(TestBank& bank)
{
    // Base64 of 24 bytes: no whole number of cipher blocks.
    bank.script(encryptService, Script::replyWith(Reply::text("QUJDREVGR0hJSktMTU5PUFFSU1RVVldY", 200, "text/plain")));
}

// Counts in the bank's record, which keeps only the latest maxRecorded requests; beyond that the
// result is too low, whereas TestBank::getCount() goes on counting.
size_t WebResourceServices::hits(const TestBank& bank, const std::string& service)
{
    size_t n = 0;
    for (const RecordedRequest& r : bank.requestsFor(service))
        if (r.method == "GET")
            ++n;
    return n;
}

// A GET without the header adds an empty string, so the list has one entry per GET and its size
// equals hits() for the same record.
std::vector<std::string> WebResourceServices::redirectHeaders(const TestBank& bank, const std::string& service)
{
    std::vector<std::string> out;
    for (const RecordedRequest& r : bank.requestsFor(service))
        if (r.method == "GET")
            out.push_back(r.header("redirect"));
    return out;
}

}  // namespace testbank
