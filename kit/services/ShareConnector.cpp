#include "kit/services/ShareConnector.h"

#include <map>

namespace kit::services {

namespace {
class AbsentShareConnector final : public ShareConnector {
public:
    bool isInstalled() const override { return false; }
    bool isSupported() const override { return false; }
    bool send(const Content&, int) override { return false; }
};

std::map<QString, std::unique_ptr<ShareConnector>>& connectors()
{
    static std::map<QString, std::unique_ptr<ShareConnector>> all;
    return all;
}
}  // namespace

ShareConnector& ShareConnector::shared(const QString& platform)
{
    // Shared by all platforms without a connector; it holds no state.
    static AbsentShareConnector absent;
    const auto found = connectors().find(platform);
    // The reference lasts until setShared replaces or removes that platform's connector.
    return found == connectors().end() ? absent : *found->second;
}

void ShareConnector::setShared(const QString& platform, std::unique_ptr<ShareConnector> connector)
{
    if (connector)
        connectors()[platform] = std::move(connector);
    else
        connectors().erase(platform);
}

}  // namespace kit::services
