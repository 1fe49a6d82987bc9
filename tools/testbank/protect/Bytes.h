#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testbank::protect {

// Text codings the server side needs, on std::string byte strings.
class Bytes {
public:
    static std::string base64(std::string_view data);
    // Standard Base64 with "=" padding; none for anything else.
    static std::optional<std::string> unbase64(std::string_view text);
    static std::string hexUpper(std::string_view data);
    // Pairs of hex digits (either case); none for odd length or other characters.
    static std::optional<std::string> unhex(std::string_view text);
    static std::optional<std::string> md5(std::string_view data);
    // AES-128-CBC with PKCS #7; key and iv of 16 bytes.
    static std::optional<std::string> aes128cbc(bool encrypt, std::string_view key, std::string_view iv,
                                                std::string_view data);
};

}  // namespace testbank::protect
