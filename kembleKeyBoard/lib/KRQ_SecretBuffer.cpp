/*
 * Keeps bytes in a vector and wipes them before that memory is given up, both at destruction and
 * when the contents move to larger room.
 */
#include "kembleKeyBoard/lib/KRQ_SecretBuffer.h"

#include "kembleKeyBoard/lib/KRQ_Base.h"

KRQ_SecretBuffer::KRQ_SecretBuffer(size_t size) : bytes_(size, 0) {}

KRQ_SecretBuffer::~KRQ_SecretBuffer()
{
    KRQ_wipe(bytes_.data(), bytes_.size());
}

void KRQ_SecretBuffer::append(const void* data, size_t size)
{
    // Growing here first keeps insert() from reallocating by itself, which would free the old
    // bytes unwiped. With 10 bytes held, room for 12 and 6 more coming, 32 are reserved.
    if (bytes_.size() + size > bytes_.capacity())
        reserve((bytes_.size() + size) * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}

void KRQ_SecretBuffer::reserve(size_t size)
{
    if (size <= bytes_.capacity())
        return;
    // Copied into fresh room by hand so that no unwiped copy is left behind.
    std::vector<uint8_t> grown;
    grown.reserve(size);
    grown.assign(bytes_.begin(), bytes_.end());
    KRQ_wipe(bytes_.data(), bytes_.size());
    bytes_.swap(grown);
}
