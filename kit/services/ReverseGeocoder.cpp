/*
 * Creates geocoders from an installed factory, or a fallback whose lookups fail with an error
 * text. The fallback posts its answer to the main run loop, so the completion runs after the call
 * has returned.
 */
#include "kit/services/ReverseGeocoder.h"

#include "kit/core/RunLoop.h"

namespace kit::services {

namespace {

ReverseGeocoder::Factory& installed()
{
    static ReverseGeocoder::Factory factory;
    return factory;
}

// Without a geocoder of the device, every lookup fails.
class NoGeocoder : public ReverseGeocoder {
public:
    ~NoGeocoder() override
    {
        // Cancelling here keeps a completion from running once its geocoder is gone.
        for (auto id : pending_)
            core::RunLoop::main().cancel(id);
    }
    void reverseGeocodeLocation(const Coordinate&, Completion completion) override
    {
        pending_.push_back(core::RunLoop::main().post([completion = std::move(completion)] {
            if (completion)
                completion({}, QStringLiteral("no geocoder"));
        }));
    }

private:
    // Ids stay here after their answers were given, until the destructor runs.
    std::vector<core::RunLoop::TaskId> pending_;
};

}  // namespace

ReverseGeocoder::~ReverseGeocoder() = default;

std::unique_ptr<ReverseGeocoder> ReverseGeocoder::create()
{
    if (installed())
        return installed()();
    // Reached when the factory is unset or was replaced by an empty one.
    return std::make_unique<NoGeocoder>();
}

void ReverseGeocoder::setFactory(Factory factory)
{
    installed() = std::move(factory);
}

bool ReverseGeocoder::hasFactory()
{
    return static_cast<bool>(installed());
}

}  // namespace kit::services
