#ifndef KRQ_SECRETBUFFER_H
#define KRQ_SECRETBUFFER_H

// Scratch bytes of the core that may hold typed characters or key material:
// zero-filled, and wiped when they go or move to larger room.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class KRQ_SecretBuffer {
public:
    explicit KRQ_SecretBuffer(size_t size = 0);
    ~KRQ_SecretBuffer();
    KRQ_SecretBuffer(const KRQ_SecretBuffer&) = delete;
    KRQ_SecretBuffer& operator=(const KRQ_SecretBuffer&) = delete;

    void append(const void* data, size_t size);
    void append(std::string_view text) { append(text.data(), text.size()); }
    void reserve(size_t size);
    uint8_t* data() { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

#endif
