/*
 * Plays the server in a one-time-code exchange and remembers who passed. challenge() reads the
 * request's XML, learns or looks up the user's device digest, and stores an attempt with a fresh
 * code and two keys. response() removes both cipher layers from the answer, compares it with the
 * value computed from that attempt, and marks the session as verified. bindNotice() then spends
 * that mark. Attempts and digests are kept by user and verifications by session; nothing here
 * locks, so callers on several threads must take turns.
 */
#include "tools/testbank/otp/OtpServlets.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace testbank {

namespace {

const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, and one or two left over are padded with '='. The single
// byte "M" (0x4D) splits into 19 and 16, giving "TQ==".
std::string b64encode(const std::string& in)
{
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                     static_cast<unsigned char>(in[i + 2]);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    if (i + 1 == in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Strict on the server: only alphabet characters, padding at the end.
std::optional<std::string> b64decode(const std::string& in)
{
    // Empty input passes this test and decodes to an empty string, which is a value and not a
    // failure.
    if (in.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            char c = in[i + static_cast<std::size_t>(j)];
            // strchr also finds the string's terminator, so a zero byte would otherwise be taken
            // as index 64.
            const char* p = c ? std::strchr(kB64, c) : nullptr;
            // Padding counts only in the last two places of the final group. The shift keeps the
            // earlier bits in position, so "TQ==" still yields 0x4D as its top byte; the two
            // padded bytes are then left out.
            if (c == '=' && i + 4 == in.size() && j >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            // A letter after padding is refused too, as in "TQ=A".
            if (!p || pad)
                return std::nullopt;
            v = (v << 6) | static_cast<unsigned>(p - kB64);
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2)
            out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1)
            out += static_cast<char>(v & 0xFF);
    }
    return out;
}

// Frees the libxml2 document on each way out of readMaps().
struct XmlDoc {
    xmlDocPtr doc;
    ~XmlDoc() { xmlFreeDoc(doc); }
};

// name -> text of every <key name="..."> under <maps>.
std::optional<std::map<std::string, std::string>> readMaps(const std::string& xml)
{
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return std::nullopt;
    XmlDoc holder{doc};
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "maps") != 0)
        return std::nullopt;
    std::map<std::string, std::string> values;
    // Looks at direct children only and skips a key without a name attribute. When a name occurs
    // twice, the later text wins.
    for (xmlNodePtr n = root->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(n->name), "key") != 0)
            continue;
        xmlChar* name = xmlGetProp(n, reinterpret_cast<const xmlChar*>("name"));
        xmlChar* text = xmlNodeGetContent(n);
        if (name)
            values[reinterpret_cast<const char*>(name)] = text ? reinterpret_cast<const char*>(text) : "";
        xmlFree(name);
        xmlFree(text);
    }
    return values;
}

// An absent name and a value that does not decode both give nullopt, so callers report them alike.
std::optional<std::string> decodedValue(const std::map<std::string, std::string>& m, const char* name)
{
    auto it = m.find(name);
    if (it == m.end())
        return std::nullopt;
    return OtpServlets::decodeUrl(it->second);
}

}  // namespace

OtpServlets::OtpServlets(int keyStretchStart) : stretchStart_(keyStretchStart)
{
    now_ = [] {
        using namespace std::chrono;
        // A steady clock keeps the lifetime of a code independent of changes to the system time.
        return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
    };
}

// Swaps '+', '/' and '=' for '*', '-' and '.', since the first three have meanings of their own in
// a query string.
std::string OtpServlets::encodeUrl(const std::string& bytes)
{
    std::string s = b64encode(bytes);
    for (char& c : s)
        c = c == '+' ? '*' : c == '/' ? '-' : c == '=' ? '.' : c;
    return s;
}

std::optional<std::string> OtpServlets::decodeUrl(const std::string& text)
{
    std::string s = text;
    for (char& c : s)
        c = c == '*' ? '+' : c == '-' ? '/' : c == '.' ? '=' : c;
    return b64decode(s);
}

// Uses OpenSSL's default padding, so encryption always adds 1 to 8 bytes: 24 bytes become 32. When
// decrypting, bad padding or a partial block gives nullopt, which is how most wrong keys show up.
std::optional<std::string> OtpServlets::tripleDesEcb(const std::string& data, const std::string& key, bool encrypt)
{
    if (key.size() != 24 || data.empty())
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_ecb(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key.data()), nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    std::string out(data.size() + 16, '\0');
    int n1 = 0;
    int n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                         reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

std::string OtpServlets::md5Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Bytes above the largest multiple of the alphabet's size are drawn again, so that no character is
// favoured: with ten digits, 250 to 255 are dropped. The alphabet must hold between 1 and 256
// characters.
std::string OtpServlets::randomText(std::size_t n, const std::string& alphabet) const
{
    std::string out;
    while (out.size() < n) {
        unsigned char b = 0;
        RAND_bytes(&b, 1);
        if (b < 256 - (256 % alphabet.size()))
            out += alphabet[b % alphabet.size()];
    }
    return out;
}

// Takes 20 characters of the device key and repeats their first four to reach the 24 bytes of a
// triple-DES key. A 60-character key allows starts from 0 to 40; other starts give an empty
// string, which challenge() reports as E006.
std::string OtpServlets::baseForm(const std::string& deviceKey) const
{
    if (stretchStart_ < 0 || deviceKey.size() < static_cast<std::size_t>(stretchStart_) + 20)
        return {};
    std::string stretch = deviceKey.substr(static_cast<std::size_t>(stretchStart_), 20);
    return stretch + stretch.substr(0, 4);
}

// Encodes twice: each value on its own, then the whole document. Encoded values hold no XML
// special characters, but the names are written as they are and must not contain any.
std::string OtpServlets::reply(const std::map<std::string, std::string>& values) const
{
    if (fault_ == Fault::NotBase64)
        return "this is not base64!";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><maps>";
    if (fault_ != Fault::NoKeys)
        for (const auto& [k, v] : values)
            xml += "<key name=\"" + k + "\">" + encodeUrl(v) + "</key>";
    xml += "</maps>";
    return encodeUrl(xml);
}

// Goes through reply(), so a configured NotBase64 or NoKeys fault changes error replies as well.
std::string OtpServlets::errorReply(const std::string& user, const std::string& code, const std::string& reason) const
{
    return reply({{"kemble_user_name", user}, {"kemble_error_code", code}, {"kemble_error_reason", reason}});
}

// Malformed requests are counted too. Each error return comes before the attempt and the message
// are stored, so a failed request sends no code and leaves the user's earlier attempt in place.
std::string OtpServlets::challenge(const std::string& kembleData)
{
    ++challenges_;
    auto xml = decodeUrl(kembleData);
    auto m = xml ? readMaps(*xml) : std::nullopt;
    if (!m)
        return errorReply("", "E001", "bad request");
    auto user = decodedValue(*m, "kemble_user_name");
    auto deviceKey = decodedValue(*m, "kemble_public_key");
    auto serial = decodedValue(*m, "kemble_serial_number");
    if (!user || user->empty() || !deviceKey || deviceKey->size() != 60 || !serial)
        return errorReply(user.value_or(""), "E002", "missing values");
    if (fault_ == Fault::ErrorWithoutChallenge)
        return errorReply(*user, "E900", "service closed");

    const std::string base = baseForm(*deviceKey);
    if (base.size() != 24)
        return errorReply(*user, "E006", "key stretch start out of range");
    // The same 24 bytes with their halves swapped, so the identity is enciphered under a different
    // key from the one that wraps keyMain.
    const std::string identityKey = base.substr(12) + base.substr(0, 12);
    auto identityIt = m->find("kemble_identity");
    // The identity may be left out once the user's digest is known; when it is sent, it replaces
    // the stored one. A user without either gets E004.
    if (identityIt != m->end()) {
        auto enciphered = decodeUrl(identityIt->second);
        auto digest = enciphered ? tripleDesEcb(*enciphered, identityKey, false) : std::nullopt;
        if (!digest || digest->size() != 16)
            return errorReply(*user, "E003", "identity unreadable");
        identities_[*user] = *digest;
    }
    auto known = identities_.find(*user);
    if (known == identities_.end())
        return errorReply(*user, "E004", "unknown device");

    const std::string keyAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Attempt a;
    a.user = *user;
    a.code = randomText(6, "0123456789");
    a.serial = *serial;
    a.digest = known->second;
    a.keyMain = randomText(24, keyAlphabet);
    a.keySec = randomText(24, keyAlphabet);
    a.expires = now_() + lifetime_;
    // Under this fault the main key is wrapped with random bytes that the client cannot derive
    // from its device key.
    const std::string wrapKey = fault_ == Fault::WrongWrapKey ? randomText(24, keyAlphabet) : base;
    auto wrappedMain = tripleDesEcb(a.keyMain, wrapKey, true);
    auto wrappedSec = tripleDesEcb(a.keySec, a.keyMain, true);
    if (!wrappedMain || !wrappedSec)
        return errorReply(*user, "E005", "key wrap failed");
    // One attempt per user: a new challenge replaces the earlier one, and the earlier code stops
    // working.
    attempts_[*user] = a;
    outbox_.push_back({*user, a.code});
    // Called before the reply is returned, so the code reaches the listener ahead of the client's
    // answer.
    if (smsListener_)
        smsListener_(outbox_.back());
    return reply({{"kemble_user_name", *user},
                  {"kemble_key_main", *wrappedMain},
                  {"kemble_key_sec", *wrappedSec},
                  {"kemble_challenge_data", randomText(16, keyAlphabet)}});
}

std::string OtpServlets::response(const std::string& kembleData, const std::string& session)
{
    auto xml = decodeUrl(kembleData);
    auto m = xml ? readMaps(*xml) : std::nullopt;
    if (!m)
        return errorReply("", "E001", "bad request");
    auto user = decodedValue(*m, "kemble_user_name");
    auto it = m->find("kemble_response_data");
    if (!user || it == m->end())
        return errorReply(user.value_or(""), "E002", "missing values");
    auto attemptIt = attempts_.find(*user);
    bool ok = false;
    // The answer is examined only for an unused attempt, and one arriving exactly at the expiry
    // time still counts.
    if (attemptIt != attempts_.end() && !attemptIt->second.used && now_() <= attemptIt->second.expires) {
        Attempt& a = attemptIt->second;
        a.used = true;  // one answer per challenge, right or wrong
        // The layers come off in order: keyMain opens the outer one, keySec the inner. A failure
        // in either leaves check empty and the answer wrong.
        auto outer = decodeUrl(it->second);
        auto inner = outer ? tripleDesEcb(*outer, a.keyMain, false) : std::nullopt;
        auto check = inner ? tripleDesEcb(*inner, a.keySec, false) : std::nullopt;
        // The middle 16 of the 32 hex characters, positions 8 to 23, of the MD5 over code, device
        // digest and serial in this order.
        const std::string expected = md5Hex(a.code + a.digest + a.serial).substr(8, 16);
        ok = check && *check == expected;
    }
    // A wrong answer also withdraws a verification the session had earned before. Requests without
    // a cookie share the empty session name.
    if (ok)
        verified_[session] = *user;
    else
        verified_.erase(session);
    return reply({{"kemble_user_name", *user}, {"kemble_verification_result", ok ? "true" : "false"}});
}

std::optional<std::string> OtpServlets::bindNotice(const std::string& session)
{
    auto it = verified_.find(session);
    if (it == verified_.end())
        return std::nullopt;
    // Copied before the erase, which destroys the entry that the iterator points to.
    const std::string user = it->second;
    verified_.erase(it);  // one binding per verified code
    bindings_.push_back(user);
    if (bindListener_)
        bindListener_(user);
    return user;
}

std::vector<OtpServlets::Sms> OtpServlets::outbox() const
{
    return outbox_;
}

// Searches from the newest message back, so a user with several codes gets the latest.
std::optional<std::string> OtpServlets::lastCode(const std::string& user) const
{
    for (auto it = outbox_.rbegin(); it != outbox_.rend(); ++it)
        if (it->user == user)
            return it->code;
    return std::nullopt;
}

}  // namespace testbank
