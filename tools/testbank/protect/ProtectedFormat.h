#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace testbank::protect {

// The server's writer and reader of the protected text:
//   "0" | m (2 hex) | start (2) | length (2) | type (1) | L (6) | body
// body = L upper-case hex digits of AES-128-CBC(plain) followed by
// m - (L mod m) random hex digits, the range [start, start + length) of it
// scrambled (type 1: first and last swapped; type 2: pairs swapped).
class ProtectedFormat {
public:
    struct Layout {
        int m = 1;
        int start = 0;
        int length = 0;
        int type = 2;
    };

    ProtectedFormat(std::string key, std::string iv);

    // A random layout unless one is given. None when the layout does not fit.
    std::optional<std::string> encode(std::string_view plain, std::optional<Layout> layout = std::nullopt) const;
    // None for any text that breaks the layout or does not decipher.
    std::optional<std::string> decode(std::string_view text) const;

    static std::optional<Layout> randomLayout(size_t cipherDigits);
    static std::optional<std::string> wrap(const std::string& hex, const Layout& layout);
    static std::optional<std::string> unwrap(std::string_view text);

private:
    std::string key_;
    std::string iv_;
};

}  // namespace testbank::protect
