/*
 * Copies the filler's samples out as bytes, keeping what a short read leaves for the next one.
 */
#include "kit/media/AudioPullDevice.h"

#include <algorithm>
#include <cstring>

namespace kit::media {

AudioPullDevice::AudioPullDevice(AudioPort::Fill fill, std::size_t bufferBytes)
    : fill_(std::move(fill)), buffer_(std::max<std::size_t>(bufferBytes / 2, 1))
{
}

qint64 AudioPullDevice::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    // The filler is asked only when the buffer is used up, and not again after it gave 0.
    if (pos_ == size_ && !done_) {
        pos_ = 0;
        size_ = fill_ ? std::min(fill_(buffer_.data(), buffer_.size()), buffer_.size()) : 0;
        if (size_ == 0)
            done_ = true;
    }
    if (done_)
        return 0;
    // Whole samples only: a maxSize of 5 copies at most 4 bytes.
    const std::size_t bytes = std::min((size_ - pos_) * 2, static_cast<std::size_t>(maxSize) & ~std::size_t(1));
    std::memcpy(data, buffer_.data() + pos_, bytes);
    pos_ += bytes / 2;
    return static_cast<qint64>(bytes);
}

}  // namespace kit::media
