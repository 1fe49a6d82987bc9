/*
 * Holds the program-wide camera factory and opens sources through it.
 */
#include "kit/media/FrameSource.h"

namespace kit::media {

namespace {
FrameSource::Factory& factory()
{
    static FrameSource::Factory f;
    return f;
}
}  // namespace

FrameSource::~FrameSource() = default;

std::unique_ptr<FrameSource> FrameSource::open()
{
    return factory() ? factory()() : nullptr;
}

bool FrameSource::isAvailable()
{
    // Makes a whole source and destroys it again, so this costs as much as open().
    return open() != nullptr;
}

void FrameSource::setFactory(Factory f)
{
    factory() = std::move(f);
}

}  // namespace kit::media
