#pragma once

#include "tools/testbank/protect/KeyPair.h"

#include <optional>
#include <string>
#include <string_view>

namespace testbank::protect {

// Opens the client's hybrid request envelope:
//   MD5(key + text) as 32 upper-case hex 0x1D Base64(AES-128-CBC(text)) 0x1D Base64(RSA(key))
class EnvelopeDecoder {
public:
    struct Opened {
        std::string key;   // the 16 random key characters
        std::string text;  // the UTF-8 bytes of the text
        bool digestMatches = false;
    };

    EnvelopeDecoder(const KeyPair& keys, std::string iv);

    // None when the envelope is malformed; `error` says which field failed.
    std::optional<Opened> open(std::string_view envelope, std::string* error = nullptr) const;

private:
    const KeyPair& keys_;
    std::string iv_;
};

}  // namespace testbank::protect
