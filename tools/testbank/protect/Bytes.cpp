/*
 * Converts byte strings to and from Base64 and hex, and runs MD5 and AES-128-CBC through OpenSSL.
 * The functions share no state. The two decoders check their input strictly and give none for a
 * bad character or length, so callers can use them as the format check for a field.
 */
#include "tools/testbank/protect/Bytes.h"

#include <openssl/evp.h>

#include <memory>

namespace testbank::protect {

std::string Bytes::base64(std::string_view data)
{
    // Each started group of 3 bytes takes 4 characters, and the extra one is for the NUL that
    // EVP_EncodeBlock appends. For 4 bytes that is 4 * 2 + 1 = 9, of which the resize below keeps
    // 8.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Bytes::unbase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    if (text.empty())
        return std::string();
    // EVP_DecodeBlock tolerates surrounding blanks; the wire form has none.
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                        || c == '/';
        // "=" may stand only in the last two places, and the first of two must be followed by the
        // other: "QQ==" and "QUI=" pass, "QQ=A" and "====" do not.
        const bool pad = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alpha && !pad)
            return std::nullopt;
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes: "QQ==" gives n = 3, and taking off 2
    // leaves the single byte "A".
    size_t padding = 0;
    if (text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string Bytes::hexUpper(std::string_view data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(data.size() * 2);
    // The unsigned loop variable matters: with a signed char, a byte from 0x80 up would shift to a
    // negative index into digits.
    for (unsigned char c : data) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::optional<std::string> Bytes::unhex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out(text.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i) {
        // The digits stay int so that -1 can mark a bad character; both are checked before they
        // are joined. "4F" gives 4 and 15, thus 0x4F.
        const int hi = value(text[2 * i]);
        const int lo = value(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = static_cast<char>(hi << 4 | lo);
    }
    return out;
}

std::optional<std::string> Bytes::md5(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr) != 1)
        return std::nullopt;
    // These are the 16 raw digest bytes, not hex; a caller comparing with hex text has to pass
    // them through hexUpper().
    return std::string(reinterpret_cast<const char*>(digest), n);
}

std::optional<std::string> Bytes::aes128cbc(bool encrypt, std::string_view key, std::string_view iv,
                                            std::string_view data)
{
    // OpenSSL takes key and iv as bare pointers and reads 16 bytes from each, so shorter views
    // would be read past their end.
    if (key.size() != 16 || iv.size() != 16)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                             reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Encrypting adds 1 to 16 bytes of padding, so one spare block is enough: 16 bytes of input
    // become 32.
    std::string out(data.size() + 16, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The final call writes the last padded block when encrypting and checks the padding when
    // decrypting, so a wrong key usually fails there. Its output follows the n bytes already
    // written, hence o + n.
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

}  // namespace testbank::protect
