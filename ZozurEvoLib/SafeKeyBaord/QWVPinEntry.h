#pragma once

#include <mbedtls/des.h>

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The PIN being typed on the PIN pad. Each character is kept as one 8-byte
// DES-ECB block under a random key of this entry, never in plain; the key is
// made with the first character and dropped when the entry empties. The key
// schedule and every block are wiped when they go.
class QWVPinEntry {
public:
    // The PIN in plain, in one fixed buffer wiped when it goes.
    class PlainText {
    public:
        static constexpr std::size_t kCapacity = 128;
        PlainText() = default;
        ~PlainText();
        PlainText(const PlainText&) = delete;
        PlainText& operator=(const PlainText&) = delete;
        const char* data() const { return bytes_.data(); }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }

    private:
        friend class QWVPinEntry;
        std::array<char, kCapacity> bytes_{};
        std::size_t size_ = 0;
    };

    static constexpr std::int64_t kDefaultMaxTextLength = 12;

    QWVPinEntry();
    ~QWVPinEntry();
    QWVPinEntry(const QWVPinEntry&) = delete;
    QWVPinEntry& operator=(const QWVPinEntry&) = delete;

    std::int64_t maxTextLength() const { return maxTextLength_; }
    // Clamped to what PlainText holds.
    void setMaxTextLength(std::int64_t n);

    std::size_t count() const { return blocks_.size(); }
    bool hasKey() const { return keyed_; }

    enum class Edit { Changed, Unchanged, Failed };
    // Inserts `c` at `caret` (clamped to the entry). Unchanged when full;
    // Failed when no key could be made.
    Edit insert(char c, std::size_t caret);
    // Removes the character before `caret`; Unchanged at 0 or when empty.
    Edit removeBefore(std::size_t caret);
    // Drops everything; Unchanged when empty.
    Edit clear();

    // False (and `out` empty) when a block cannot be deciphered.
    bool plainText(PlainText& out) const;

    // The enciphered block of the character at `index`, for tests of the
    // per-entry key.
    std::optional<std::array<std::uint8_t, 8>> blockAt(std::size_t index) const;

private:
    bool makeKey();
    void dropKey();

    using Block = std::array<std::uint8_t, 8>;
    std::vector<Block> blocks_;
    mbedtls_des_context enc_;
    mbedtls_des_context dec_;
    bool keyed_ = false;
    std::int64_t maxTextLength_ = kDefaultMaxTextLength;
};
